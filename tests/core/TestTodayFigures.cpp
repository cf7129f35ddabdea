// The Today tab's figures on fixed moments (Europe/Paris, as every test runs): the
// day's edges at midnight and across a daylight-saving change, the streak's walk,
// the hourly buckets, the running work phase, and the usage groupings shared with
// the History tab.
#include "core/TodayFigures.h"
#include "core/TodayStats.h"
#include "core/UsageAggregates.h"
#include "support/StatsFixtures.h"

#include <QtTest>

using namespace vr;
using namespace vr::test;

using Sessions = QList<SessionRecord>;
using Usages = QList<AppUsageSession>;
using Minutes = QList<qint64>;

namespace {

const QDateTime kNow = at(2026, 3, 10, 14, 30);

Minutes minutesOf(const Sessions &sessions)
{
    Minutes out;
    for (const SessionRecord &s : sessions)
        out.append(s.durationMinutes);
    return out;
}

} // namespace

class TestTodayFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void todaySessions_data();
    void todaySessions();
    void focusMinutesAndScore_data();
    void focusMinutesAndScore();
    void streak_data();
    void streak();
    void hourlyData_data();
    void hourlyData();
    void scoreChartOrder();
    void appMinutes_data();
    void appMinutes();
    void aggregateByCategory();
    void aggregateByApp();
    void buildReadsOnlyTodaysUsage();
};

void TestTodayFigures::todaySessions_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<Minutes>("expected");

    QTest::newRow("empty") << kNow << Sessions{} << Minutes{};
    // Minutes double as labels: each session has its own length.
    QTest::newRow("day edges") << kNow
                               << Sessions{sessionAt(at(2026, 3, 11, 0, 0), 1), sessionAt(at(2026, 3, 10, 23, 59, 59), 2),
                                           sessionAt(at(2026, 3, 10, 14, 0), 3), sessionAt(at(2026, 3, 10, 0, 0), 4),
                                           sessionAt(at(2026, 3, 9, 23, 59, 59), 5)}
                               << Minutes{2, 3, 4};
    QTest::newRow("not completed") << kNow
                                   << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 7, 8.0, false),
                                               sessionAt(at(2026, 3, 10, 8, 0), 9)}
                                   << Minutes{9};
    QTest::newRow("just after midnight") << at(2026, 3, 10, 0, 0, 1)
                                         << Sessions{sessionAt(at(2026, 3, 10, 0, 0), 1),
                                                     sessionAt(at(2026, 3, 9, 23, 30), 2)}
                                         << Minutes{1};
    // 29 March 2026 has no 02:00 to 03:00 in Paris; the day still starts at midnight.
    QTest::newRow("spring forward") << at(2026, 3, 29, 12, 0)
                                    << Sessions{sessionAt(at(2026, 3, 29, 3, 30), 1), sessionAt(at(2026, 3, 29, 0, 0), 2),
                                                sessionAt(at(2026, 3, 28, 23, 59), 3)}
                                    << Minutes{1, 2};
    // 25 October 2026 lasts 25 hours: 02:30 happens twice.
    QTest::newRow("fall back") << at(2026, 10, 25, 23, 0)
                               << Sessions{sessionAt(at(2026, 10, 26, 0, 0), 1), sessionAt(at(2026, 10, 25, 23, 59), 2),
                                           sessionAt(QDateTime::fromMSecsSinceEpoch(at(2026, 10, 25, 2, 30).toMSecsSinceEpoch() + 3600 * 1000), 3),
                                           sessionAt(at(2026, 10, 24, 23, 59), 4)}
                               << Minutes{2, 3};
}

void TestTodayFigures::todaySessions()
{
    QFETCH(QDateTime, now);
    QFETCH(Sessions, sessions);
    QFETCH(Minutes, expected);
    QCOMPARE(minutesOf(TodayFigures::todaySessions(sessions, now)), expected);
}

void TestTodayFigures::focusMinutesAndScore_data()
{
    QTest::addColumn<Sessions>("today");
    QTest::addColumn<LivePhase>("live");
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<double>("score");

    const Sessions two = {sessionAt(at(2026, 3, 10, 11, 0), 25, 9.0), sessionAt(at(2026, 3, 10, 9, 0), 30, 8.0)};
    QTest::newRow("nothing, idle") << Sessions{} << LivePhase{} << qint64(0) << 0.0;
    QTest::newRow("stored only") << two << LivePhase{} << qint64(55) << 8.5;
    QTest::newRow("running 0 s") << Sessions{} << runningFor(0, 0.0) << qint64(0) << 0.0;
    QTest::newRow("running 1 s") << Sessions{} << runningFor(1, 0.0) << qint64(1) << 0.0;
    QTest::newRow("running 60 s") << Sessions{} << runningFor(60, 7.0) << qint64(1) << 7.0;
    QTest::newRow("running 61 s") << Sessions{} << runningFor(61, 7.0) << qint64(2) << 7.0;
    QTest::newRow("running 90 s, live score alone") << Sessions{} << runningFor(90, 6.5) << qint64(2) << 6.5;
    // A phase just started weighs like a stored session with its score of 0.
    QTest::newRow("8 and 9 with a fresh phase") << two << runningFor(5, 0.0) << qint64(56) << 17.0 / 3.0;
    // Paused, a break or rearming phase: the timer does not report it as counting.
    QTest::newRow("paused phase") << Sessions{} << LivePhase{false, 600, 9.0} << qint64(0) << 0.0;
    QTest::newRow("scoreless session skipped")
        << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 20), sessionAt(at(2026, 3, 10, 8, 0), 10, 0.0)} << LivePhase{}
        << qint64(30) << 0.0;
    QTest::newRow("score 0 counts")
        << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 20, 10.0), sessionAt(at(2026, 3, 10, 8, 0), 10, 0.0)}
        << LivePhase{} << qint64(30) << 5.0;
}

void TestTodayFigures::focusMinutesAndScore()
{
    QFETCH(Sessions, today);
    QFETCH(LivePhase, live);
    QFETCH(qint64, minutes);
    QFETCH(double, score);
    QCOMPARE(TodayFigures::todayRararMinutes(today, live), minutes);
    QCOMPARE(TodayFigures::todayAverageScore(today, live), score);
}

void TestTodayFigures::streak_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<int>("expected");

    QTest::newRow("none") << kNow << Sessions{} << 0;
    QTest::newRow("three days before, none today")
        << kNow
        << Sessions{sessionAt(at(2026, 3, 9, 10, 0), 25), sessionAt(at(2026, 3, 8, 10, 0), 25),
                    sessionAt(at(2026, 3, 7, 10, 0), 25)}
        << 0;
    QTest::newRow("today and two days, then a gap")
        << kNow
        << Sessions{sessionAt(at(2026, 3, 10, 0, 0), 25), sessionAt(at(2026, 3, 9, 23, 59), 25),
                    sessionAt(at(2026, 3, 8, 0, 0), 25), sessionAt(at(2026, 3, 6, 10, 0), 25)}
        << 3;
    QTest::newRow("today's only session not completed")
        << kNow << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 25, 8.0, false), sessionAt(at(2026, 3, 9, 9, 0), 25)} << 0;
    QTest::newRow("yesterday's gap is an unfinished session")
        << kNow
        << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 25), sessionAt(at(2026, 3, 9, 9, 0), 25, 5.0, false),
                    sessionAt(at(2026, 3, 8, 9, 0), 25)}
        << 1;
    QTest::newRow("across the spring-forward day")
        << at(2026, 3, 30, 8, 0)
        << Sessions{sessionAt(at(2026, 3, 30, 7, 0), 25), sessionAt(at(2026, 3, 29, 3, 0), 25),
                    sessionAt(at(2026, 3, 28, 23, 0), 25)}
        << 3;
    QTest::newRow("across a month end")
        << at(2026, 3, 1, 9, 0)
        << Sessions{sessionAt(at(2026, 3, 1, 8, 0), 25), sessionAt(at(2026, 2, 28, 8, 0), 25),
                    sessionAt(at(2026, 2, 27, 8, 0), 25)}
        << 3;

    Sessions everyDay;
    for (int d = 0; d < 400; ++d)
        everyDay.append(sessionAt(at(2026, 3, 10, 9, 0).addDays(-d), 25));
    QTest::newRow("400 days, capped") << kNow << everyDay << 365;
}

void TestTodayFigures::streak()
{
    QFETCH(QDateTime, now);
    QFETCH(Sessions, sessions);
    QFETCH(int, expected);
    QCOMPARE(TodayFigures::streak(sessions, now), expected);
}

void TestTodayFigures::hourlyData_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<QList<int>>("hours");
    QTest::addColumn<Minutes>("minutes");

    QTest::newRow("empty") << kNow << Sessions{} << QList<int>{} << Minutes{};
    // A session counts wholly in the hour it started in, whatever its length.
    QTest::newRow("10:55 for 30 min") << kNow << Sessions{sessionAt(at(2026, 3, 10, 10, 55), 30)} << QList<int>{10}
                                      << Minutes{30};
    QTest::newRow("edges of the day")
        << kNow
        << Sessions{sessionAt(at(2026, 3, 10, 23, 59), 5), sessionAt(at(2026, 3, 10, 0, 0), 7),
                    sessionAt(at(2026, 3, 10, 0, 40), 3), sessionAt(at(2026, 3, 9, 23, 59), 50)}
        << QList<int>{0, 23} << Minutes{10, 5};
    QTest::newRow("two sessions in one hour")
        << kNow << Sessions{sessionAt(at(2026, 3, 10, 14, 10), 25), sessionAt(at(2026, 3, 10, 14, 40), 15)}
        << QList<int>{14} << Minutes{40};
    QTest::newRow("spring-forward day") << at(2026, 3, 29, 12, 0)
                                        << Sessions{sessionAt(at(2026, 3, 29, 1, 30), 10),
                                                    sessionAt(at(2026, 3, 29, 3, 15), 20)}
                                        << QList<int>{1, 3} << Minutes{10, 20};
}

void TestTodayFigures::hourlyData()
{
    QFETCH(QDateTime, now);
    QFETCH(Sessions, sessions);
    QFETCH(QList<int>, hours);
    QFETCH(Minutes, minutes);

    const QList<HourlyPoint> data = TodayFigures::buildHourlyData(TodayFigures::todaySessions(sessions, now));
    QCOMPARE(data.size(), 24);
    for (int h = 0; h < 24; ++h) {
        QCOMPARE(data.at(h).hour, h);
        const qsizetype i = hours.indexOf(h);
        QCOMPARE(data.at(h).minutes, i < 0 ? 0 : minutes.at(i));
    }
}

void TestTodayFigures::scoreChartOrder()
{
    // Newest first in, earliest first out; two sessions of the same start keep their order.
    const Sessions today = {sessionAt(at(2026, 3, 10, 16, 0), 1), sessionAt(at(2026, 3, 10, 9, 0), 2),
                            sessionAt(at(2026, 3, 10, 9, 0), 3), sessionAt(at(2026, 3, 10, 8, 0), 4)};
    QCOMPARE(minutesOf(TodayFigures::scoreChartOrder(today)), (Minutes{4, 2, 3, 1}));
}

void TestTodayFigures::appMinutes_data()
{
    QTest::addColumn<QList<qint64>>("seconds");
    QTest::addColumn<qint64>("minutes");
    QTest::newRow("none") << QList<qint64>{} << qint64(0);
    QTest::newRow("59 s") << QList<qint64>{30, 29} << qint64(0);
    QTest::newRow("60 s") << QList<qint64>{60} << qint64(1);
    QTest::newRow("119 s") << QList<qint64>{100, 19} << qint64(1);
    QTest::newRow("two hours") << QList<qint64>{3600, 3600} << qint64(120);
}

void TestTodayFigures::appMinutes()
{
    QFETCH(QList<qint64>, seconds);
    QFETCH(qint64, minutes);
    Usages usages;
    for (qint64 s : seconds)
        usages.append(usageAt(kNow, s, QStringLiteral("code")));
    QCOMPARE(TodayFigures::todayAppMinutes(usages), minutes);
}

void TestTodayFigures::aggregateByCategory()
{
    const QString dev = QStringLiteral("category_development");
    const QString social = QStringLiteral("category_social");
    const QString other = QStringLiteral("category_other");
    const QString design = QStringLiteral("category_design");
    // Newest first, as the store reads them. Ties keep the order their first record came in.
    const Usages usages = {usageAt(kNow, 30, QStringLiteral("a"), social), usageAt(kNow, 50, QStringLiteral("b"), dev),
                           usageAt(kNow, 40, QStringLiteral("c"), other), usageAt(kNow, 40, QStringLiteral("d"), social),
                           usageAt(kNow, 70, QStringLiteral("e"), design),
                           usageAt(kNow, 1, QStringLiteral("f"), QStringLiteral("Category_Other"))};
    const QList<CategoryTotal> expected = {
        {social, 70}, {design, 70}, {dev, 50}, {other, 40}, {QStringLiteral("Category_Other"), 1}};
    QCOMPARE(UsageAggregates::aggregateByCategory(usages), expected);
    QCOMPARE(UsageAggregates::aggregateByCategory({}), QList<CategoryTotal>{});
    QCOMPARE(UsageAggregates::totalSeconds(usages), qint64(231));
}

void TestTodayFigures::aggregateByApp()
{
    const QString dev = QStringLiteral("category_development");
    const QString nav = QStringLiteral("category_navigation");
    // One application under two names and two categories: the newest record names it.
    const Usages usages = {usageAt(kNow, 20, QStringLiteral("org.code"), dev, QStringLiteral("Code 2")),
                           usageAt(kNow, 90, QStringLiteral("firefox"), nav, QStringLiteral("Firefox")),
                           usageAt(kNow, 50, QStringLiteral("org.code"), nav, QStringLiteral("Code")),
                           usageAt(kNow, 5, QStringLiteral("ORG.CODE"), dev, QStringLiteral("Other"))};
    const QList<AppTotal> expected = {{QStringLiteral("firefox"), QStringLiteral("Firefox"), nav, 90},
                                      {QStringLiteral("org.code"), QStringLiteral("Code 2"), dev, 70},
                                      {QStringLiteral("ORG.CODE"), QStringLiteral("Other"), dev, 5}};
    QCOMPARE(UsageAggregates::aggregateByApp(usages), expected);
}

void TestTodayFigures::buildReadsOnlyTodaysUsage()
{
    // The build asks the store's read for today alone and counts what comes back;
    // the sessions come in store order and leave newest first.
    std::optional<QDateTime> askedFrom, askedTo;
    const Usages today = {usageAt(at(2026, 3, 10, 9, 0), 59, QStringLiteral("a")),
                          usageAt(at(2026, 3, 10, 8, 0), 61, QStringLiteral("b"), QStringLiteral("category_social"))};
    const UsageRangeRead read = [&](const std::optional<QDateTime> &from, const std::optional<QDateTime> &to) {
        askedFrom = from;
        askedTo = to;
        return today;
    };
    const Sessions stored = {sessionAt(at(2026, 3, 10, 8, 0), 1, 6.0), sessionAt(at(2026, 3, 9, 8, 0), 2),
                             sessionAt(at(2026, 3, 10, 12, 0), 3, 9.0)};
    const TodayStats stats = TodayStats::build(stored, read, kNow);
    QCOMPARE(askedFrom, std::optional<QDateTime>(at(2026, 3, 10)));
    QCOMPARE(askedTo, std::optional<QDateTime>(at(2026, 3, 11)));
    QCOMPARE(minutesOf(stats.sessions), (Minutes{3, 1}));
    QCOMPARE(minutesOf(stats.scoreChart), (Minutes{1, 3}));
    QCOMPARE(stats.streak, 2);
    QCOMPARE(stats.appMinutes, qint64(2));
    QCOMPARE(stats.usage.count, qsizetype(2));
    QCOMPARE(stats.usage.seconds, qint64(120));
    QCOMPARE(stats.usage.categories.size(), 2);
    QCOMPARE(stats.usage.apps.first().bundleID, QStringLiteral("b"));
    QCOMPARE(stats.rararMinutes(runningFor(61, 3.0)), qint64(6));
    QCOMPARE(stats.averageScore(runningFor(61, 3.0)), 6.0);
}

QTEST_GUILESS_MAIN(TestTodayFigures)
#include "TestTodayFigures.moc"
