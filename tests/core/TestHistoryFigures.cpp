// The History tab's figures on fixed moments (Europe/Paris): where each period
// starts (a second before or at the bound, across a daylight-saving change), the
// totals, the best day and the mean score with and without a running work phase,
// the chart's buckets at week and month edges, and the weekday rows.
#include "core/HistoryFigures.h"
#include "core/HistoryStats.h"
#include "core/Session.h"
#include "core/TodayFigures.h"
#include "core/UsageAggregates.h"
#include "support/StatsFixtures.h"

#include <QtTest>

using namespace vr;
using namespace vr::test;

using Sessions = QList<SessionRecord>;
using Minutes = QList<qint64>;

Q_DECLARE_METATYPE(vr::StatsPeriod)

namespace {

const QDateTime kNow = at(2026, 3, 10, 14, 30); // a Tuesday

Minutes minutesOf(const Sessions &sessions)
{
    Minutes out;
    for (const SessionRecord &s : sessions)
        out.append(s.durationMinutes);
    return out;
}

Minutes minutesOf(const QList<ChartPoint> &points)
{
    Minutes out;
    for (const ChartPoint &p : points)
        out.append(p.minutes);
    return out;
}

} // namespace

class TestHistoryFigures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lowerBound_data();
    void lowerBound();
    void filter_data();
    void filter();
    void totals_data();
    void totals();
    void chartBuckets_data();
    void chartBuckets();
    void chartMinutes_data();
    void chartMinutes();
    void weekdayRows_data();
    void weekdayRows();
    void buildReadsThePeriodsUsage();
    void hostileRecordsAreLeftOut_data();
    void hostileRecordsAreLeftOut();
    void hostileUsageIsLeftOut();
};

void TestHistoryFigures::lowerBound_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<StatsPeriod>("period");
    QTest::addColumn<QDateTime>("bound");

    QTest::newRow("week") << kNow << StatsPeriod::week << at(2026, 3, 3);
    QTest::newRow("month") << kNow << StatsPeriod::month << at(2026, 2, 8);
    QTest::newRow("year") << kNow << StatsPeriod::year << at(2025, 3, 10);
    QTest::newRow("today") << kNow << StatsPeriod::today << at(2026, 3, 10);
    QTest::newRow("all") << kNow << StatsPeriod::all << QDateTime();
    // Seven calendar days back across the spring-forward night is still a midnight.
    QTest::newRow("week over spring forward") << at(2026, 4, 2, 0, 30) << StatsPeriod::week << at(2026, 3, 26);
    QTest::newRow("just before midnight") << at(2026, 3, 10, 23, 59, 59) << StatsPeriod::week << at(2026, 3, 3);
}

void TestHistoryFigures::lowerBound()
{
    QFETCH(QDateTime, now);
    QFETCH(StatsPeriod, period);
    QFETCH(QDateTime, bound);
    const std::optional<QDateTime> b = HistoryFigures::lowerBound(period, now);
    QCOMPARE(b.has_value(), bound.isValid());
    if (b) {
        QCOMPARE(*b, bound);
        QCOMPARE(b->time(), QTime(0, 0));
    }
}

void TestHistoryFigures::filter_data()
{
    QTest::addColumn<StatsPeriod>("period");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<Minutes>("expected");

    const Sessions around = {sessionAt(at(2026, 3, 20, 9, 0), 1), // after now: no upper bound
                             sessionAt(at(2026, 3, 3, 0, 0), 2), sessionAt(at(2026, 3, 2, 23, 59, 59), 3),
                             sessionAt(at(2026, 2, 8, 0, 0), 4), sessionAt(at(2026, 2, 7, 23, 59, 59), 5),
                             sessionAt(at(2025, 3, 10, 0, 0), 6), sessionAt(at(2025, 3, 9, 23, 59, 59), 7),
                             sessionAt(at(2026, 3, 5, 9, 0), 8, 5.0, false)};
    QTest::newRow("week") << StatsPeriod::week << around << Minutes{1, 2};
    QTest::newRow("month") << StatsPeriod::month << around << Minutes{1, 2, 3, 4};
    QTest::newRow("year") << StatsPeriod::year << around << Minutes{1, 2, 3, 4, 5, 6};
    QTest::newRow("all") << StatsPeriod::all << around << Minutes{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("empty") << StatsPeriod::week << Sessions{} << Minutes{};
}

void TestHistoryFigures::filter()
{
    QFETCH(StatsPeriod, period);
    QFETCH(Sessions, sessions);
    QFETCH(Minutes, expected);
    QCOMPARE(minutesOf(HistoryFigures::filteredSessions(sessions, period, kNow)), expected);
    // The date filter alone keeps the unfinished one too.
    const Sessions dated = HistoryFigures::filterSessions(sessions, period, kNow);
    QCOMPARE(dated.size() - expected.size(), qsizetype(sessions.isEmpty() ? 0 : 1));
}

void TestHistoryFigures::totals_data()
{
    QTest::addColumn<Sessions>("filtered");
    QTest::addColumn<LivePhase>("live");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("bestDay");
    QTest::addColumn<double>("score");

    QTest::newRow("nothing, idle") << Sessions{} << LivePhase{} << qint64(0) << qint64(0) << 0.0;
    QTest::newRow("61 s running, nothing stored") << Sessions{} << runningFor(61, 7.5) << qint64(2) << qint64(0) << 7.5;
    QTest::newRow("paused phase") << Sessions{} << LivePhase{false, 61, 7.5} << qint64(0) << qint64(0) << 0.0;
    QTest::newRow("best day 55")
        << Sessions{sessionAt(at(2026, 3, 9, 16, 0), 25, 6.0), sessionAt(at(2026, 3, 9, 9, 0), 30, 8.0),
                    sessionAt(at(2026, 3, 8, 9, 0), 40)}
        << LivePhase{} << qint64(95) << qint64(55) << 7.0;
    // The best day is per calendar day: 23:59 and 00:00 are two days.
    QTest::newRow("midnight splits days")
        << Sessions{sessionAt(at(2026, 3, 9, 0, 0), 20), sessionAt(at(2026, 3, 8, 23, 59), 30)} << LivePhase{}
        << qint64(50) << qint64(30) << 0.0;
    QTest::newRow("live phase adds to totals, not to the best day")
        << Sessions{sessionAt(at(2026, 3, 10, 9, 0), 25, 9.0)} << runningFor(3000, 6.0) << qint64(75) << qint64(25)
        << 7.5;
    QTest::newRow("all zero minutes") << Sessions{sessionAt(at(2026, 3, 9, 9, 0), 0, 4.0)} << LivePhase{} << qint64(0)
                                      << qint64(0) << 4.0;
}

void TestHistoryFigures::totals()
{
    QFETCH(Sessions, filtered);
    QFETCH(LivePhase, live);
    QFETCH(qint64, total);
    QFETCH(qint64, bestDay);
    QFETCH(double, score);
    QCOMPARE(HistoryFigures::periodRararMinutes(filtered, live), total);
    QCOMPARE(HistoryFigures::bestDayMinutes(filtered), bestDay);
    QCOMPARE(HistoryFigures::avgPeriodScore(filtered, live), score);
}

void TestHistoryFigures::chartBuckets_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<StatsPeriod>("period");
    QTest::addColumn<QList<QDateTime>>("dates");

    QTest::newRow("week") << kNow << StatsPeriod::week
                          << QList<QDateTime>{at(2026, 3, 4), at(2026, 3, 5), at(2026, 3, 6), at(2026, 3, 7),
                                              at(2026, 3, 8), at(2026, 3, 9), at(2026, 3, 10)};
    QTest::newRow("week over a month end") << at(2026, 3, 2, 8, 0) << StatsPeriod::week
                                           << QList<QDateTime>{at(2026, 2, 24), at(2026, 2, 25), at(2026, 2, 26),
                                                               at(2026, 2, 27), at(2026, 2, 28), at(2026, 3, 1),
                                                               at(2026, 3, 2)};
    // Month buckets keep today's day of the month, or the month's last day.
    QTest::newRow("year on the 31st") << at(2026, 3, 31, 10, 0) << StatsPeriod::year
                                      << QList<QDateTime>{at(2025, 4, 30), at(2025, 5, 31), at(2025, 6, 30),
                                                          at(2025, 7, 31), at(2025, 8, 31), at(2025, 9, 30),
                                                          at(2025, 10, 31), at(2025, 11, 30), at(2025, 12, 31),
                                                          at(2026, 1, 31), at(2026, 2, 28), at(2026, 3, 31)};
    QTest::newRow("all on the 10th") << kNow << StatsPeriod::all
                                     << QList<QDateTime>{at(2025, 4, 10), at(2025, 5, 10), at(2025, 6, 10),
                                                         at(2025, 7, 10), at(2025, 8, 10), at(2025, 9, 10),
                                                         at(2025, 10, 10), at(2025, 11, 10), at(2025, 12, 10),
                                                         at(2026, 1, 10), at(2026, 2, 10), at(2026, 3, 10)};
}

void TestHistoryFigures::chartBuckets()
{
    QFETCH(QDateTime, now);
    QFETCH(StatsPeriod, period);
    QFETCH(QList<QDateTime>, dates);
    QList<QDateTime> got;
    for (const ChartPoint &p : HistoryFigures::chartData({}, period, now, LivePhase{}))
        got.append(p.date);
    QCOMPARE(got, dates);
    if (period == StatsPeriod::month)
        QCOMPARE(got.size(), 30);
}

void TestHistoryFigures::chartMinutes_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<StatsPeriod>("period");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<LivePhase>("live");
    QTest::addColumn<Minutes>("minutes");

    // The week's filter reaches eight days back, its chart seven: the session at the
    // very start of the eighth day counts in the totals but in no bucket.
    const Sessions week = HistoryFigures::filteredSessions(
        {sessionAt(at(2026, 3, 10, 23, 59), 5), sessionAt(at(2026, 3, 10, 0, 0), 7), sessionAt(at(2026, 3, 9, 23, 59), 11),
         sessionAt(at(2026, 3, 4, 0, 0), 13), sessionAt(at(2026, 3, 3, 0, 0), 17)},
        StatsPeriod::week, kNow);
    QTest::newRow("week edges") << kNow << StatsPeriod::week << week << LivePhase{}
                                << Minutes{13, 0, 0, 0, 0, 11, 12};
    QTest::newRow("week, live phase in today's bucket")
        << kNow << StatsPeriod::week << Sessions{} << runningFor(61) << Minutes{0, 0, 0, 0, 0, 0, 2};
    QTest::newRow("week, paused phase") << kNow << StatsPeriod::week << Sessions{} << LivePhase{false, 61, 0}
                                        << Minutes{0, 0, 0, 0, 0, 0, 0};
    // A month bucket on the 28th of February still collects the whole month.
    const Sessions months = {sessionAt(at(2026, 3, 1, 0, 0), 1), sessionAt(at(2026, 2, 28, 23, 59), 2),
                             sessionAt(at(2026, 2, 1, 0, 0), 4), sessionAt(at(2026, 1, 31, 23, 59), 8),
                             sessionAt(at(2025, 3, 31, 9, 0), 16), sessionAt(at(2024, 2, 15, 9, 0), 32)};
    QTest::newRow("all on the 31st") << at(2026, 3, 31, 10, 0) << StatsPeriod::all << months << runningFor(30)
                                     << Minutes{0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 2};
    Minutes monthly(30, 0);
    monthly[0] = 3;
    monthly[29] = 1;
    QTest::newRow("month edges") << at(2026, 3, 1, 10, 0) << StatsPeriod::month
                                 << Sessions{sessionAt(at(2026, 3, 1, 0, 0), 1), sessionAt(at(2026, 1, 31, 9, 0), 3),
                                             sessionAt(at(2026, 1, 30, 23, 59), 9)}
                                 << LivePhase{} << monthly;
}

void TestHistoryFigures::chartMinutes()
{
    QFETCH(QDateTime, now);
    QFETCH(StatsPeriod, period);
    QFETCH(Sessions, sessions);
    QFETCH(LivePhase, live);
    QFETCH(Minutes, minutes);
    QCOMPARE(minutesOf(HistoryFigures::chartData(sessions, period, now, live)), minutes);
}

void TestHistoryFigures::weekdayRows_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Sessions>("sessions");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<Minutes>("minutes");

    const Sessions sessions = {sessionAt(at(2026, 3, 8, 23, 59), 10),  // Sunday
                               sessionAt(at(2026, 3, 9, 0, 0), 20),    // Monday
                               sessionAt(at(2026, 3, 2, 12, 0), 5),    // Monday
                               sessionAt(at(2026, 3, 7, 9, 0), 1)};    // Saturday
    const Minutes minutes = {25, 0, 0, 0, 0, 1, 10};
    QTest::newRow("fr") << "fr" << sessions
                        << QStringList{"Lun.", "Mar.", "Mer.", "Jeu.", "Ven.", "Sam.", "Dim."} << minutes;
    // Monday first even where the week starts on Sunday.
    QTest::newRow("en_US") << "en_US" << sessions << QStringList{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}
                           << minutes;
    QTest::newRow("empty") << "de" << Sessions{} << QStringList{"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."}
                           << Minutes(7, 0);
}

void TestHistoryFigures::weekdayRows()
{
    QFETCH(QString, language);
    QFETCH(Sessions, sessions);
    QFETCH(QStringList, labels);
    QFETCH(Minutes, minutes);
    const QList<WeekdayRow> rows = HistoryFigures::buildWeekdayData(sessions, QLocale(language));
    QCOMPARE(rows.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(rows.at(i).weekday, i);
        QCOMPARE(rows.at(i).label, labels.at(i));
        QCOMPARE(rows.at(i).minutes, minutes.at(i));
    }
}

void TestHistoryFigures::buildReadsThePeriodsUsage()
{
    QList<std::optional<QDateTime>> asked;
    const UsageRangeRead read = [&](const std::optional<QDateTime> &from, const std::optional<QDateTime> &to) {
        asked << from << to;
        return QList<AppUsageSession>{usageAt(at(2026, 3, 9, 9, 0), 120, QStringLiteral("a")),
                                      usageAt(at(2026, 3, 8, 9, 0), 60, QStringLiteral("b"))};
    };
    const Sessions stored = {sessionAt(at(2026, 3, 1, 9, 0), 40, 4.0), sessionAt(at(2026, 3, 9, 9, 0), 25, 8.0),
                             sessionAt(at(2026, 3, 9, 7, 0), 30, std::nullopt), sessionAt(at(2026, 3, 8, 9, 0), 9, 2.0, false)};
    const HistoryStats week = HistoryStats::build(stored, read, StatsPeriod::week, kNow, QLocale(QStringLiteral("fr")));
    QCOMPARE(asked, (QList<std::optional<QDateTime>>{at(2026, 3, 3), std::nullopt}));
    QCOMPARE(minutesOf(week.sessions), (Minutes{25, 30}));
    QCOMPARE(week.bestDayMinutes, qint64(55));
    QCOMPARE(minutesOf(week.chart), (Minutes{0, 0, 0, 0, 0, 55, 0}));
    QCOMPARE(minutesOf(week.chartPoints(runningFor(59, 10.0))), (Minutes{0, 0, 0, 0, 0, 55, 1}));
    QCOMPARE(week.rararMinutes(runningFor(59, 10.0)), qint64(56));
    QCOMPARE(week.averageScore(runningFor(59, 10.0)), 9.0);
    QCOMPARE(week.weekdays.at(0).minutes, qint64(55));
    QCOMPARE(week.usage.count, qsizetype(2));
    QCOMPARE(week.usage.seconds, qint64(180));
    QCOMPARE(week.usage.apps.first().bundleID, QStringLiteral("a"));

    asked.clear();
    const HistoryStats all = HistoryStats::build(stored, read, StatsPeriod::all, kNow, QLocale(QStringLiteral("fr")));
    QCOMPARE(asked, (QList<std::optional<QDateTime>>{std::nullopt, std::nullopt}));
    QCOMPARE(minutesOf(all.sessions), (Minutes{25, 30, 40}));
}

void TestHistoryFigures::hostileRecordsAreLeftOut_data()
{
    // A stored record another program wrote (or damage): a value outside its domain
    // is no value, so the figures stay those of the sound records.
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<double>("score"); // negative infinity: none stored
    QTest::addColumn<qint64>("countedMinutes");
    QTest::addColumn<bool>("scoreCounted");
    const double none = -std::numeric_limits<double>::infinity();
    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("score above 10") << qint64(25) << 20.4 << qint64(25) << false;
    QTest::newRow("negative score") << qint64(25) << -1.0 << qint64(25) << false;
    QTest::newRow("score not a number") << qint64(25) << std::numeric_limits<double>::quiet_NaN() << qint64(25)
                                        << false;
    QTest::newRow("score 10, the top") << qint64(25) << 10.0 << qint64(25) << true;
    QTest::newRow("score 0, the bottom") << qint64(25) << 0.0 << qint64(25) << true;
    QTest::newRow("negative minutes") << qint64(-5) << 7.0 << qint64(0) << true;
    QTest::newRow("more minutes than a 32-bit count") << qint64(3000000000) << none << qint64(0) << false;
    QTest::newRow("the largest count") << max << none << qint64(0) << false;
    QTest::newRow("a week, the longest believed") << SessionRecord::kMaxMinutes << none << SessionRecord::kMaxMinutes
                                                  << false;
}

void TestHistoryFigures::hostileRecordsAreLeftOut()
{
    QFETCH(qint64, minutes);
    QFETCH(double, score);
    QFETCH(qint64, countedMinutes);
    QFETCH(bool, scoreCounted);
    const QDateTime start = at(2026, 3, 9, 10);
    const std::optional<double> stored = std::isinf(score) ? std::nullopt : std::optional<double>(score);
    // Two of each, so that a sum of two values past half the range would overflow.
    Session sound(QUuid::createUuid(), start, 30, true, nullptr, 8.0, 0, 0, 0, 0, 0);
    Session hostile(QUuid::createUuid(), start.addSecs(3600), minutes, true, nullptr, stored, 0, 0, 0, 0, 0);
    Session again(QUuid::createUuid(), start.addSecs(7200), minutes, true, nullptr, stored, 0, 0, 0, 0, 0);
    const Sessions records = SessionRecord::of(QList<Session *>{&sound, &hostile, &again});

    const qint64 total = 30 + 2 * countedMinutes;
    QCOMPARE(HistoryFigures::periodRararMinutes(records, LivePhase()), total);
    QCOMPARE(HistoryFigures::bestDayMinutes(records), total);
    const QList<ChartPoint> chart = HistoryFigures::chartData(records, StatsPeriod::week, kNow, LivePhase());
    QCOMPARE(std::accumulate(chart.cbegin(), chart.cend(), qint64(0),
                             [](qint64 sum, const ChartPoint &p) { return sum + p.minutes; }),
             total);
    const QList<WeekdayRow> weekdays = HistoryFigures::buildWeekdayData(records, QLocale(QLocale::English));
    QCOMPARE(weekdays.at(0).minutes, total); // 9 March 2026 is a Monday
    const QList<HourlyPoint> hours = TodayFigures::buildHourlyData(records);
    QCOMPARE(hours.at(10).minutes + hours.at(11).minutes + hours.at(12).minutes, total);
    const double mean = HistoryFigures::avgPeriodScore(records, LivePhase());
    QCOMPARE(mean, scoreCounted ? (8.0 + 2 * score) / 3.0 : 8.0);
    for (const SessionRecord &r : records) {
        QVERIFY(r.durationMinutes >= 0 && r.durationMinutes <= SessionRecord::kMaxMinutes);
        QVERIFY(!r.score || (*r.score >= 0.0 && *r.score <= 10.0));
    }
}

void TestHistoryFigures::hostileUsageIsLeftOut()
{
    const qint64 max = std::numeric_limits<qint64>::max();
    const QDateTime start = at(2026, 3, 9, 10);
    const QList<AppUsageSession> usages = {
        usageAt(start, 600, "code"),
        usageAt(start, -10, "code"),
        usageAt(start, max, "code"),
        usageAt(start, max, "code"),
        usageAt(start, UsageAggregates::kMaxSeconds + 1, "chat", "category_social"),
        usageAt(start, 120, "chat", "category_social"),
    };
    const UsageSummary summary = UsageAggregates::summarize(usages);
    QCOMPARE(summary.seconds, qint64(720));
    QCOMPARE(summary.categories.size(), 2);
    QCOMPARE(summary.categories.at(0).duration, qint64(600));
    QCOMPARE(summary.categories.at(1).duration, qint64(120));
    QCOMPARE(summary.apps.at(0).duration, qint64(600));
    QCOMPARE(summary.apps.at(1).duration, qint64(120));
    QCOMPARE(TodayFigures::todayAppMinutes(usages), qint64(12));
}

QTEST_GUILESS_MAIN(TestHistoryFigures)
#include "TestHistoryFigures.moc"
