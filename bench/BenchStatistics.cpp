// Times the statistics over five years of records (10,000 session records, 500,000
// usage records): one full rebuild of each tab, as the screen makes it (the session
// records copied on the GUI thread, the figures built on a worker that reads the
// period's usage records through the store's time-range read), against one plain
// pass over the same records (the same copy and read, and one sum over each). Then
// the statistics screen itself, offscreen: the longest the GUI thread is held while
// it opens, switches tabs and periods, renews on a save and on a refresh, and
// closes (the median of several runs of each).
//
//   BenchStatistics [folder]   (a temporary folder by default; a folder given keeps
//                               its store for the next run)
// BENCH_TRACE=1 lists every GUI-thread event over 8 ms (BENCH_TRACE_MS=n: over n ms,
// and those inside another over half of it); BENCH_SCREEN_ONLY=1 times
// the screen alone (for a profiler); BENCH_RUNS=n runs the screen n times (5);
// BENCH_TODAY_SESSIONS=n adds n sessions today before the screen opens (a busy day's rows);
// BENCH_EARLY=1 opens the screen the first time while the store still reads its
// session records, as a person opening it in the first instants after start-up
// (by default the first opening comes once the store has them). The first opening
// is cold (the first charts, fonts and pictures of the process) and is listed on
// its own. Before all that, the store's session records become objects after
// start-up, a slice per turn as the application makes them, and all at once in one
// turn for comparison.
#include "core/Clock.h"
#include "core/HistoryFigures.h"
#include "core/HistoryStats.h"
#include "core/ModelContext.h"
#include "core/Session.h"
#include "core/SessionRecord.h"
#include "core/TaskItem.h"
#include "core/TodayFigures.h"
#include "core/TodayStats.h"
#include "platform/EffectPlayer.h"
#include "platform/Notifier.h"
#include "services/PomodoroTimerService.h"
#include "services/SessionGuards.h"
#include "services/SoundService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/StatsBuilds.h"
#include "ui/stats/StatsChartView.h"
#include "ui/stats/StatsTabView.h"
#include "ui/stats/TodayStatsView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRandomGenerator>
#include <QWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

using namespace vr;

namespace {

constexpr int kYears = 5;
constexpr int kTasks = 200;
constexpr int kSessions = 10000;
constexpr int kUsageRecords = 500000;

const QStringList kCategories = {
    "category_productivity", "category_development", "category_communication", "category_navigation",
    "category_social",       "category_entertainment", "category_system",      "category_design",
    "category_other"};

// Five years of work up to today: sessions on most days between 8:00 and 20:00, and
// the usage stretches of those days.
void build(const QString &folder)
{
    auto result = ModelContext::open(folder, Clock::system());
    if (!result.ok())
        qFatal("cannot open %s: %s", qPrintable(folder), qPrintable(result.errorText));
    ModelContext &context = *result.context;
    QRandomGenerator random(29);
    const QDate last = QDate::currentDate();
    const QDate first = last.addYears(-kYears);
    const qint64 days = first.daysTo(last) + 1;

    QList<TaskItem *> tasks;
    for (int t = 0; t < kTasks; ++t) {
        auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("Task %1 of a usual length").arg(t), QString(),
                                  TaskStatus(t % 3), TaskPriority(t % 3), std::nullopt, std::nullopt,
                                  first.startOfDay());
        context.insert(task);
        tasks.append(task);
    }
    for (int s = 0; s < kSessions; ++s) {
        const QDate day = first.addDays(qint64(s) * days / kSessions);
        const QDateTime start(day, QTime(8 + random.bounded(12), random.bounded(60)));
        context.insert(new Session(QUuid::createUuid(), start, 15 + random.bounded(46), s % 50 != 0,
                                   s % 6 == 0 ? nullptr : tasks.at(random.bounded(kTasks)),
                                   s % 7 == 0 ? std::nullopt : std::optional<double>(random.bounded(10.0)),
                                   random.bounded(3), random.bounded(2), random.bounded(2), 1200, 300));
    }
    const qint64 span = days * 24 * 3600;
    const QDateTime origin = first.startOfDay();
    for (int u = 0; u < kUsageRecords; ++u) {
        const QDateTime start = origin.addSecs(span * u / kUsageRecords);
        const int length = 1 + random.bounded(600);
        const int app = random.bounded(40);
        context.insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("org.example.app%1").arg(app),
                                       QStringLiteral("Application %1").arg(app), start, start.addSecs(length), length,
                                       kCategories.at(app % kCategories.size())});
        if (u % 50000 == 49999 && !context.save())
            qFatal("cannot save the fixture: %s", qPrintable(context.lastSaveError()));
    }
    if (!context.save())
        qFatal("cannot save the fixture: %s", qPrintable(context.lastSaveError()));
}

double best(int times, const std::function<void()> &body)
{
    double out = 1e300;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        out = std::min(out, double(timer.nsecsElapsed()) / 1e6);
    }
    return out;
}

// The processor time the calling thread has used, in milliseconds: on a loaded
// machine the wall time of an event also counts the time the thread waited for a
// processor, which the screen does not cause.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The application, timing every event it delivers on the GUI thread (wall time and
// the thread's processor time).
class TimedApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Events delivered inside another (posted events sent from a slot, a paint
        // inside a show) are listed under it when traced, not counted again.
        // Events delivered inside another are counted in it: unless they are listed,
        // they go through untimed (timing each of ten thousand records telling their
        // parent they joined it would cost the thread more than the events themselves).
        if (m_depth > 0 && !m_trace) {
            ++m_depth;
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        const int depth = m_depth++;
        const int type = int(event->type());
        // What the event went to, named only when listed (naming costs more than many
        // events). The receiver may be gone after its event (a deferred delete): what
        // names it is taken before.
        const char *className = receiver->metaObject()->className();
        const QString objectName = receiver->objectName();
        QObject *parent = receiver->parent();
        const char *parentClass = parent ? parent->metaObject()->className() : nullptr;
        const QString parentName = parent ? parent->objectName() : QString();
        auto what = [&] {
            // An object without a name is told by its parent's.
            const QString name = objectName.isEmpty() && parentClass
                                     ? QStringLiteral("in %1 %2").arg(QString::fromLatin1(parentClass), parentName)
                                     : objectName;
            return QStringLiteral("%1 to %2 (%3)").arg(type).arg(QString::fromLatin1(className), name);
        };
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        const bool handled = QApplication::notify(receiver, event);
        const double cpu = threadCpuMs() - cpuStart;
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        --m_depth;
        if (ms > (depth == 0 ? m_traceMs : m_traceMs / 2) && m_trace)
            std::fprintf(stderr, "%*sevent %s: %.2f ms, %.2f ms processor\n", 2 * depth, "", qPrintable(what()), ms, cpu);
        if (depth > 0)
            return handled;
        if (ms > longest) {
            longest = ms;
            longestWhat = what();
        }
        if (cpu > longestCpu) {
            longestCpu = cpu;
            longestCpuWhat = what();
        }
        return handled;
    }

    // Runs a call made outside any event as if it were one: the events it delivers
    // are counted in it.
    void asEvent(const std::function<void()> &call)
    {
        ++m_depth;
        call();
        --m_depth;
    }

    double longest = 0;
    QString longestWhat;
    double longestCpu = 0;
    QString longestCpuWhat;

private:
    int m_depth = 0;
    const bool m_trace = qEnvironmentVariableIsSet("BENCH_TRACE");
    const double m_traceMs =
        qEnvironmentVariableIsSet("BENCH_TRACE_MS") ? qEnvironmentVariable("BENCH_TRACE_MS").toDouble() : 8.0;
};

// A timer service with nothing behind it: the screen only reads its state.
struct QuietEffects final : EffectPlayer
{
    void play(const QString &, double) override {}
};
struct QuietNotifier final : Notifier
{
    bool isServerAvailable() const override { return false; }
    void notify(const QString &, const QString &) override {}
};
struct QuietBlocker final : ApplicationBlocker
{
    void startBlocking() override {}
    void stopBlocking() override {}
};
struct QuietTracker final : UsageTracker
{
    void startTracking() override {}
    void resumeTracking() override {}
    void stopTracking() override {}
    UsageMetrics getCurrentMetrics() const override { return {}; }
};
struct QuietMonitor final : InactivityMonitor
{
    void startMonitoring() override {}
    void stopMonitoring() override {}
};

// Runs the event loop until done() holds (or 60 s pass).
void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Measure
{
    const char *name;
    std::optional<StatsPeriod> period; // none: the Today tab
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    if (!QFileInfo::exists(QDir(folder).filePath(ModelContext::storeFileName()))) {
        QElapsedTimer timer;
        timer.start();
        build(folder);
        std::printf("built %d session records and %d usage records over %d years in %.1f s\n", kSessions,
                    kUsageRecords, kYears, double(timer.elapsed()) / 1000.0);
    }
    // Each scenario: a call on the GUI thread, then the event loop until the screen
    // shows its outcome in full. Its figure is the longest the GUI thread is held,
    // the call itself or any event until then, in the thread's processor time; the
    // median of several runs, as other work on the machine makes single runs jump.
    struct Scenario
    {
        QString name;
        QList<double> cpu;
        QList<double> wall;
        QString worstWhat;
    };
    std::map<int, Scenario> scenarios;
    auto scenario = [&](int index, const QString &name, const std::function<void()> &call,
                        const std::function<bool()> &done) {
        Scenario &sc = scenarios[index];
        sc.name = name;
        if (qEnvironmentVariableIsSet("BENCH_TRACE"))
            std::fprintf(stderr, "-- %s\n", qPrintable(name));
        app.longest = 0;
        app.longestCpu = 0;
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        app.asEvent(call);
        const double cpu = threadCpuMs() - cpuStart;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        waitFor(done);
        // Anything left for the event loop (a deferred delete, a paint) belongs here.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double worstCpu = std::max(cpu, app.longestCpu);
        sc.cpu.append(worstCpu);
        sc.wall.append(std::max(ms, app.longest));
        if (worstCpu >= *std::max_element(sc.cpu.cbegin(), sc.cpu.cend()))
            sc.worstWhat = cpu >= app.longestCpu ? QStringLiteral("the call") : app.longestCpuWhat;
    };
    auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
    };

    // The stored session records become objects after start-up, as the application
    // makes them (a slice per turn of the event loop once the window is up), against
    // all of them at once in one turn, the read being done: side by side, each on a
    // store opened afresh.
    const int adoptionRuns = 3;
    for (int run = 0; run < adoptionRuns; ++run) {
        {
            auto fresh = ModelContext::open(folder, Clock::system());
            if (!fresh.ok())
                qFatal("cannot open the store");
            ModelContext &c = *fresh.context;
            scenario(-2, QStringLiteral("session records, a slice a turn"), [&] { c.adoptSessionsWhenRead(); },
                     [&] { return c.sessionsLoaded(); });
        }
        {
            auto fresh = ModelContext::open(folder, Clock::system());
            if (!fresh.ok())
                qFatal("cannot open the store");
            ModelContext &c = *fresh.context;
            QThread::msleep(1000); // the read ends: only the making is timed
            scenario(-1, QStringLiteral("session records, all in one turn"), [&] { c.loadSessions(); },
                     [&] { return c.sessionsLoaded(); });
        }
    }

    auto opened = ModelContext::open(folder, Clock::system());
    if (!opened.ok())
        qFatal("cannot open the store");
    ModelContext &context = *opened.context;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale(QStringLiteral("fr"));

    const bool screenOnly = qEnvironmentVariableIsSet("BENCH_SCREEN_ONLY");
    if (!screenOnly)
        std::printf("%-14s %8s %8s %12s %12s %7s\n", "tab", "sessions", "usage", "plain ms", "rebuild ms", "ratio");
    const QList<Measure> measures = screenOnly ? QList<Measure>()
                                               : QList<Measure>{{"today", std::nullopt},
                                                                {"history week", StatsPeriod::week},
                                                                {"history month", StatsPeriod::month},
                                                                {"history year", StatsPeriod::year},
                                                                {"history all", StatsPeriod::all}};
    double worst = 0;
    for (const Measure &m : measures) {
        const std::optional<QDateTime> from =
            m.period ? HistoryFigures::lowerBound(*m.period, now) : TodayFigures::startOfDay(now);
        const std::optional<QDateTime> to = m.period ? std::nullopt : std::optional(TodayFigures::startOfNextDay(now));
        const int runs = m.period == StatsPeriod::all || m.period == StatsPeriod::year ? 3 : 9;

        // The plain pass: the same copy of the session records and the same read of
        // the usage records, with one sum over each.
        qint64 sessionsSeen = 0, usageSeen = 0, sink = 0;
        const double plain = best(runs, [&] {
            const QList<SessionRecord> sessions = SessionRecord::of(context.sessions());
            const AppUsageRangeReader reader = context.usageRangeReader();
            sink += QtConcurrent::run([&] {
                        qint64 sum = 0;
                        sessionsSeen = 0;
                        const QDate first = from ? from->date() : QDate();
                        for (const SessionRecord &s : sessions) {
                            if (s.completed && (!from || s.startTime.date() >= first)) {
                                sum += s.durationMinutes;
                                ++sessionsSeen;
                            }
                        }
                        const QList<AppUsageSession> usages = reader.read(from, to);
                        for (const AppUsageSession &u : usages)
                            sum += u.durationSeconds;
                        usageSeen = usages.size();
                        return sum;
                    }).result();
        });
        // The rebuild, as the screen makes it.
        const double rebuild = best(runs, [&] {
            const QList<SessionRecord> sessions = SessionRecord::of(context.sessions());
            const AppUsageRangeReader reader = context.usageRangeReader();
            const UsageRangeRead read = [&reader](const std::optional<QDateTime> &f,
                                                  const std::optional<QDateTime> &t) { return reader.read(f, t); };
            if (m.period) {
                sink += QtConcurrent::run([&] {
                            return HistoryStats::build(sessions, read, *m.period, now, locale).usage.seconds;
                        }).result();
            } else {
                sink += QtConcurrent::run([&] { return TodayStats::build(sessions, read, now).usage.seconds; }).result();
            }
        });
        const double ratio = rebuild / plain;
        worst = std::max(worst, ratio);
        std::printf("%-14s %8lld %8lld %12.2f %12.2f %7.2f\n", m.name, static_cast<long long>(sessionsSeen),
                    static_cast<long long>(usageSeen), plain, rebuild, ratio);
        if (sink == 42)
            std::printf(" ");
    }
    if (!screenOnly)
        std::printf("largest ratio of a rebuild to its plain pass: %.2f (target: at most 3)\n", worst);

    // The screen, built as the window builds it, with its tabs and periods. The
    // window it opens in is on screen already, in the application's style, as when
    // a person opens the statistics: the window's first paint (the font database
    // read, the platform window made) is not the screen's.
    applyAppStyle(app);
    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    window.resize(1200, 900);
    new QLabel(QStringLiteral("Vosken Rarar"), &window);
    window.show();
    waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    QCoreApplication::processEvents();
    // As the application once its window is on screen: the session records become
    // objects when their read ends.
    const bool early = qEnvironmentVariableIsSet("BENCH_EARLY");
    context.adoptSessionsWhenRead();
    if (!early)
        waitFor([&] { return context.sessionsLoaded(); });
    // A busy day of a long-used store: its sessions all show as rows on the Today tab.
    if (const int todaySessions = qEnvironmentVariableIntValue("BENCH_TODAY_SESSIONS"); todaySessions > 0) {
        waitFor([&] { return context.sessionsLoaded(); });
        const QDateTime dayStart = QDate::currentDate().startOfDay();
        const qint64 span = std::max<qint64>(dayStart.secsTo(QDateTime::currentDateTime()) - 1500, 60);
        for (int s = 0; s < todaySessions; ++s)
            context.insert(new Session(QUuid::createUuid(), dayStart.addSecs(span * s / todaySessions), 25, true,
                                       nullptr, std::optional<double>(s % 10), 0, 0, 0, 1500, 300));
        if (!context.save())
            qFatal("cannot save today's sessions: %s", qPrintable(context.lastSaveError()));
    }
    Motion::setInstant(true);
    QuietEffects effects;
    SoundService sounds(effects);
    QuietNotifier notifier;
    QuietBlocker blocker;
    QuietTracker tracker;
    QuietMonitor monitor;
    PomodoroTimerService timer(Clock::system(), sounds, notifier, blocker, tracker, monitor);

    const int runs = std::max(1, qEnvironmentVariableIntValue("BENCH_RUNS") > 0
                                     ? qEnvironmentVariableIntValue("BENCH_RUNS")
                                     : 5);
    for (int run = 0; run < runs; ++run) {
        std::unique_ptr<StatisticsView> view;
        auto todayShown = [&] {
            return view->todayView() && view->todayView()->hasStats() && view->todayView()->isUpToDate()
                   && !view->builds()->isBuilding() && StatsChartView::drawsWaiting() == 0;
        };
        auto historyShown = [&](StatsPeriod period) {
            return [&view, period] {
                HistoryStatsView *h = view->historyView();
                return h && h->stats() && h->stats()->period == period && h->isUpToDate()
                       && !view->builds()->isBuilding() && StatsChartView::drawsWaiting() == 0;
            };
        };
        int index = 2;
        const QString opening = run > 0 ? QStringLiteral("opening the screen")
                                : early ? QStringLiteral("first opening, records unread")
                                        : QStringLiteral("first opening (cold)");
        scenario(run > 0 ? 1 : 0, opening, [&] {
            // As the window makes it: no query while the store still reads the records.
            auto *sessions = context.sessionsLoaded() ? new LiveQuery<Session>(&context) : nullptr;
            view = std::make_unique<StatisticsView>(sessions, &context, timer, Clock::system(), AppIconLookup(),
                                                    &window);
            view->setGeometry(window.rect());
            view->show();
        }, todayShown);
        scenario(index++, QStringLiteral("switching to History"), [&] { view->selectTab(StatsTab::history); },
                 historyShown(StatsPeriod::week));
        for (StatsPeriod period : {StatsPeriod::month, StatsPeriod::year, StatsPeriod::all, StatsPeriod::week})
            scenario(index++, QStringLiteral("choosing %1").arg(rawValue(period)), [&] { view->historyView()->choosePeriod(period); }, historyShown(period));
        scenario(index++, QStringLiteral("saving a usage stretch"), [&] {
            const QDateTime start = QDateTime::currentDateTime().addSecs(-30);
            context.insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("org.example.app1"),
                                           QStringLiteral("Application 1"), start, start.addSecs(20), 20,
                                           QStringLiteral("category_development")});
            context.save();
        }, historyShown(StatsPeriod::week));
        scenario(index++, QStringLiteral("saving a session"), [&] {
            context.insert(new Session(QUuid::createUuid(), QDateTime::currentDateTime().addSecs(-1500), 25, true,
                                       nullptr, 7.5, 0, 0, 0, 1500, 300));
            context.save();
        }, historyShown(StatsPeriod::week));
        scenario(index++, QStringLiteral("refreshing"), [&] { view->refresh(); }, historyShown(StatsPeriod::week));
        scenario(index++, QStringLiteral("switching to Today"), [&] { view->selectTab(StatsTab::today); }, todayShown);
        scenario(index++, QStringLiteral("saving on Today"), [&] {
            const QDateTime start = QDateTime::currentDateTime().addSecs(-30);
            context.insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("org.example.app2"),
                                           QStringLiteral("Application 2"), start, start.addSecs(20), 20,
                                           QStringLiteral("category_productivity")});
            context.save();
        }, todayShown);
        // As the window puts a screen away: hidden, and deleted on the next turn.
        scenario(index++, QStringLiteral("closing the screen"), [&] {
            view->hide();
            view.release()->deleteLater();
        }, [&] {
            // Outside a running event loop a deferred delete is only had when asked
            // for; the application deletes the screen on the loop's next turn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChildren<StatsTabView *>().isEmpty();
        });
    }
    std::printf("\nlongest GUI-thread hold per scenario, median of %d runs, the first opening once (processor / wall ms):\n", runs);
    double worstHold = 0;
    for (const auto &[index, sc] : scenarios) {
        const double cpu = median(sc.cpu);
        if (index != -1) // all in one turn is the comparison, not what the application does
            worstHold = std::max(worstHold, cpu);
        std::printf("  %-30s %8.2f %8.2f   worst run: %.2f in %s\n", qPrintable(sc.name), cpu, median(sc.wall),
                    *std::max_element(sc.cpu.cbegin(), sc.cpu.cend()), qPrintable(sc.worstWhat));
    }
    std::printf("longest GUI-thread hold (median, processor time): %.2f ms (target: at most 16)\n", worstHold);
    return 0;
}
