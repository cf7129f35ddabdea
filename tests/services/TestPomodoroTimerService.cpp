#include "core/Localizer.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Session.h"
#include "core/TaskItem.h"
#include "core/TaskStatus.h"
#include "services/PomodoroTimerService.h"
#include "services/SoundService.h"
#include "services/TickSoundService.h"
#include "support/ManualClock.h"
#include "support/RecordingAudioOutput.h"
#include "support/RecordingEffectPlayer.h"
#include "support/RecordingGuards.h"
#include "support/RecordingNotifier.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using vr::PomodoroTimerService;
using vr::TaskItem;
using vr::TaskStatus;
using Phase = vr::PomodoroTimerService::PomodoroPhase;
using State = vr::PomodoroTimerService::TimerState;

namespace {

const QString kNoBundleLine = QStringLiteral(
    "PomodoroTimerService: Notification locale ignorée car l'application n'est pas exécutée depuis un bundle .app "
    "valide (ex: exécution directe depuis Xcode dans DerivedData)");

// The timer with recording doubles around it, on a manual clock, and a real store.
struct Fixture
{
    explicit Fixture(const vr::ModelContext::Options &options = {})
        : store(clock, options)
    {
        timer.setModelContext(&store.context());
    }

    // The sounds played so far (they play on a later turn).
    QStringList sounds()
    {
        QCoreApplication::processEvents();
        return player.names;
    }
    void runSeconds(int s) { clock.advance(qint64(s) * 1000); }

    TaskItem *newTask(const QString &title, TaskStatus status = TaskStatus::todo,
                      std::optional<QDateTime> planned = std::nullopt)
    {
        auto *task = new TaskItem(QUuid::createUuid(), title, QString(), status, vr::TaskPriority::medium,
                                  std::nullopt, planned, clock.now());
        store.context().insert(task);
        return task;
    }
    QList<vr::Session *> sessions() { return store.context().sessions(); }

    vr::test::ManualClock clock;
    vr::test::TestEnvironment env;
    vr::test::TemporaryStore store;
    vr::test::RecordingEffectPlayer player;
    vr::SoundService soundService{player};
    vr::test::RecordingNotifier notifier;
    QStringList calls;
    vr::test::RecordingApplicationBlocker blocker{calls};
    vr::test::RecordingUsageTracker tracker{calls};
    vr::test::RecordingInactivityMonitor monitor{calls};
    vr::LogCapture log;
    PomodoroTimerService timer{clock, soundService, notifier, blocker, tracker, monitor};
};

const QStringList kStartGuards = {"startBlocking", "startTracking", "startMonitoring"};
const QStringList kStopGuards = {"stopBlocking", "stopTracking", "stopMonitoring"};
const QStringList kResumeGuards = {"startBlocking", "resumeTracking", "startMonitoring"};

// Runs a little script on the timer: "run N" (seconds pass), "pause", "resume",
// "stop", "app" / "site" (a blocked attempt now).
void play(Fixture &f, const QString &script)
{
    for (const QString &step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(' ');
        const QString verb = words.first();
        if (verb == "run" || verb == "wait")
            f.runSeconds(words.at(1).toInt());
        else if (verb == "pause")
            f.timer.pauseSession();
        else if (verb == "resume")
            f.timer.resumeSession();
        else if (verb == "stop")
            f.timer.stopSession();
        else if (verb == "app")
            f.blocker.reportAttempt(QStringLiteral("Mail"));
        else if (verb == "site")
            f.tracker.reportSite(QStringLiteral("news.example"));
        else if (verb == "task")
            f.timer.recordTaskCompletion(false);
        else if (verb == "subtask")
            f.timer.recordTaskCompletion(true);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
}

} // namespace

class TestPomodoroTimerService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initialValuesAndPhaseTexts();
    void timeRemainingString_data();
    void timeRemainingString();
    void completionTiming_data();
    void completionTiming();
    void zeroLengthWorkPhase();
    void counters_data();
    void counters();
    void restartWhileRunning();
    void selectedDurationFromCustomLength_data();
    void selectedDurationFromCustomLength();
    void guardOrderAndSounds();
    void stopWhenNotRunning_data();
    void stopWhenNotRunning();
    void breakStartsNoGuards();
    void notification_data();
    void notification();
    void ticksPlayEverySecond();
    void score_data();
    void score();
    void durationMinutes_data();
    void durationMinutes();
    void recordedSessionFields();
    void storedSessionsMadeWhileAWorkPhaseRuns_data();
    void storedSessionsMadeWhileAWorkPhaseRuns();
    void noContext();
    void failedSave();
    void queueAddAndRemove();
    void removeUnplansOnlyToday_data();
    void removeUnplansOnlyToday();
    void allDoneEndsTheWorkPhase_data();
    void allDoneEndsTheWorkPhase();
    void tickOffCountsOnlyWhileRunningOrPaused();
    void deletedTasksLeaveAtOnce();
};

void TestPomodoroTimerService::initialValuesAndPhaseTexts()
{
    Fixture f;
    QCOMPARE(f.timer.state(), State::idle);
    QCOMPARE(f.timer.phase(), Phase::work);
    QCOMPARE(f.timer.timeRemaining(), 0);
    QCOMPARE(f.timer.selectedDuration(), 25);
    QCOMPARE(f.timer.floatingOffset(), QSizeF(0, 0));
    QVERIFY(!f.timer.activeTask());
    QVERIFY(f.timer.taskQueue().isEmpty());
    QCOMPARE(f.timer.initialDuration(), 0);
    QVERIFY(!f.timer.sessionStartTime());

    QCOMPARE(PomodoroTimerService::rawValue(Phase::breakTime), QStringLiteral("break_time"));
    QCOMPARE(PomodoroTimerService::phaseFromRawValue("work"), std::optional(Phase::work));
    QCOMPARE(PomodoroTimerService::phaseFromRawValue("break_time"), std::optional(Phase::breakTime));
    QCOMPARE(PomodoroTimerService::phaseFromRawValue("rearming"), std::optional(Phase::rearming));
    QVERIFY(!PomodoroTimerService::phaseFromRawValue("breakTime"));
    QVERIFY(!PomodoroTimerService::phaseFromRawValue("WORK"));
    QVERIFY(!PomodoroTimerService::phaseFromRawValue(""));
}

void TestPomodoroTimerService::timeRemainingString_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("25 min") << 1500 << "25:00";
    QTest::newRow("59 s") << 59 << "00:59";
    QTest::newRow("100 min") << 6000 << "100:00";
    QTest::newRow("zero") << 0 << "00:00";
    QTest::newRow("61 s") << 61 << "01:01";
}

void TestPomodoroTimerService::timeRemainingString()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    Fixture f;
    f.timer.startSession(nullptr, Phase::breakTime, seconds);
    QCOMPARE(f.timer.timeRemainingString(), text);
}

void TestPomodoroTimerService::completionTiming_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("customLength"); // -1: none
    QTest::addColumn<QString>("pauses");   // script run before the countdown finishes
    QTest::addColumn<int>("completesAfter"); // seconds of wall time from the start
    QTest::newRow("25-minute work") << int(Phase::work) << -1 << "" << 1501;
    QTest::newRow("break") << int(Phase::breakTime) << -1 << "" << 301;
    QTest::newRow("rearming") << int(Phase::rearming) << -1 << "" << 121;
    QTest::newRow("custom 0") << int(Phase::work) << 0 << "" << 1;
    QTest::newRow("custom 90") << int(Phase::work) << 90 << "" << 91;
    QTest::newRow("paused 40 s") << int(Phase::work) << 90 << "run 30; pause; wait 40; resume" << 131;
}

void TestPomodoroTimerService::completionTiming()
{
    QFETCH(int, phase);
    QFETCH(int, customLength);
    QFETCH(QString, pauses);
    QFETCH(int, completesAfter);
    Fixture f;
    const QDateTime start = f.clock.now();
    f.timer.startSession(nullptr, Phase(phase), customLength < 0 ? std::nullopt : std::optional(customLength));
    play(f, pauses);
    const qint64 left = start.msecsTo(f.clock.now());
    f.clock.advance(qint64(completesAfter) * 1000 - left - 1);
    QCOMPARE(f.timer.state(), State::running);
    QCOMPARE(f.timer.timeRemainingString(), QStringLiteral("00:00")); // shown for one second
    f.clock.advance(1);
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.clock.activeTimerCount(), 0);
    QCOMPARE(f.timer.timeRemaining(), 0);
}

void TestPomodoroTimerService::zeroLengthWorkPhase()
{
    Fixture f;
    f.timer.startSession(nullptr, Phase::work, 0);
    f.runSeconds(1);
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.sessions().size(), 0);
    QCOMPARE(f.log.lines(), QStringList{"PomodoroTimerService: Session too short (0s), skipping recording"});
    QCOMPARE(f.sounds(), (QStringList{"Ping", "Glass"}));
    QCOMPARE(f.notifier.posted.size(), 1);
}

void TestPomodoroTimerService::counters_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("interruptions");
    QTest::addColumn<int>("apps");
    QTest::addColumn<int>("sites");
    QTest::newRow("app at 9 s") << "run 9; app" << 0 << 0 << 0;
    QTest::newRow("app at 10 s") << "run 10; app" << 0 << 1 << 0;
    QTest::newRow("site at 9 s, at 10 s") << "run 9; site; run 1; site" << 0 << 0 << 1;
    QTest::newRow("paused time excluded") << "run 5; pause; wait 30; resume; run 4; app; site" << 0 << 0 << 0;
    QTest::newRow("paused, then 10 s") << "run 5; pause; wait 30; resume; run 5; app; site" << 0 << 1 << 1;
    QTest::newRow("attempt while paused counts") << "run 12; pause; app" << 1 << 1 << 0;
    QTest::newRow("pause at 5, stop at 12") << "run 5; pause; wait 20; resume; run 7; stop" << 1 << 0 << 0;
    QTest::newRow("pause at 10") << "run 10; pause" << 1 << 0 << 0;
    QTest::newRow("stop at 9") << "run 9; stop" << 0 << 0 << 0;
    QTest::newRow("two pauses, then stop") << "run 10; pause; resume; run 5; pause; resume; stop" << 3 << 0 << 0;
    QTest::newRow("stop while paused") << "run 15; pause; stop" << 2 << 0 << 0;
    QTest::newRow("pause twice") << "run 15; pause; pause" << 1 << 0 << 0;
}

void TestPomodoroTimerService::counters()
{
    QFETCH(QString, script);
    QFETCH(int, interruptions);
    QFETCH(int, apps);
    QFETCH(int, sites);
    Fixture f;
    f.timer.startSession(nullptr, Phase::work, std::nullopt);
    play(f, script);
    QCOMPARE(f.timer.interruptionCount(), interruptions);
    QCOMPARE(f.timer.blockedAttemptsCount(), apps);
    QCOMPARE(f.timer.blockedSiteAttemptsCount(), sites);
}

void TestPomodoroTimerService::restartWhileRunning()
{
    Fixture f;
    TaskItem *first = f.newTask("first");
    TaskItem *second = f.newTask("second");
    f.timer.startSession(first, Phase::work, 600);
    play(f, "run 20; app; site; pause; resume; task; subtask; run 5");
    QCOMPARE(f.timer.blockedAttemptsCount(), 1);
    QCOMPARE(f.timer.interruptionCount(), 1);
    f.calls.clear();
    f.timer.startSession(second, Phase::work, 300);
    QCOMPARE(f.timer.state(), State::running);
    QCOMPARE(f.timer.activeTask(), second);
    QCOMPARE(f.timer.timeRemaining(), 300);
    QCOMPARE(f.timer.initialDuration(), 300);
    QCOMPARE(f.timer.interruptionCount(), 0);
    QCOMPARE(f.timer.blockedAttemptsCount(), 0);
    QCOMPARE(f.timer.blockedSiteAttemptsCount(), 0);
    QCOMPARE(f.timer.completedTasksCount(), 0);
    QCOMPARE(f.timer.completedSubtasksCount(), 0);
    QCOMPARE(f.calls, kStartGuards);
    QCOMPARE(f.clock.activeTimerCount(), 1); // one tick, not two
    f.runSeconds(3);
    QCOMPARE(f.timer.timeRemaining(), 297);
    // One subscription per event, not one per start.
    f.runSeconds(10);
    f.blocker.reportAttempt("Mail");
    QCOMPARE(f.timer.blockedAttemptsCount(), 1);
    QCOMPARE(f.sessions().size(), 0);
    QVERIFY(f.log.lines().isEmpty());
}

void TestPomodoroTimerService::selectedDurationFromCustomLength_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("customLength");
    QTest::addColumn<int>("selected");
    QTest::newRow("work 90 s") << int(Phase::work) << 90 << 1;
    QTest::newRow("work 59 s") << int(Phase::work) << 59 << 0;
    QTest::newRow("work 50 min") << int(Phase::work) << 3000 << 50;
    QTest::newRow("break 90 s") << int(Phase::breakTime) << 90 << 25;
    QTest::newRow("rearming 600 s") << int(Phase::rearming) << 600 << 25;
}

void TestPomodoroTimerService::selectedDurationFromCustomLength()
{
    QFETCH(int, phase);
    QFETCH(int, customLength);
    QFETCH(int, selected);
    Fixture f;
    f.timer.startSession(nullptr, Phase(phase), customLength);
    QCOMPARE(f.timer.selectedDuration(), selected);
    QCOMPARE(f.timer.timeRemaining(), customLength);
}

void TestPomodoroTimerService::guardOrderAndSounds()
{
    Fixture f;
    QSignalSpy interrupted(&f.timer, &PomodoroTimerService::sessionInterrupted);
    QSignalSpy stateChanges(&f.timer, &PomodoroTimerService::stateChanged);

    TaskItem *task = f.newTask("task");
    f.timer.startSession(task, Phase::work, 60);
    QCOMPARE(f.timer.activeTask(), task);
    QCOMPARE(f.calls, kStartGuards);
    QCOMPARE(f.sounds(), QStringList{"Ping"});

    f.calls.clear();
    f.runSeconds(12);
    f.timer.pauseSession();
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.sounds().last(), QStringLiteral("Blow"));
    QCOMPARE(interrupted.count(), 1);
    QCOMPARE(interrupted.last().first().toString(), QStringLiteral("pause"));
    QCOMPARE(f.clock.activeTimerCount(), 0);

    f.calls.clear();
    f.timer.resumeSession();
    QCOMPARE(f.calls, kResumeGuards);
    QCOMPARE(f.sounds().last(), QStringLiteral("Ping"));

    f.calls.clear();
    f.timer.stopSession();
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.sounds().last(), QStringLiteral("Bottle"));
    QCOMPARE(interrupted.last().first().toString(), QStringLiteral("stop"));
    QCOMPARE(f.timer.state(), State::idle);
    QCOMPARE(f.timer.timeRemaining(), 0);
    QVERIFY(!f.timer.sessionStartTime());
    QVERIFY(!f.timer.activeTask());
    QCOMPARE(f.timer.interruptionCount(), 2); // the pause and the stop, kept until the next start
    QCOMPARE(f.timer.phase(), Phase::work);
    QCOMPARE(f.timer.initialDuration(), 60);
    QCOMPARE(f.sessions().size(), 0); // a stop records nothing

    f.calls.clear();
    f.timer.startSession(task, Phase::work, 20);
    f.calls.clear();
    f.runSeconds(21);
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.timer.activeTask(), task); // kept for the summary
    QCOMPARE(f.sounds().last(), QStringLiteral("Glass"));
    QCOMPARE(interrupted.count(), 2); // completion sends nothing
    QCOMPARE(f.sessions().size(), 1);

    // The old state travels with each change.
    QList<State> olds;
    for (const QList<QVariant> &args : std::as_const(stateChanges))
        olds << args.first().value<State>();
    QCOMPARE(olds, (QList<State>{State::idle, State::running, State::paused, State::running, State::idle,
                                  State::running}));
}

void TestPomodoroTimerService::stopWhenNotRunning_data()
{
    QTest::addColumn<bool>("afterCompletion");
    QTest::newRow("idle") << false;
    QTest::newRow("completed") << true;
}

void TestPomodoroTimerService::stopWhenNotRunning()
{
    QFETCH(bool, afterCompletion);
    Fixture f;
    if (afterCompletion) {
        f.timer.startSession(nullptr, Phase::breakTime, 15);
        f.runSeconds(16);
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(f.sounds(), (QStringList{"Ping", "Hero"}));
    }
    f.player.clear();
    f.calls.clear();
    QSignalSpy interrupted(&f.timer, &PomodoroTimerService::sessionInterrupted);
    f.timer.stopSession();
    QCOMPARE(interrupted.count(), 1);
    QCOMPARE(interrupted.first().first().toString(), QStringLiteral("stop"));
    QCOMPARE(f.sounds(), QStringList{"Bottle"});
    QCOMPARE(f.timer.interruptionCount(), 0);
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.timer.state(), State::idle);
    // Pause and resume are ignored outside their states.
    f.timer.pauseSession();
    f.timer.resumeSession();
    QCOMPARE(f.timer.state(), State::idle);
    QCOMPARE(interrupted.count(), 1);
}

void TestPomodoroTimerService::breakStartsNoGuards()
{
    Fixture f;
    f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
    QVERIFY(f.calls.isEmpty());
    f.runSeconds(20);
    f.timer.pauseSession();
    QCOMPARE(f.calls, kStopGuards); // a pause stops them in every phase
    f.calls.clear();
    f.timer.resumeSession();
    QVERIFY(f.calls.isEmpty());
    f.runSeconds(300);
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.sounds(), (QStringList{"Ping", "Blow", "Ping", "Hero"}));
    QCOMPARE(f.sessions().size(), 0); // only work phases are recorded
    QVERIFY(f.log.linesStartingWith("PomodoroTimerService: Recording").isEmpty());
}

void TestPomodoroTimerService::notification_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QString>("titleKey");
    QTest::addColumn<QString>("bodyKey");
    QTest::newRow("work") << int(Phase::work) << "notif_work_complete_title" << "notif_work_complete_body";
    QTest::newRow("break") << int(Phase::breakTime) << "notif_break_complete_title" << "notif_break_complete_body";
    QTest::newRow("rearming") << int(Phase::rearming) << "notif_rearming_complete_title"
                              << "notif_rearming_complete_body";
}

void TestPomodoroTimerService::notification()
{
    QFETCH(int, phase);
    QFETCH(QString, titleKey);
    QFETCH(QString, bodyKey);
    Fixture f;
    f.env.preferences().setAppLanguage("en");
    f.timer.startSession(nullptr, Phase(phase), 30);
    f.runSeconds(31);
    QCOMPARE(f.notifier.posted.size(), 1);
    const QString title = vr::Localizer::instance().text(titleKey);
    QVERIFY(!title.isEmpty() && title != titleKey);
    QCOMPARE(f.notifier.posted.first().first, title);
    QCOMPARE(f.notifier.posted.first().second, vr::Localizer::instance().text(bodyKey));
    QVERIFY(f.log.lines().filter("Notification locale").isEmpty());

    // Without a notification server: the line instead, nothing posted.
    f.notifier.available = false;
    f.timer.startSession(nullptr, Phase(phase), 30);
    f.runSeconds(31);
    QCOMPARE(f.notifier.posted.size(), 1);
    QCOMPARE(f.log.lines().last(), kNoBundleLine);
}

void TestPomodoroTimerService::ticksPlayEverySecond()
{
    Fixture f;
    vr::test::RecordingAudioOutput output;
    vr::TickSoundService ticks(f.env.preferences(), output);
    f.timer.setTickSoundService(&ticks);
    f.timer.startSession(nullptr, Phase::rearming, 3);
    f.runSeconds(3);
    QCOMPARE(ticks.tickCount(), 3);
    f.runSeconds(1); // the completing tick plays no tick sound
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(ticks.tickCount(), 3);
    QCOMPARE(output.buffers.size(), size_t(3));
}

void TestPomodoroTimerService::score_data()
{
    QTest::addColumn<int>("legitimate");
    QTest::addColumn<int>("distracted");
    QTest::addColumn<QString>("events"); // after 10 s of running time
    QTest::addColumn<double>("live");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("storedText");
    QTest::newRow("mixed") << 1200 << 300 << "pause; resume; app; site; site; task; task; subtask" << 7.8 << 7.8
                           << "7.8";
    QTest::newRow("six interruptions")
        << 1500 << 0 << "pause; resume; pause; resume; pause; resume; pause; resume; pause; resume; pause; resume"
        << 7.0 << 7.0 << "7.0";
    QTest::newRow("twelve blocked apps")
        << 1500 << 0 << "app; app; app; app; app; app; app; app; app; app; app; app" << 0.0 << 0.0 << "0.0";
    QTest::newRow("four tasks") << 1500 << 0 << "task; task; task; task" << 10.0 << 10.0 << "10.0";
    QTest::newRow("9 tracked seconds, two tasks") << 9 << 0 << "task; task" << 0.0 << 2.0 << "2.0";
    QTest::newRow("nothing tracked") << 0 << 0 << "" << 0.0 << 0.0 << "0.0";
    QTest::newRow("10 tracked seconds, half") << 5 << 5 << "" << 5.0 << 5.0 << "5.0";
    QTest::newRow("all distracted, a subtask") << 0 << 600 << "subtask" << 0.3 << 0.3 << "0.3";
}

void TestPomodoroTimerService::score()
{
    QFETCH(int, legitimate);
    QFETCH(int, distracted);
    QFETCH(QString, events);
    QFETCH(double, live);
    QFETCH(double, stored);
    QFETCH(QString, storedText);
    Fixture f;
    f.timer.startSession(nullptr, Phase::work, 120);
    f.runSeconds(10);
    play(f, events);
    f.tracker.metrics = {legitimate, distracted};
    QVERIFY2(qAbs(f.timer.calculateCurrentScore() - live) < 1e-9,
             qPrintable(QString::number(f.timer.calculateCurrentScore(), 'g', 17)));
    f.runSeconds(200);
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.sessions().size(), 1);
    const vr::Session *s = f.sessions().first();
    QVERIFY(s->score());
    QVERIFY(qAbs(*s->score() - stored) < 1e-9);
    QCOMPARE(s->legitimateTimeSeconds(), legitimate);
    QCOMPARE(s->distractedTimeSeconds(), distracted);
    QCOMPARE(f.log.linesStartingWith("PomodoroTimerService: "),
             (QStringList{"PomodoroTimerService: Recording completed session - 2 min, Score: " + storedText,
                          "PomodoroTimerService: Session saved successfully with score " + storedText}));
}

void TestPomodoroTimerService::durationMinutes_data()
{
    QTest::addColumn<int>("runningSeconds");
    QTest::addColumn<int>("minutes"); // 0: not recorded
    QTest::newRow("9 s") << 9 << 0;
    QTest::newRow("10 s") << 10 << 1;
    QTest::newRow("60 s") << 60 << 1;
    QTest::newRow("61 s") << 61 << 2;
    QTest::newRow("1500 s") << 1500 << 25;
}

void TestPomodoroTimerService::durationMinutes()
{
    QFETCH(int, runningSeconds);
    QFETCH(int, minutes);
    Fixture f;
    f.timer.startSession(nullptr, Phase::work, runningSeconds);
    f.runSeconds(runningSeconds + 1);
    QCOMPARE(f.timer.state(), State::completed);
    if (minutes == 0) {
        QCOMPARE(f.sessions().size(), 0);
        QCOMPARE(f.log.lines().first(), QStringLiteral("PomodoroTimerService: Session too short (%1s), skipping recording")
                                            .arg(runningSeconds));
        return;
    }
    QCOMPARE(f.sessions().size(), 1);
    QCOMPARE(f.sessions().first()->durationMinutes(), minutes);
}

void TestPomodoroTimerService::recordedSessionFields()
{
    Fixture f;
    TaskItem *task = f.newTask("write");
    const QDateTime start = f.clock.now();
    f.timer.startSession(task, Phase::work, 60);
    play(f, "run 10; app; site; pause; wait 100; resume");
    f.tracker.metrics = {40, 20};
    f.calls.clear();
    f.tracker.recordsMetricsReads = true;
    f.runSeconds(51);
    QCOMPARE(f.timer.state(), State::completed);
    // The guards stop first, so the tracker has closed the open stretch before the
    // totals are read for the record.
    QCOMPARE(f.calls, kStopGuards + QStringList{"getCurrentMetrics"});
    QCOMPARE(f.sessions().size(), 1);
    const vr::Session *s = f.sessions().first();
    QCOMPARE(s->startTime(), start);
    QCOMPARE(s->durationMinutes(), 1);
    QCOMPARE(s->completed(), true);
    QCOMPARE(s->task(), task);
    QCOMPARE(s->interruptionCount(), 1);
    QCOMPARE(s->blockedAttemptsCount(), 1);
    QCOMPARE(s->blockedSiteAttemptsCount(), 1);
    QVERIFY(!s->id().isNull());
    QVERIFY(!f.store.context().hasChanges()); // saved
    // Read back from the file.
    const QUuid id = s->id();
    f.store.reopen();
    const vr::Session *back = f.store.context().find<vr::Session>(id);
    QVERIFY(back);
    QVERIFY(back->task());
    QCOMPARE(back->task()->title(), QStringLiteral("write"));
    QVERIFY(qAbs(*back->score() - (40.0 / 60.0 * 10 - 0.5 - 1.0 - 0.5)) < 1e-9);
}

void TestPomodoroTimerService::storedSessionsMadeWhileAWorkPhaseRuns_data()
{
    QTest::addColumn<int>("phase");
    QTest::newRow("work") << int(Phase::work);
    QTest::newRow("break") << int(Phase::breakTime);
    QTest::newRow("rearming") << int(Phase::rearming);
}

// A reopened store keeps its session records as rows until a reader wants them. A
// work phase will store one at its end: its start has them made, over later turns,
// so the turn that ends it does not make thousands at once; other phases store none.
void TestPomodoroTimerService::storedSessionsMadeWhileAWorkPhaseRuns()
{
    QFETCH(int, phase);
    Fixture f;
    TaskItem *task = f.newTask("write");
    for (int i = 0; i < 3; ++i)
        f.store.context().insert(new vr::Session(QUuid::createUuid(), f.clock.now().addDays(-i - 1), 25, true, task,
                                                 6.5, 0, 0, 0, 1500, 0));
    QVERIFY(f.store.context().save());
    f.store.reopen();
    f.timer.setModelContext(&f.store.context());
    QVERIFY(!f.store->sessionsLoaded());

    f.timer.startSession(nullptr, Phase(phase), 60);
    QVERIFY(!f.store->sessionsLoaded()); // not in the turn that starts the phase
    if (Phase(phase) != Phase::work) {
        QTest::qWait(100);
        QVERIFY(!f.store->sessionsLoaded());
        return;
    }
    QTRY_VERIFY(f.store->sessionsLoaded());
    f.runSeconds(61);
    QCOMPARE(f.timer.state(), State::completed);
    const QList<vr::Session *> all = f.sessions();
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.last()->startTime(), f.clock.now().addSecs(-61));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(all.at(i)->task()->title(), QStringLiteral("write"));
        QCOMPARE(all.at(i)->score(), std::optional(6.5));
    }
}

void TestPomodoroTimerService::noContext()
{
    Fixture f;
    f.timer.setModelContext(nullptr);
    f.timer.startSession(nullptr, Phase::work, 30);
    f.runSeconds(31);
    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.log.lines().first(),
             QStringLiteral("PomodoroTimerService: Error - modelContext is nil, cannot record session"));
    QCOMPARE(f.sounds().last(), QStringLiteral("Glass"));
    QCOMPARE(f.notifier.posted.size(), 1); // the completion carries on
}

void TestPomodoroTimerService::failedSave()
{
    vr::ModelContext::Options options;
    options.busyTimeoutMs = 50;
    Fixture f(options);
    // Another connection holds the write lock, so the commit fails.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "blocker");
        other.setDatabaseName(f.store.storePath());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec("BEGIN EXCLUSIVE"));

        f.timer.startSession(nullptr, Phase::work, 20);
        f.runSeconds(21);
        const QStringList lines = f.log.linesStartingWith("PomodoroTimerService: ");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("PomodoroTimerService: Recording completed session - 1 min, Score: 0.0"));
        QVERIFY2(lines.at(1).startsWith("PomodoroTimerService: Error saving session: ") &&
                     lines.at(1).size() > int(strlen("PomodoroTimerService: Error saving session: ")),
                 qPrintable(lines.at(1)));
        // The record stays in the context, pending.
        QCOMPARE(f.sessions().size(), 1);
        QVERIFY(f.store.context().hasChanges());
        QCOMPARE(f.sounds().last(), QStringLiteral("Glass"));
        q.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("blocker");
    QVERIFY(f.store.context().save());
}

void TestPomodoroTimerService::queueAddAndRemove()
{
    Fixture f;
    const QDateTime today = f.clock.startOfToday();
    const QDateTime tomorrow = today.addDays(1).addSecs(3600);
    TaskItem *a = f.newTask("a");
    TaskItem *b = f.newTask("b", TaskStatus::todo, tomorrow);
    TaskItem *c = f.newTask("c", TaskStatus::todo, today.addSecs(23 * 3600 + 59 * 60));
    QSignalSpy queueChanged(&f.timer, &PomodoroTimerService::taskQueueChanged);

    f.timer.addTaskToQueue(a);
    QCOMPARE(a->plannedDate(), std::optional(today));
    a->setPlannedDate(today.addSecs(3600));
    f.timer.addTaskToQueue(a); // already queued: nothing, not planned again
    QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{a});
    QCOMPARE(a->plannedDate(), std::optional(today.addSecs(3600)));
    f.timer.addTaskToQueue(b);
    QCOMPARE(b->plannedDate(), std::optional(today)); // queueing plans for today
    QCOMPARE(f.timer.taskQueue(), (QList<TaskItem *>{a, b}));
    QCOMPARE(queueChanged.count(), 2);

    b->setPlannedDate(tomorrow);
    f.timer.removeTaskFromQueue(b); // out of the queue, plan for another day kept
    QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{a});
    QCOMPARE(b->plannedDate(), std::optional(tomorrow));
    f.timer.removeTaskFromQueue(c); // not queued, planned late today: the plan goes
    QVERIFY(!c->plannedDate());
    QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{a});

    // Direct writes (reordering, clearing) do not unplan.
    f.timer.addTaskToQueue(c);
    f.timer.setTaskQueue({c, a});
    QCOMPARE(f.timer.taskQueue(), (QList<TaskItem *>{c, a}));
    f.timer.setTaskQueue({});
    QCOMPARE(c->plannedDate(), std::optional(today));
    QCOMPARE(a->plannedDate(), std::optional(today.addSecs(3600)));
}

// Plans are stored at midnight, so the day's two bounds are where a plan most often
// lies: the start of today is today, the start of tomorrow is not.
void TestPomodoroTimerService::removeUnplansOnlyToday_data()
{
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<bool>("unplanned");
    QTest::newRow("start of today") << 0 << true;
    QTest::newRow("start of tomorrow") << 1 << false;
}

void TestPomodoroTimerService::removeUnplansOnlyToday()
{
    QFETCH(int, daysFromToday);
    QFETCH(bool, unplanned);
    Fixture f;
    const QDateTime planned = f.clock.startOfToday().date().addDays(daysFromToday).startOfDay();
    TaskItem *task = f.newTask("t", TaskStatus::todo, planned);
    f.timer.addTaskToQueue(task);
    task->setPlannedDate(planned);
    f.timer.removeTaskFromQueue(task);
    QVERIFY(f.timer.taskQueue().isEmpty());
    QCOMPARE(task->plannedDate(), unplanned ? std::nullopt : std::optional(planned));
}

void TestPomodoroTimerService::allDoneEndsTheWorkPhase_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("running") << false;
    QTest::newRow("paused") << true;
}

void TestPomodoroTimerService::allDoneEndsTheWorkPhase()
{
    QFETCH(bool, paused);
    Fixture f;
    TaskItem *parent = f.newTask("parent");
    TaskItem *a = f.newTask("a");
    TaskItem *sub = f.newTask("sub");
    sub->setParentTask(parent); // queued without its parent
    f.timer.addTaskToQueue(a);
    f.timer.addTaskToQueue(sub);
    f.timer.startSession(a, Phase::work, 1500);
    f.runSeconds(65);
    if (paused)
        f.timer.pauseSession();
    f.calls.clear();

    a->setStatus(TaskStatus::done);
    f.timer.recordTaskCompletion(false);
    QCOMPARE(f.timer.state(), paused ? State::paused : State::running);
    sub->setStatusValue(QStringLiteral("done")); // only the exact text "Done" counts
    f.timer.recordTaskCompletion(true);
    QCOMPARE(f.timer.state(), paused ? State::paused : State::running);
    sub->setStatus(TaskStatus::done);
    f.timer.recordTaskCompletion(true);

    QCOMPARE(f.timer.state(), State::completed);
    QCOMPARE(f.timer.completedTasksCount(), 1);
    QCOMPARE(f.timer.completedSubtasksCount(), 2);
    QCOMPARE(f.calls, kStopGuards);
    QCOMPARE(f.sounds().last(), QStringLiteral("Glass"));
    QCOMPARE(f.notifier.posted.size(), 1);
    QCOMPARE(f.log.lines().first(), QStringLiteral("PomodoroTimerService: All tasks in queue completed. Ending session."));
    QCOMPARE(f.sessions().size(), 1);
    QCOMPARE(f.sessions().first()->durationMinutes(), 2); // 65 s of running time
    QCOMPARE(f.sessions().first()->task(), a);
    QCOMPARE(f.clock.activeTimerCount(), 0);
}

void TestPomodoroTimerService::tickOffCountsOnlyWhileRunningOrPaused()
{
    Fixture f;
    TaskItem *a = f.newTask("a", TaskStatus::done);
    f.timer.addTaskToQueue(a);
    f.timer.recordTaskCompletion(false); // idle: nothing at all
    QCOMPARE(f.timer.completedTasksCount(), 0);
    QCOMPARE(f.timer.state(), State::idle);

    f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
    f.timer.recordTaskCompletion(false);
    f.timer.recordTaskCompletion(true);
    QCOMPARE(f.timer.completedTasksCount(), 1);
    QCOMPARE(f.timer.completedSubtasksCount(), 1);
    QCOMPARE(f.timer.state(), State::running); // a break is not ended

    f.timer.setTaskQueue({});
    f.timer.startSession(nullptr, Phase::work, std::nullopt);
    f.timer.recordTaskCompletion(false);
    QCOMPARE(f.timer.completedTasksCount(), 1);
    QCOMPARE(f.timer.state(), State::running); // an empty queue never ends it

    f.timer.stopSession();
    f.timer.recordTaskCompletion(false);
    QCOMPARE(f.timer.completedTasksCount(), 1);
}

void TestPomodoroTimerService::deletedTasksLeaveAtOnce()
{
    Fixture f;
    TaskItem *a = f.newTask("a");
    TaskItem *b = f.newTask("b");
    TaskItem *sub = f.newTask("sub");
    sub->setParentTask(b);
    f.timer.addTaskToQueue(a);
    f.timer.addTaskToQueue(b);
    f.timer.addTaskToQueue(sub);
    f.timer.startSession(b, Phase::work, 30);
    QVERIFY(f.store.context().save());
    QSignalSpy active(&f.timer, &PomodoroTimerService::activeTaskChanged);

    f.store.context().deleteRecord(b); // takes its subtask with it
    QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{a});
    QVERIFY(!f.timer.activeTask());
    QCOMPARE(active.count(), 1);

    f.runSeconds(31);
    QCOMPARE(f.sessions().size(), 1);
    QVERIFY(!f.sessions().first()->task());
    QVERIFY(f.log.lines().contains("PomodoroTimerService: Session saved successfully with score 0.0"));
    QCoreApplication::processEvents(); // the deleted records are destroyed now
    QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{a});

    // A deleted record is refused outright.
    f.store.context().deleteRecord(a);
    QVERIFY(f.timer.taskQueue().isEmpty());
    f.timer.addTaskToQueue(a);
    f.timer.setActiveTask(a);
    QVERIFY(f.timer.taskQueue().isEmpty());
    QVERIFY(!f.timer.activeTask());
}

QTEST_GUILESS_MAIN(TestPomodoroTimerService)
#include "TestPomodoroTimerService.moc"
