#pragma once

#include "core/ModelContext.h"
#include "core/TaskItem.h"
#include "services/TickSoundService.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUuid>

#include <memory>
#include <optional>

namespace vr {

class ApplicationBlocker;
class Clock;
class InactivityMonitor;
class Notifier;
class SoundService;
class Timer;
class UsageTracker;

// The hub of a focus session: one phase at a time (work, break, rearming) counted
// down second by second. While a work phase runs it switches on the three guards
// (application blocking, usage tracking, inactivity monitoring), counts pauses, stops
// and blocked attempts once the phase has run for the grace period, and when a work
// phase completes it records the session with its focus score. It also keeps the
// session's task queue and active task, and the floating mini timer's drag offset.
//
// One instance for the whole run, on the main thread. The application hands it the
// store's context and the tick-sound service once the main window shows.
class PomodoroTimerService final : public QObject
{
    Q_OBJECT
public:
    enum class TimerState { idle, running, paused, completed };
    Q_ENUM(TimerState)
    enum class PomodoroPhase { work, breakTime, rearming };
    Q_ENUM(PomodoroPhase)

private:
    Q_PROPERTY(TimerState state READ state NOTIFY stateChanged)
    Q_PROPERTY(PomodoroPhase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int timeRemaining READ timeRemaining NOTIFY timeRemainingChanged)
    Q_PROPERTY(vr::TaskItem *activeTask READ activeTask WRITE setActiveTask NOTIFY activeTaskChanged)
    Q_PROPERTY(QList<vr::TaskItem *> taskQueue READ taskQueue WRITE setTaskQueue NOTIFY taskQueueChanged)
    Q_PROPERTY(int selectedDuration READ selectedDuration WRITE setSelectedDuration NOTIFY selectedDurationChanged)
    Q_PROPERTY(QSizeF floatingOffset READ floatingOffset WRITE setFloatingOffset NOTIFY floatingOffsetChanged)
    Q_PROPERTY(int interruptionCount READ interruptionCount NOTIFY interruptionCountChanged)
    Q_PROPERTY(int blockedAttemptsCount READ blockedAttemptsCount NOTIFY blockedAttemptsCountChanged)
    Q_PROPERTY(int blockedSiteAttemptsCount READ blockedSiteAttemptsCount NOTIFY blockedSiteAttemptsCountChanged)
    Q_PROPERTY(int completedTasksCount READ completedTasksCount NOTIFY completedTasksCountChanged)
    Q_PROPERTY(int completedSubtasksCount READ completedSubtasksCount NOTIFY completedSubtasksCountChanged)
    Q_PROPERTY(int initialDuration READ initialDuration NOTIFY initialDurationChanged)
    Q_PROPERTY(QString timeRemainingString READ timeRemainingString NOTIFY timeRemainingChanged)

public:
    // Running time of a phase below which pauses, stops and blocked attempts are not counted.
    static constexpr int gracePeriodThreshold = 10;
    static constexpr int breakDuration = 300;
    static constexpr int rearmingDuration = 120;

    // "work", "break_time", "rearming".
    static QString rawValue(PomodoroPhase phase);
    // Exactly the three raw values; none for any other text.
    static std::optional<PomodoroPhase> phaseFromRawValue(const QString &raw);

    PomodoroTimerService(Clock &clock, SoundService &sounds, Notifier &notifier, ApplicationBlocker &blocker,
                         UsageTracker &tracker, InactivityMonitor &monitor, QObject *parent = nullptr);
    ~PomodoroTimerService() override;

    // Set by the application.
    ModelContext *modelContext() const { return m_modelContext; }
    void setModelContext(ModelContext *context);
    TickSoundService *tickSoundService() const { return m_tickSoundService; }
    void setTickSoundService(TickSoundService *service);

    TimerState state() const { return m_state; }
    PomodoroPhase phase() const { return m_phase; }
    int timeRemaining() const { return m_timeRemaining; }
    // "%02d:%02d" of the minutes and seconds left (6000 gives 100:00).
    QString timeRemainingString() const;

    TaskItem *activeTask() const { return m_activeTask; }
    void setActiveTask(TaskItem *task);
    // In display order. Screens reorder it and remove entries directly.
    QList<TaskItem *> taskQueue() const;
    void setTaskQueue(const QList<TaskItem *> &queue);

    // Minutes of a work phase.
    int selectedDuration() const { return m_selectedDuration; }
    void setSelectedDuration(int minutes);
    QSizeF floatingOffset() const { return m_floatingOffset; }
    void setFloatingOffset(const QSizeF &offset);

    int interruptionCount() const { return m_interruptionCount; }
    int blockedAttemptsCount() const { return m_blockedAttemptsCount; }
    int blockedSiteAttemptsCount() const { return m_blockedSiteAttemptsCount; }
    int completedTasksCount() const { return m_completedTasksCount; }
    int completedSubtasksCount() const { return m_completedSubtasksCount; }
    int initialDuration() const { return m_initialDuration; }
    std::optional<QDateTime> sessionStartTime() const { return m_sessionStartTime; }

    // Starts a phase from any state; customDuration is its length in seconds.
    void startSession(TaskItem *task, PomodoroPhase phase, std::optional<int> customDuration = std::nullopt);
    void pauseSession();
    void resumeSession();
    void stopSession();

    // Appends the task once and plans it for today.
    void addTaskToQueue(TaskItem *task);
    // Takes the task out and unplans it when it was planned for today.
    void removeTaskFromQueue(TaskItem *task);
    // A task (or subtask) was ticked off; ends a work phase once every queued task is done.
    void recordTaskCompletion(bool isSubtask);

    // The live focus score, 0 to 10; reads only.
    double calculateCurrentScore() const;

    // How the log lines write a score: the shortest text that reads back as the same
    // number, with at least one decimal (7.5, 10.0, 0.0).
    static QString formatScore(double score);

Q_SIGNALS:
    void stateChanged(vr::PomodoroTimerService::TimerState oldState);
    void phaseChanged();
    void timeRemainingChanged();
    void activeTaskChanged();
    void taskQueueChanged();
    void selectedDurationChanged();
    void floatingOffsetChanged();
    void interruptionCountChanged();
    void blockedAttemptsCountChanged();
    void blockedSiteAttemptsCountChanged();
    void completedTasksCountChanged();
    void completedSubtasksCountChanged();
    void initialDurationChanged();
    // "pause" or "stop" (a stop also while idle or completed), sent within the call.
    // Observers meant to react on a later turn (the coach) connect with a queued
    // connection.
    void sessionInterrupted(const QString &kind);

private:
    void tick();
    void completeSession();
    void recordCompletedSession();

    int runningTime() const { return m_initialDuration - m_timeRemaining; }
    bool pastGracePeriod() const { return runningTime() >= gracePeriodThreshold; }
    void startTick();
    void cancelTick();
    void stopGuards();
    void watchDeletions(TaskItem *task);
    void dropDeleted(const QList<QUuid> &ids);

    void setState(TimerState state);
    void setPhase(PomodoroPhase phase);
    void setTimeRemaining(int seconds);
    void setInitialDuration(int seconds);
    void setCounter(int &member, int value, void (PomodoroTimerService::*signal)());

    Clock &m_clock;
    SoundService &m_sounds;
    Notifier &m_notifier;
    ApplicationBlocker &m_blocker;
    UsageTracker &m_tracker;
    InactivityMonitor &m_monitor;

    TimerState m_state = TimerState::idle;
    PomodoroPhase m_phase = PomodoroPhase::work;
    int m_timeRemaining = 0;
    QPointer<TaskItem> m_activeTask;
    QList<QPointer<TaskItem>> m_taskQueue;
    int m_selectedDuration = 25;
    QSizeF m_floatingOffset{0, 0};
    QPointer<TickSoundService> m_tickSoundService;
    int m_interruptionCount = 0;
    int m_blockedAttemptsCount = 0;
    int m_blockedSiteAttemptsCount = 0;
    int m_completedTasksCount = 0;
    int m_completedSubtasksCount = 0;
    // The two event subscriptions of the current phase.
    QMetaObject::Connection m_appAttemptSubscription;
    QMetaObject::Connection m_siteAttemptSubscription;
    std::unique_ptr<Timer> m_timer;
    int m_initialDuration = 0;
    std::optional<QDateTime> m_sessionStartTime;
    QPointer<ModelContext> m_modelContext;
};

} // namespace vr
