#include "core/Session.h"

#include "core/TaskItem.h"

#include <cmath>

namespace vr {

namespace {
std::optional<double> finiteOrNone(std::optional<double> v)
{
    // NaN cannot be stored (SQLite turns it into NULL) and compares unequal to
    // itself; a score that is not a number is no score.
    if (v && !std::isfinite(*v))
        return std::nullopt;
    return v;
}
} // namespace

Session::Session(const QUuid &id, const QDateTime &startTime, qint64 durationMinutes, bool completed, TaskItem *task,
                 std::optional<double> score, qint64 interruptionCount, qint64 blockedAttemptsCount,
                 qint64 blockedSiteAttemptsCount, qint64 legitimateTimeSeconds, qint64 distractedTimeSeconds)
    : PersistentModel(id)
    , m_startTime(startTime)
    , m_durationMinutes(durationMinutes)
    , m_completed(completed)
    , m_score(finiteOrNone(score))
    , m_interruptionCount(interruptionCount)
    , m_blockedAttemptsCount(blockedAttemptsCount)
    , m_blockedSiteAttemptsCount(blockedSiteAttemptsCount)
    , m_legitimateTimeSeconds(legitimateTimeSeconds)
    , m_distractedTimeSeconds(distractedTimeSeconds)
{
    setTask(task);
}

Session::~Session()
{
    detachQuietly();
}

#define VR_SESSION_SETTER(name, member, type, field)                                                            \
    void Session::name(type value)                                                                              \
    {                                                                                                           \
        if (member == value)                                                                                    \
            return;                                                                                             \
        member = value;                                                                                         \
        touch(field);                                                                                           \
    }

VR_SESSION_SETTER(setStartTime, m_startTime, const QDateTime &, startTimeField)
VR_SESSION_SETTER(setDurationMinutes, m_durationMinutes, qint64, durationMinutesField)
VR_SESSION_SETTER(setCompleted, m_completed, bool, completedField)
VR_SESSION_SETTER(setInterruptionCount, m_interruptionCount, qint64, interruptionCountField)
VR_SESSION_SETTER(setBlockedAttemptsCount, m_blockedAttemptsCount, qint64, blockedAttemptsCountField)
VR_SESSION_SETTER(setBlockedSiteAttemptsCount, m_blockedSiteAttemptsCount, qint64, blockedSiteAttemptsCountField)
VR_SESSION_SETTER(setLegitimateTimeSeconds, m_legitimateTimeSeconds, qint64, legitimateTimeSecondsField)
VR_SESSION_SETTER(setDistractedTimeSeconds, m_distractedTimeSeconds, qint64, distractedTimeSecondsField)
#undef VR_SESSION_SETTER

void Session::setScore(std::optional<double> score)
{
    score = finiteOrNone(score);
    if (m_score == score)
        return;
    m_score = score;
    touch(scoreField);
}

bool Session::setTask(TaskItem *task)
{
    return linkToParent(this, m_task, task, &TaskItem::m_sessions, taskField);
}

void Session::detachQuietly()
{
    if (m_task)
        m_task->m_sessions.removeOne(this);
    m_task = nullptr;
}

void Session::detachForDeletion()
{
    if (m_task) {
        m_task->m_sessions.removeOne(this);
        m_task->listChanged();
        m_task = nullptr;
    }
}

QList<PersistentModel *> Session::linkedRecords() const
{
    if (m_task)
        return {m_task};
    return {};
}

} // namespace vr
