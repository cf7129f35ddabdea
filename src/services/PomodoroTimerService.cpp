#include "services/PomodoroTimerService.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Session.h"
#include "core/TaskStatus.h"
#include "platform/Notifier.h"
#include "services/SessionGuards.h"
#include "services/SoundService.h"
#include "services/TickSoundService.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

const QString kLogPrefix = QStringLiteral("PomodoroTimerService: ");

void log(const QString &message)
{
    Log::line(kLogPrefix + message);
}

// The weights of the focus score, shared by the live and the stored score.
double penaltiesAndBonuses(int interruptions, int blockedApps, int blockedSites, int tasks, int subtasks)
{
    return -(0.5 * interruptions + 1.0 * blockedApps + 0.5 * blockedSites) + (1.0 * tasks + 0.3 * subtasks);
}

double clampScore(double raw)
{
    return std::max(std::min(raw, 10.0), 0.0);
}

} // namespace

QString PomodoroTimerService::rawValue(PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::work:
        return QStringLiteral("work");
    case PomodoroPhase::breakTime:
        return QStringLiteral("break_time");
    case PomodoroPhase::rearming:
        return QStringLiteral("rearming");
    }
    return {};
}

std::optional<PomodoroTimerService::PomodoroPhase> PomodoroTimerService::phaseFromRawValue(const QString &raw)
{
    for (PomodoroPhase p : {PomodoroPhase::work, PomodoroPhase::breakTime, PomodoroPhase::rearming})
        if (rawValue(p) == raw)
            return p;
    return std::nullopt;
}

QString PomodoroTimerService::formatScore(double score)
{
    QString text = QString::number(score, 'g', QLocale::FloatingPointShortest);
    bool plainInteger = !text.isEmpty();
    for (const QChar c : std::as_const(text))
        if (!(c.isDigit() || c == u'-'))
            plainInteger = false;
    if (plainInteger)
        text += QStringLiteral(".0");
    return text;
}

PomodoroTimerService::PomodoroTimerService(Clock &clock, SoundService &sounds, Notifier &notifier,
                                           ApplicationBlocker &blocker, UsageTracker &tracker,
                                           InactivityMonitor &monitor, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_sounds(sounds)
    , m_notifier(notifier)
    , m_blocker(blocker)
    , m_tracker(tracker)
    , m_monitor(monitor)
{
}

PomodoroTimerService::~PomodoroTimerService()
{
    // At quit a running phase is not recorded.
    cancelTick();
}

void PomodoroTimerService::setModelContext(ModelContext *context)
{
    m_modelContext = context;
    if (context)
        connect(context, &ModelContext::objectsAboutToBeDeleted, this, &PomodoroTimerService::dropDeleted,
                Qt::UniqueConnection);
}

void PomodoroTimerService::setTickSoundService(TickSoundService *service)
{
    m_tickSoundService = service;
}

QString PomodoroTimerService::timeRemainingString() const
{
    return QString::asprintf("%02d:%02d", m_timeRemaining / 60, m_timeRemaining % 60);
}

// --- published values -------------------------------------------------------------

void PomodoroTimerService::setState(TimerState state)
{
    if (m_state == state)
        return;
    const TimerState old = m_state;
    m_state = state;
    Q_EMIT stateChanged(old);
}

void PomodoroTimerService::setPhase(PomodoroPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void PomodoroTimerService::setTimeRemaining(int seconds)
{
    if (m_timeRemaining == seconds)
        return;
    m_timeRemaining = seconds;
    Q_EMIT timeRemainingChanged();
}

void PomodoroTimerService::setInitialDuration(int seconds)
{
    if (m_initialDuration == seconds)
        return;
    m_initialDuration = seconds;
    Q_EMIT initialDurationChanged();
}

void PomodoroTimerService::setCounter(int &member, int value, void (PomodoroTimerService::*signal)())
{
    if (member == value)
        return;
    member = value;
    Q_EMIT(this->*signal)();
}

void PomodoroTimerService::setActiveTask(TaskItem *task)
{
    // A record already deleted is never held.
    if (task && task->isDeleted())
        task = nullptr;
    if (m_activeTask == task)
        return;
    m_activeTask = task;
    watchDeletions(task);
    Q_EMIT activeTaskChanged();
}

QList<TaskItem *> PomodoroTimerService::taskQueue() const
{
    QList<TaskItem *> out;
    out.reserve(m_taskQueue.size());
    for (const QPointer<TaskItem> &t : m_taskQueue)
        if (t && !t->isDeleted())
            out.append(t.data());
    return out;
}

void PomodoroTimerService::setTaskQueue(const QList<TaskItem *> &queue)
{
    QList<QPointer<TaskItem>> next;
    next.reserve(queue.size());
    for (TaskItem *t : queue) {
        if (!t || t->isDeleted())
            continue;
        next.append(t);
        watchDeletions(t);
    }
    if (next == m_taskQueue)
        return;
    m_taskQueue = next;
    Q_EMIT taskQueueChanged();
}

void PomodoroTimerService::setSelectedDuration(int minutes)
{
    if (m_selectedDuration == minutes)
        return;
    m_selectedDuration = minutes;
    Q_EMIT selectedDurationChanged();
}

void PomodoroTimerService::setFloatingOffset(const QSizeF &offset)
{
    if (m_floatingOffset == offset)
        return;
    m_floatingOffset = offset;
    Q_EMIT floatingOffsetChanged();
}

// --- deleted tasks ----------------------------------------------------------------

void PomodoroTimerService::watchDeletions(TaskItem *task)
{
    if (task && task->context())
        connect(task->context(), &ModelContext::objectsAboutToBeDeleted, this, &PomodoroTimerService::dropDeleted,
                Qt::UniqueConnection);
}

// A queued or active task deleted elsewhere leaves at once: the queue never shows a
// deleted record and a session is never recorded against one.
void PomodoroTimerService::dropDeleted(const QList<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    if (m_activeTask && ids.contains(m_activeTask->id())) {
        m_activeTask = nullptr;
        Q_EMIT activeTaskChanged();
    }
    const qsizetype before = m_taskQueue.size();
    m_taskQueue.removeIf([&ids](const QPointer<TaskItem> &t) { return !t || ids.contains(t->id()); });
    if (m_taskQueue.size() != before)
        Q_EMIT taskQueueChanged();
}

// --- the tick -----------------------------------------------------------------------

void PomodoroTimerService::startTick()
{
    cancelTick();
    m_timer = m_clock.createTimer();
    m_timer->setSingleShot(false);
    // The once-a-second timers of a running phase (this tick, the idle and browser
    // polls) wake the process together.
    m_timer->setAligned(true);
    connect(m_timer.get(), &Timer::timeout, this, &PomodoroTimerService::tick);
    m_timer->start(1000);
}

void PomodoroTimerService::cancelTick()
{
    if (!m_timer)
        return;
    m_timer->stop();
    disconnect(m_timer.get(), nullptr, this, nullptr);
    // The tick may be cancelled from within its own timeout (completion at zero).
    m_timer.release()->deleteLater();
}

void PomodoroTimerService::tick()
{
    if (m_timeRemaining >= 1) {
        setTimeRemaining(m_timeRemaining - 1);
        if (m_tickSoundService)
            m_tickSoundService->playTick();
    } else {
        completeSession();
    }
}

void PomodoroTimerService::stopGuards()
{
    m_blocker.stopBlocking();
    m_tracker.stopTracking();
    m_monitor.stopMonitoring();
}

// --- operations ---------------------------------------------------------------------

void PomodoroTimerService::startSession(TaskItem *task, PomodoroPhase phase, std::optional<int> customDuration)
{
    setActiveTask(task);
    setPhase(phase);

    int duration = 0;
    if (customDuration) {
        duration = *customDuration;
        if (phase == PomodoroPhase::work)
            setSelectedDuration(*customDuration / 60);
    } else {
        switch (phase) {
        case PomodoroPhase::work:
            duration = m_selectedDuration * 60;
            break;
        case PomodoroPhase::breakTime:
            duration = breakDuration;
            break;
        case PomodoroPhase::rearming:
            duration = rearmingDuration;
            break;
        }
    }
    setInitialDuration(duration);
    setTimeRemaining(duration);
    m_sessionStartTime = m_clock.now();
    // The record stored at the phase's end joins the stored ones: they become objects
    // now, a slice per turn, rather than all at once in the turn that ends the phase.
    if (phase == PomodoroPhase::work && m_modelContext)
        m_modelContext->adoptSessionsWhenRead();

    setCounter(m_interruptionCount, 0, &PomodoroTimerService::interruptionCountChanged);
    setCounter(m_blockedAttemptsCount, 0, &PomodoroTimerService::blockedAttemptsCountChanged);
    setCounter(m_blockedSiteAttemptsCount, 0, &PomodoroTimerService::blockedSiteAttemptsCountChanged);
    setCounter(m_completedTasksCount, 0, &PomodoroTimerService::completedTasksCountChanged);
    setCounter(m_completedSubtasksCount, 0, &PomodoroTimerService::completedSubtasksCountChanged);

    setState(TimerState::running);

    disconnect(m_appAttemptSubscription);
    disconnect(m_siteAttemptSubscription);
    // Counted within the sender's call, once the phase has run for the grace period.
    m_appAttemptSubscription = connect(
        &m_blocker, &ApplicationBlocker::blockedAppAttempt, this,
        [this](const QString &) {
            if (pastGracePeriod())
                setCounter(m_blockedAttemptsCount, m_blockedAttemptsCount + 1,
                           &PomodoroTimerService::blockedAttemptsCountChanged);
        },
        Qt::DirectConnection);
    m_siteAttemptSubscription = connect(
        &m_tracker, &UsageTracker::blockedSiteAttempt, this,
        [this](const QString &) {
            if (pastGracePeriod())
                setCounter(m_blockedSiteAttemptsCount, m_blockedSiteAttemptsCount + 1,
                           &PomodoroTimerService::blockedSiteAttemptsCountChanged);
        },
        Qt::DirectConnection);

    startTick();

    if (phase == PomodoroPhase::work) {
        m_blocker.startBlocking();
        m_tracker.startTracking();
        m_monitor.startMonitoring();
    }
    m_sounds.play(SoundService::Effect::start(), 1.0);
}

void PomodoroTimerService::pauseSession()
{
    if (m_state != TimerState::running)
        return;
    setState(TimerState::paused);
    if (pastGracePeriod())
        setCounter(m_interruptionCount, m_interruptionCount + 1, &PomodoroTimerService::interruptionCountChanged);
    cancelTick();
    stopGuards();
    Q_EMIT sessionInterrupted(QStringLiteral("pause"));
    m_sounds.play(SoundService::Effect::pause(), 1.0);
}

void PomodoroTimerService::resumeSession()
{
    if (m_state != TimerState::paused)
        return;
    setState(TimerState::running);
    startTick();
    if (m_phase == PomodoroPhase::work) {
        m_blocker.startBlocking();
        // Tracks again while keeping the totals gathered before the pause, so the
        // stored score covers the whole phase.
        m_tracker.resumeTracking();
        m_monitor.startMonitoring();
    }
    m_sounds.play(SoundService::Effect::resume(), 1.0);
}

void PomodoroTimerService::stopSession()
{
    cancelTick();
    if ((m_state == TimerState::running || m_state == TimerState::paused) && pastGracePeriod())
        setCounter(m_interruptionCount, m_interruptionCount + 1, &PomodoroTimerService::interruptionCountChanged);
    setState(TimerState::idle);
    setTimeRemaining(0);
    setActiveTask(nullptr);
    m_sessionStartTime.reset();
    stopGuards();
    Q_EMIT sessionInterrupted(QStringLiteral("stop"));
    m_sounds.play(SoundService::Effect::stop(), 1.0);
}

void PomodoroTimerService::completeSession()
{
    cancelTick();
    setState(TimerState::completed);
    stopGuards();
    const bool isWork = m_phase == PomodoroPhase::work;
    if (isWork)
        recordCompletedSession();
    m_sounds.play(SoundService::Effect::phaseComplete(isWork), 1.0);

    if (!m_notifier.isServerAvailable()) {
        log(QStringLiteral("Notification locale ignorée car l'application n'est pas exécutée depuis un bundle .app "
                           "valide (ex: exécution directe depuis Xcode dans DerivedData)"));
        return;
    }
    QString title;
    QString body;
    switch (m_phase) {
    case PomodoroPhase::work:
        title = localized(QStringLiteral("notif_work_complete_title"));
        body = localized(QStringLiteral("notif_work_complete_body"));
        break;
    case PomodoroPhase::breakTime:
        title = localized(QStringLiteral("notif_break_complete_title"));
        body = localized(QStringLiteral("notif_break_complete_body"));
        break;
    case PomodoroPhase::rearming:
        title = localized(QStringLiteral("notif_rearming_complete_title"));
        body = localized(QStringLiteral("notif_rearming_complete_body"));
        break;
    }
    m_notifier.notify(title, body);
}

// --- the task queue -------------------------------------------------------------------

void PomodoroTimerService::addTaskToQueue(TaskItem *task)
{
    if (!task || task->isDeleted())
        return;
    for (const QPointer<TaskItem> &t : std::as_const(m_taskQueue))
        if (t && t->id() == task->id())
            return;
    m_taskQueue.append(task);
    watchDeletions(task);
    Q_EMIT taskQueueChanged();
    task->setPlannedDate(m_clock.startOfToday());
}

void PomodoroTimerService::removeTaskFromQueue(TaskItem *task)
{
    if (!task)
        return;
    const QUuid id = task->id();
    const qsizetype before = m_taskQueue.size();
    m_taskQueue.removeIf([&id](const QPointer<TaskItem> &t) { return !t || t->id() == id; });
    if (m_taskQueue.size() != before)
        Q_EMIT taskQueueChanged();
    if (task->isDeleted())
        return;
    const std::optional<QDateTime> planned = task->plannedDate();
    if (planned) {
        const QDateTime startOfToday = m_clock.startOfToday();
        const QDateTime startOfTomorrow = startOfToday.date().addDays(1).startOfDay();
        if (*planned >= startOfToday && *planned < startOfTomorrow)
            task->setPlannedDate(std::nullopt);
    }
}

void PomodoroTimerService::recordTaskCompletion(bool isSubtask)
{
    if (m_state != TimerState::running && m_state != TimerState::paused)
        return;
    if (isSubtask)
        setCounter(m_completedSubtasksCount, m_completedSubtasksCount + 1,
                   &PomodoroTimerService::completedSubtasksCountChanged);
    else
        setCounter(m_completedTasksCount, m_completedTasksCount + 1, &PomodoroTimerService::completedTasksCountChanged);
    if (m_phase != PomodoroPhase::work)
        return;
    const QList<TaskItem *> queue = taskQueue();
    if (queue.isEmpty())
        return;
    const QString done = vr::rawValue(TaskStatus::done);
    const bool allDone = std::all_of(queue.begin(), queue.end(),
                                     [&done](const TaskItem *t) { return t->statusValue() == done; });
    if (!allDone)
        return;
    log(QStringLiteral("All tasks in queue completed. Ending session."));
    completeSession();
}

// --- score and recording -------------------------------------------------------------

double PomodoroTimerService::calculateCurrentScore() const
{
    const UsageMetrics metrics = m_tracker.getCurrentMetrics();
    const qint64 total = metrics.legitimate + metrics.distracted;
    if (total < 10)
        return 0.0;
    const double raw = double(metrics.legitimate) / double(total) * 10.0
        + penaltiesAndBonuses(m_interruptionCount, m_blockedAttemptsCount, m_blockedSiteAttemptsCount,
                              m_completedTasksCount, m_completedSubtasksCount);
    return clampScore(raw);
}

void PomodoroTimerService::recordCompletedSession()
{
    if (!m_modelContext) {
        log(QStringLiteral("Error - modelContext is nil, cannot record session"));
        return;
    }
    const int r = runningTime();
    if (r < gracePeriodThreshold) {
        log(QStringLiteral("Session too short (") + QString::number(r) + QStringLiteral("s), skipping recording"));
        return;
    }
    const qint64 durationMinutes = (qint64(r) + 59) / 60;

    const UsageMetrics metrics = m_tracker.getCurrentMetrics();
    const qint64 total = metrics.legitimate + metrics.distracted;
    const double base = total >= 10 ? double(metrics.legitimate) / double(total) * 10.0 : 0.0;
    const double score = clampScore(base
                                    + penaltiesAndBonuses(m_interruptionCount, m_blockedAttemptsCount,
                                                          m_blockedSiteAttemptsCount, m_completedTasksCount,
                                                          m_completedSubtasksCount));
    log(QStringLiteral("Recording completed session - ") + QString::number(durationMinutes)
        + QStringLiteral(" min, Score: ") + formatScore(score));

    const QDateTime startTime = m_sessionStartTime ? *m_sessionStartTime : m_clock.now().addSecs(-r);
    auto *session = new Session(QUuid::createUuid(), startTime, durationMinutes, true, nullptr, score,
                                m_interruptionCount, m_blockedAttemptsCount, m_blockedSiteAttemptsCount,
                                metrics.legitimate, metrics.distracted);
    if (!m_modelContext->insert(session)) {
        delete session;
        log(QStringLiteral("Error saving session: the record could not be added to the store"));
        return;
    }
    // Linked once inserted; the active task is never a deleted record (see dropDeleted).
    if (m_activeTask)
        session->setTask(m_activeTask);
    if (!m_modelContext->save()) {
        log(QStringLiteral("Error saving session: ") + m_modelContext->lastSaveError());
        return;
    }
    log(QStringLiteral("Session saved successfully with score ") + formatScore(score));
}

} // namespace vr
