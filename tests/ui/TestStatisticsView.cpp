// The statistics screen over a real store and the session timer on a manual clock:
// both tabs' empty states, a day with a session, the renewal on every save (the
// History tab back on its week), a running work phase moving the figures second by
// second, and the History tab's lists cut to their lengths.
#include "core/Session.h"
#include "support/StatsFixtures.h"
#include "support/TimerFixture.h"
#include "ui/kit/Motion.h"
#include "ui/stats/AppProgressRow.h"
#include "ui/stats/ChoiceCapsule.h"
#include "ui/stats/EmptyStateBlock.h"
#include "ui/stats/FocusEvolutionChart.h"
#include "ui/stats/HistorySessionRow.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/HourlyBarChart.h"
#include "ui/stats/KPIHeroCard.h"
#include "ui/stats/ScoreLineChart.h"
#include "ui/stats/SessionSnapshot.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/StatsBuilds.h"
#include "ui/stats/StatsSection.h"
#include "ui/stats/SessionRowParts.h"
#include "ui/stats/TimelineSessionRow.h"
#include "ui/stats/TodayStatsView.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/stats/WeekdayBar.h"

#include <QCategoryAxis>
#include <QBackingStore>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest>

using namespace vr;
using namespace vr::test;
using Phase = PomodoroTimerService::PomodoroPhase;

namespace {

struct Screen : TimerFixture
{
    Screen()
    {
        env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        clock.setNow(at(2026, 3, 10, 16, 0));
    }

    StatisticsView &open()
    {
        view = std::make_unique<StatisticsView>(new LiveQuery<Session>(&store.context()), &store.context(), timer,
                                                clock, AppIconLookup());
        view->resize(1100, 900);
        view->show();
        return *view;
    }

    Session *addSession(const QDateTime &start, qint64 minutes, std::optional<double> score = std::nullopt,
                        TaskItem *task = nullptr)
    {
        auto *s = new Session(QUuid::createUuid(), start, minutes, true, task, score, 0, 0, 0, 0, 0);
        store.context().insert(s);
        return s;
    }

    void save() { QVERIFY(store.context().save()); }

    TodayStatsView *today() const { return view->todayView(); }
    HistoryStatsView *history() const { return view->historyView(); }

    std::unique_ptr<StatisticsView> view;
};

template<class T>
T *bodyOf(StatsSection *section)
{
    if (!section || !section->body())
        return nullptr;
    if (auto *direct = qobject_cast<T *>(section->body()))
        return direct;
    return section->body()->findChild<T *>();
}

QStringList cardValues(const QList<KPIHeroCard *> &cards)
{
    QStringList out;
    for (const KPIHeroCard *c : cards)
        out << c->value();
    return out;
}

QList<KPIHeroCard *> cardsOf(QWidget *tab, int count)
{
    QList<KPIHeroCard *> out;
    for (int i = 0; i < count; ++i) {
        if (auto *t = qobject_cast<TodayStatsView *>(tab))
            out << t->card(i);
        else if (auto *h = qobject_cast<HistoryStatsView *>(tab))
            out << h->card(i);
    }
    return out;
}

} // namespace

class TestStatisticsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setInstant(true); }
    void emptyStore();
    void oneSessionToday();
    void busyDayRowsComeAFewPerTurn();
    void everySaveRenewsTheHistoryTab();
    void headerTimeFollowsRebuilds();
    void runningWorkPhase();
    void historyListsAreCut();
    void periodChangeRegrowsTheCurve();
    void replacedFiguresAreFreedOffTheGuiThread();
    void sessionSnapshotFollowsTheRecords();
    void openedBeforeTheRecordsAreRead();
    void putAwayScreenGoesAPartPerTurn();
    void usageSectionSwapsWhole();
    void growingTabRepaintsWhatLiesBeneath();
};

void TestStatisticsView::emptyStore()
{
    Screen f;
    StatisticsView &view = f.open();
    QCOMPARE(view.selectedTab(), StatsTab::today);
    QTRY_VERIFY(f.today()->hasStats() && f.today()->isUpToDate());
    QCOMPARE(cardValues(cardsOf(f.today(), 5)), (QStringList{"0", "0 min", "0.0", "0 d", "0 min"}));
    QVERIFY(bodyOf<EmptyStateBlock>(f.today()->hourlySection()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.today()->scoreSection()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.today()->usageSection()));
    QVERIFY(!f.today()->sessionsSection());

    // Choosing the tab shown keeps it as it is.
    TodayStatsView *shown = f.today();
    view.findChild<ChoiceCapsule *>(QStringLiteral("tab_today"))->click();
    QCOMPARE(f.today(), shown);

    QTest::mouseClick(view.findChild<ChoiceCapsule *>(QStringLiteral("tab_history")), Qt::LeftButton);
    QCOMPARE(view.selectedTab(), StatsTab::history);
    QTRY_VERIFY(f.history() && f.history()->hasStats() && f.history()->isUpToDate());
    QVERIFY(!f.today());
    QCOMPARE(f.history()->selectedPeriod(), StatsPeriod::week);
    QCOMPARE(cardValues(cardsOf(f.history(), 4)), (QStringList{"0", "0 min", "0.0", "0 min"}));
    QVERIFY(bodyOf<EmptyStateBlock>(f.history()->evolutionSection()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.history()->weekdaySection()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.history()->usageSection()));
    QVERIFY(!f.history()->recentSessionsSection());
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("statsTitle"))->text(), QStringLiteral("Statistics"));
}

void TestStatisticsView::oneSessionToday()
{
    Screen f;
    TaskItem *task = f.newTask(QStringLiteral("Draft the plan"));
    f.addSession(at(2026, 3, 10, 14, 10), 25, 8.0, task);
    f.addSession(at(2026, 3, 9, 11, 0), 40, 6.0); // yesterday: the streak, not the day
    f.save();
    f.store.context().insert(usageAt(at(2026, 3, 10, 14, 12), 600, QStringLiteral("code"), QStringLiteral("category_development"), QStringLiteral("Code")));
    f.store.context().insert(usageAt(at(2026, 3, 10, 14, 30), 300, QStringLiteral("firefox"), QStringLiteral("category_navigation"), QStringLiteral("Firefox")));
    // Six applications in all: the list shows the five most used.
    for (int seconds : {60, 50, 40, 30})
        f.store.context().insert(usageAt(at(2026, 3, 10, 15, 0), seconds, QStringLiteral("app%1").arg(seconds)));
    f.save();
    f.open();
    QTRY_VERIFY(f.today()->hasStats() && f.today()->isUpToDate());
    QCOMPARE(cardValues(cardsOf(f.today(), 5)), (QStringList{"1", "25 min", "8.0", "2 d", "18 min"}));

    auto *hourly = bodyOf<HourlyBarChart>(f.today()->hourlySection());
    QVERIFY(hourly);
    QCOMPARE(HourlyBarChart::flameHours(f.today()->stats()->hourly), QList<int>{14});
    auto *score = bodyOf<ScoreLineChart>(f.today()->scoreSection());
    QVERIFY(score);
    QCOMPARE(score->pointCount(), 1);
    const QList<AppProgressRow *> apps = f.today()->usageSection()->findChildren<AppProgressRow *>();
    QCOMPARE(apps.size(), 5);
    QCOMPARE(apps.first()->appName(), QStringLiteral("Code"));
    QCOMPARE(apps.last()->rank(), 5);
    QCOMPARE(apps.last()->appName(), QStringLiteral("app40"));
    for (const AppProgressRow *row : apps)
        QCOMPARE(row->totalDuration(), qint64(1080));
    QVERIFY(f.today()->sessionsSection());
    const QList<TimelineSessionRow *> rows = f.today()->sessionsSection()->findChildren<TimelineSessionRow *>();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first()->isLast());
    QCOMPARE(rows.first()->taskText(), QStringLiteral("Draft the plan"));
}

// A busy day's session rows are made a few per turn in a list aside; the section
// shows the last rows until the new list is whole, then the rows in the day's order
// with only the last one closing the timeline.
void TestStatisticsView::busyDayRowsComeAFewPerTurn()
{
    Screen f;
    for (int i = 0; i < 40; ++i)
        f.addSession(at(2026, 3, 10, 8, 0).addSecs(i * 600), 10, i % 10);
    f.save();
    f.open();
    QTRY_VERIFY(f.today()->hasStats() && f.today()->isUpToDate());
    auto shownRows = [&f] { return f.today()->sessionsSection()->findChildren<TimelineSessionRow *>(); };
    auto checkRows = [&](qsizetype count) {
        const QList<TimelineSessionRow *> rows = shownRows();
        QCOMPARE(rows.size(), count);
        const QList<SessionRecord> &sessions = f.today()->stats()->sessions;
        QCOMPARE(sessions.size(), count);
        auto *layout = rows.first()->parentWidget()->layout();
        for (qsizetype i = 0; i < count; ++i) {
            auto *row = qobject_cast<TimelineSessionRow *>(layout->itemAt(int(i))->widget());
            QVERIFY(row);
            QCOMPARE(row->timeText(), SessionRowParts::startTimeText(sessions.at(i)));
            QCOMPARE(row->isLast(), i == count - 1);
        }
    };
    checkRows(40);

    // Every row alive, the list aside's included.
    auto rowsAlive = [] {
        qsizetype count = 0;
        for (QWidget *w : QApplication::allWidgets())
            count += qobject_cast<TimelineSessionRow *>(w) != nullptr;
        return count;
    };
    f.addSession(at(2026, 3, 10, 15, 0), 20);
    f.save();
    QElapsedTimer waited;
    waited.start();
    while (f.today()->stats()->sessions.size() != 41 && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    QCOMPARE(f.today()->stats()->sessions.size(), 41);
    qsizetype alive = rowsAlive();
    int turns = 0;
    while (!f.today()->isUpToDate() && waited.elapsed() < 10000) {
        QCOMPARE(shownRows().size(), 40);
        QCoreApplication::processEvents();
        const qsizetype now = rowsAlive();
        QVERIFY2(now - alive <= 8, qPrintable(QStringLiteral("%1 rows in one turn").arg(now - alive)));
        alive = now;
        ++turns;
    }
    QVERIFY(f.today()->isUpToDate());
    QVERIFY(turns >= 6); // 41 rows, 8 a turn, then the swap
    checkRows(41);
}

void TestStatisticsView::everySaveRenewsTheHistoryTab()
{
    Screen f;
    f.addSession(at(2026, 2, 20, 9, 0), 50, 7.0);
    f.save();
    StatisticsView &view = f.open();
    view.selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    QVERIFY(bodyOf<EmptyStateBlock>(f.history()->evolutionSection()));

    QTest::mouseClick(f.history()->chip(StatsPeriod::month), Qt::LeftButton);
    QCOMPARE(f.history()->selectedPeriod(), StatsPeriod::month);
    // One chip chosen at a time: the week's lets go, drawn as resting.
    QVERIFY(!f.history()->chip(StatsPeriod::week)->isChecked());
    QCOMPARE(f.history()->chip(StatsPeriod::week)->chosenAmount(), 0.0);
    QTRY_COMPARE(f.history()->stats()->period, StatsPeriod::month);
    QTRY_VERIFY(f.history()->isUpToDate());
    QVERIFY(bodyOf<FocusEvolutionChart>(f.history()->evolutionSection()));
    QCOMPARE(f.history()->card(0)->value(), QStringLiteral("1"));

    // A usage stretch closed and saved during a work phase: back on the week.
    HistoryStatsView *tab = f.history();
    f.store.context().insert(usageAt(at(2026, 3, 10, 15, 0), 90, QStringLiteral("code")));
    f.save();
    QCOMPARE(f.history(), tab);
    QCOMPARE(tab->selectedPeriod(), StatsPeriod::week);
    QVERIFY(tab->chip(StatsPeriod::week)->isChecked());
    QVERIFY(!tab->chip(StatsPeriod::month)->isChecked());
    QTRY_COMPARE(tab->stats()->period, StatsPeriod::week);
    QTRY_VERIFY(bodyOf<AppProgressRow>(tab->usageSection()));

    // The refresh button does the same.
    QTest::mouseClick(tab->chip(StatsPeriod::year), Qt::LeftButton);
    QTRY_COMPARE(tab->stats()->period, StatsPeriod::year);
    view.findChild<QAbstractButton *>(QStringLiteral("refreshButton"))->click();
    QCOMPARE(tab->selectedPeriod(), StatsPeriod::week);
    QTRY_COMPARE(tab->stats()->period, StatsPeriod::week);
}

void TestStatisticsView::headerTimeFollowsRebuilds()
{
    Screen f;
    StatisticsView &view = f.open();
    auto *updated = view.findChild<QLabel *>(QStringLiteral("lastUpdated"));
    QCOMPARE(updated->text(), QStringLiteral("Updated at 4:00 PM"));
    f.clock.advance(5 * 60 * 1000);
    QTest::qWait(20);
    QCOMPARE(updated->text(), QStringLiteral("Updated at 4:00 PM"));
    f.addSession(at(2026, 3, 10, 15, 0), 25);
    f.save();
    QTRY_COMPARE(updated->text(), QStringLiteral("Updated at 4:05 PM"));
    f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("fr"));
    QCOMPARE(updated->text(), QStringLiteral("Mis à jour à 16:05"));
    QCOMPARE(view.findChild<QLabel *>(QStringLiteral("statsTitle"))->text(), QStringLiteral("Statistiques"));
}

void TestStatisticsView::runningWorkPhase()
{
    Screen f;
    f.open();
    QTRY_VERIFY(f.today()->hasStats() && f.today()->isUpToDate());
    f.timer.startSession(nullptr, Phase::work, 1500);
    f.runSeconds(61);
    QCOMPARE(f.today()->card(1)->value(), QStringLiteral("2 min"));
    QCOMPARE(f.today()->card(2)->value(), ScoreBadge::textFor(f.timer.calculateCurrentScore()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.today()->hourlySection()));
    QVERIFY(bodyOf<EmptyStateBlock>(f.today()->scoreSection()));
    f.runSeconds(60);
    QCOMPARE(f.today()->card(1)->value(), QStringLiteral("3 min"));

    f.view->selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    QCOMPARE(f.history()->card(1)->value(), QStringLiteral("3 min"));
    // No stored session: the curve's section stays empty, no recent sessions.
    QVERIFY(bodyOf<EmptyStateBlock>(f.history()->evolutionSection()));
    QVERIFY(!f.history()->recentSessionsSection());
    f.timer.pauseSession();
    QCOMPARE(f.history()->card(1)->value(), QStringLiteral("0 min"));
    QCOMPARE(f.history()->card(2)->value(), QStringLiteral("0.0"));
}

void TestStatisticsView::historyListsAreCut()
{
    Screen f;
    for (int i = 0; i < 14; ++i)
        f.addSession(at(2026, 3, 10, 8, 0).addSecs(-i * 4 * 3600), 30, 5.0 + i % 5);
    for (int i = 0; i < 12; ++i)
        f.store.context().insert(usageAt(at(2026, 3, 9, 8, 0).addSecs(i * 600), 100 + i,
                                         QStringLiteral("org.example.app%1").arg(i)));
    f.save();
    StatisticsView &view = f.open();
    view.selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    StatsSection *recent = f.history()->recentSessionsSection();
    QVERIFY(recent);
    QCOMPARE(recent->findChildren<HistorySessionRow *>().size(), 10);
    QCOMPARE(recent->findChildren<HorizontalRule *>().size(), 9);
    const QList<AppProgressRow *> apps = f.history()->usageSection()->findChildren<AppProgressRow *>();
    QCOMPARE(apps.size(), 8);
    QCOMPARE(apps.first()->rank(), 1);
    QCOMPARE(apps.first()->appName(), QStringLiteral("org.example.app11"));
    const qint64 total = 12 * 100 + (11 * 12) / 2;
    for (const AppProgressRow *row : apps)
        QCOMPARE(row->totalDuration(), total);
    bool titled = false;
    for (const QLabel *label : f.history()->usageSection()->findChildren<QLabel *>())
        titled = titled || label->text() == QStringLiteral("Top 8 apps");
    QVERIFY(titled);
}

void TestStatisticsView::periodChangeRegrowsTheCurve()
{
    Screen f;
    f.addSession(at(2026, 3, 9, 9, 0), 30);
    f.addSession(at(2025, 12, 9, 9, 0), 45);
    f.save();
    f.open().selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    QTRY_VERIFY(f.history()->animateChart());
    auto *chart = f.history()->evolutionChart();
    QVERIFY(chart);
    QTRY_COMPARE(chart->growth(), 1.0);

    f.history()->choosePeriod(StatsPeriod::year);
    QVERIFY(!f.history()->animateChart());
    QCOMPARE(chart->growth(), 0.0); // the old curve drops to the baseline at once
    QTRY_COMPARE(f.history()->stats()->period, StatsPeriod::year);
    QTRY_VERIFY(f.history()->animateChart());
    // The same curve, with the year's months for dates.
    QCOMPARE(f.history()->evolutionChart(), chart);
    QCOMPARE(chart->period(), StatsPeriod::year);
    auto *evolution = qobject_cast<FocusEvolutionChart *>(chart->widget());
    QVERIFY(evolution);
    auto *dates = qobject_cast<QCategoryAxis *>(evolution->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(dates);
    QCOMPARE(dates->categoriesLabels().size(), 12);
    QCOMPARE(dates->max(), 11.0);
    QTRY_COMPARE(f.history()->evolutionChart()->growth(), 1.0);
    QCOMPARE(f.history()->stats()->chart.size(), 12);
    QCOMPARE(f.history()->card(0)->value(), QStringLiteral("2"));
    for (WeekdayBar *bar : f.history()->weekdayBars())
        QVERIFY(bar->animate());
}

// The figures a holder lets go of are freed on a worker, never on the GUI thread;
// nothing is freed while another copy still holds them. While the screen lives they
// wait for the next build, which frees them on its worker (a thread freeing them
// while the GUI thread lays out their successors would hold the GUI thread on the
// memory arena's lock); once no screen is left they go at once.
void TestStatisticsView::replacedFiguresAreFreedOffTheGuiThread()
{
    std::atomic<QThread *> freedOn = nullptr;
    auto probe = [&freedOn] {
        freedOn = nullptr;
        return std::shared_ptr<int>(new int(1), [&freedOn](int *p) {
            freedOn = QThread::currentThread();
            delete p;
        });
    };
    std::shared_ptr<int> payload = probe();
    std::optional<std::shared_ptr<int>> held = payload;
    StatsBuilds::letGo(std::exchange(held, std::nullopt));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCOMPARE(freedOn.load(), nullptr); // `payload` still holds it

    std::optional<std::shared_ptr<int>> last = std::move(payload);
    StatsBuilds::letGo(std::move(last));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QVERIFY(freedOn.load() != nullptr);
    QVERIFY(freedOn.load() != QThread::currentThread());

    Screen f;
    f.addSession(at(2026, 3, 10, 9, 0), 25);
    f.save();
    f.open().selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate() && !f.view->builds()->isBuilding());
    StatsBuilds::letGo(std::optional(probe()));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QTest::qWait(20);
    QCOMPARE(freedOn.load(), nullptr); // kept for the next build
    // The year's figures replace the week's, which wait in turn.
    f.history()->choosePeriod(StatsPeriod::year);
    QTRY_VERIFY(freedOn.load() != nullptr);
    QVERIFY(freedOn.load() != QThread::currentThread());
    QTRY_COMPARE(f.history()->stats()->period, StatsPeriod::year);

    StatsBuilds::letGo(std::optional(probe()));
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCOMPARE(freedOn.load(), nullptr);
    f.view.reset();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QVERIFY(freedOn.load() != nullptr); // no build left to wait for
    QVERIFY(freedOn.load() != QThread::currentThread());
}

// The records handed to the builds are those of the query, copied a slice at a
// time; a change while a copy is under way (a record added, one deleted) starts it
// again, and a copy still current is shared, never made again.
void TestStatisticsView::sessionSnapshotFollowsTheRecords()
{
    Screen f;
    for (int i = 0; i < 1000; ++i)
        f.addSession(at(2026, 3, 10, 8, 0).addSecs(-i * 3600), 10 + i % 50, i % 10);
    f.save();
    LiveQuery<Session> query(&f.store.context());
    SessionSnapshot snapshot(&query, &f.store.context());
    snapshot.setSliceMs(0); // 128 records a turn
    QSignalSpy ready(&snapshot, &SessionSnapshot::ready);
    QSignalSpy outdated(&snapshot, &SessionSnapshot::outdated);
    auto ids = [](const QList<SessionRecord> &records) {
        QSet<QUuid> out;
        for (const SessionRecord &r : records)
            out.insert(r.id);
        return out;
    };

    snapshot.prepare();
    QVERIFY(!snapshot.isReady()); // more than one slice
    QCoreApplication::processEvents();
    // Mid-copy: a record added and one deleted.
    Session *added = f.addSession(at(2026, 3, 10, 12, 0), 25, 7.0);
    Session *gone = query.results().at(3);
    const QUuid goneID = gone->id();
    f.store.context().deleteRecord(gone);
    f.save();
    QTRY_VERIFY(snapshot.isReady());
    QVERIFY(outdated.count() >= 1);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(snapshot.records().size(), 1000);
    QCOMPARE(snapshot.records(), SessionRecord::of(query.results()));
    QVERIFY(ids(snapshot.records()).contains(added->id()));
    QVERIFY(!ids(snapshot.records()).contains(goneID));

    // Current: shared at once, not copied again.
    const SessionRecord *data = snapshot.records().constData();
    snapshot.prepare();
    QCOMPARE(ready.count(), 2);
    QCOMPARE(snapshot.records().constData(), data);

    // A record's change makes it out of date.
    added->setScore(9.5);
    QTRY_VERIFY(!snapshot.isReady());
    snapshot.prepare();
    QTRY_VERIFY(snapshot.isReady());
    QCOMPARE(snapshot.records(), SessionRecord::of(query.results()));
}

// Opened while the store still reads its session records (the first instants after
// start-up), the screen comes up at once, shows no figure made without them, and
// builds its figures once the store has them; from then on it follows them.
void TestStatisticsView::openedBeforeTheRecordsAreRead()
{
    Screen f;
    f.addSession(at(2026, 3, 10, 9, 0), 25, 8.0);
    f.addSession(at(2026, 3, 10, 11, 0), 50, 6.0);
    f.save();
    f.store.reopen();
    f.timer.setModelContext(&f.store.context());
    QVERIFY(!f.store->sessionsLoaded());

    f.view = std::make_unique<StatisticsView>(nullptr, &f.store.context(), f.timer, f.clock, AppIconLookup());
    f.view->resize(1100, 900);
    f.view->show();
    QVERIFY(!f.store->sessionsLoaded()); // nothing waited for the read
    QVERIFY(f.today() && !f.today()->hasStats());
    QTRY_VERIFY(f.today()->hasStats() && f.today()->isUpToDate());
    QVERIFY(f.store->sessionsLoaded());
    QCOMPARE(f.today()->card(0)->value(), QStringLiteral("2"));

    f.addSession(at(2026, 3, 10, 13, 0), 25, 7.0);
    f.save();
    QTRY_COMPARE(f.today()->card(0)->value(), QStringLiteral("3"));
    f.view->selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    QCOMPARE(f.history()->card(0)->value(), QStringLiteral("3"));
}

// A screen put away as the window does it (hidden, deleted later) is gone at once
// from view, and its tab is dismantled a part per turn: nothing of it runs on the
// parts already gone (a language change), and a window closed meanwhile takes the
// rest with it.
void TestStatisticsView::putAwayScreenGoesAPartPerTurn()
{
    Screen f;
    for (int d = 0; d < 6; ++d)
        f.addSession(at(2026, 3, 10 - d, 9, 0), 25 + d, 6.0);
    f.store.context().insert(usageAt(at(2026, 3, 9, 8, 0), 600, QStringLiteral("org.example.app1")));
    f.save();
    for (const bool windowGoesFirst : {false, true}) {
        auto window = std::make_unique<QWidget>();
        window->resize(1100, 900);
        window->show();
        auto *view = new StatisticsView(new LiveQuery<Session>(&f.store.context()), &f.store.context(), f.timer,
                                        f.clock, AppIconLookup(), window.get());
        view->resize(1100, 900);
        view->show();
        view->selectTab(StatsTab::history);
        QTRY_VERIFY(view->historyView() && view->historyView()->hasStats() && view->historyView()->isUpToDate());
        QPointer<HistoryStatsView> tab = view->historyView();
        QVERIFY(tab->evolutionChart());

        view->hide();
        view->deleteLater();
        QTest::qWait(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window->findChild<StatisticsView *>());
        QVERIFY(tab && !tab->isVisible());
        const int parts = tab->findChildren<StatsSection *>().size();
        QVERIFY(parts >= 3);
        QCoreApplication::processEvents();
        QVERIFY(tab && tab->findChildren<StatsSection *>().size() < parts);
        // Nothing reaches the parts already deleted.
        f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("fr"));
        QCoreApplication::processEvents();
        f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        if (windowGoesFirst) {
            window.reset();
            QVERIFY(!tab);
            continue;
        }
        QTRY_VERIFY(!tab);
        QVERIFY(window->findChildren<QWidget *>().isEmpty());
    }
}

// The History tab's use of applications is made a card per turn, and shows its
// last figures until both cards are made: never a half-made section.
void TestStatisticsView::usageSectionSwapsWhole()
{
    Screen f;
    f.addSession(at(2026, 3, 9, 9, 0), 30);
    f.store.context().insert(usageAt(at(2026, 3, 9, 8, 0), 600, QStringLiteral("org.example.app1")));
    f.save();
    f.open().selectTab(StatsTab::history);
    QTRY_VERIFY(f.history()->hasStats() && f.history()->isUpToDate());
    QWidget *old = f.history()->usageSection()->body();
    QVERIFY(old && old->findChild<QWidget *>(QStringLiteral("topApplicationsCard")));

    f.store.context().insert(usageAt(at(2026, 3, 9, 10, 0), 300, QStringLiteral("org.example.app2")));
    f.save();
    int turnsShowingOld = 0;
    QElapsedTimer waited;
    waited.start();
    while (!(f.history()->isUpToDate() && f.history()->usageSection()->body() != old) && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QWidget *body = f.history()->usageSection()->body();
        if (body == old) {
            ++turnsShowingOld;
            continue;
        }
        QVERIFY(body->findChild<QWidget *>(QStringLiteral("byCategoryCard")));
        QVERIFY(body->findChild<QWidget *>(QStringLiteral("topApplicationsCard")));
    }
    QVERIFY(f.history()->usageSection()->body() != old);
    QVERIFY(turnsShowingOld > 0);
    QCOMPARE(f.history()->usageSection()->findChildren<AppProgressRow *>().size(), 2);
}

// A window background that paints itself whole, as the main window's detail area
// does, in a colour far from the screen's own.
class Backdrop final : public QWidget
{
public:
    Backdrop()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void paintEvent(QPaintEvent *event) override { QPainter(this).fillRect(event->rect(), QColor(200, 40, 40)); }
};

// The window's picture as it was last sent to the screen.
QImage windowPicture(QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return QImage();
    return static_cast<QImage *>(device)->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The tab's sections are see-through and grow one per turn as their bodies come: each
// repaint of them repaints what lies beneath first. Were the tab's scrolled content
// taken for opaque, a section's title would stay where it was drawn before the section
// above it grew, showing through the see-through block that now covers that place.
void TestStatisticsView::growingTabRepaintsWhatLiesBeneath()
{
    Screen f;
    Backdrop window;
    window.resize(1100, 900);
    auto *view = new StatisticsView(new LiveQuery<Session>(&f.store.context()), &f.store.context(), f.timer, f.clock,
                                    AppIconLookup(), &window);
    window.layout()->addWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(view->todayView()->hasStats() && view->todayView()->isUpToDate());
    QTRY_VERIFY(bodyOf<EmptyStateBlock>(view->todayView()->scoreSection()));
    // Every step has run and been painted.
    QTest::qWait(100);

    const QImage shown = windowPicture(window);
    QVERIFY(!shown.isNull());
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), fresh.size());
    // Where the score section's block lies, the picture on screen is the one a full
    // repaint gives.
    EmptyStateBlock *block = bodyOf<EmptyStateBlock>(view->todayView()->scoreSection());
    const QRect area(block->mapTo(&window, QPoint(0, 0)), block->size());
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            differing += shown.pixel(x, y) != fresh.pixel(x, y);
    QCOMPARE(differing, 0);
}

QTEST_MAIN(TestStatisticsView)
#include "TestStatisticsView.moc"
