#pragma once

#include "core/PersistentModel.h"

#include <QDateTime>

#include <optional>

namespace vr {

class TaskItem;

// The record of one completed work phase of the focus-session timer. It goes with
// its task when the task is deleted; a record without a task stays.
class Session final : public PersistentModel
{
    Q_OBJECT
public:
    static constexpr ModelKind staticKind = ModelKind::session;

    Session(const QUuid &id, const QDateTime &startTime, qint64 durationMinutes, bool completed, TaskItem *task,
            std::optional<double> score, qint64 interruptionCount, qint64 blockedAttemptsCount,
            qint64 blockedSiteAttemptsCount, qint64 legitimateTimeSeconds, qint64 distractedTimeSeconds);
    ~Session() override;

    ModelKind kind() const override { return staticKind; }
    // The stored fields, in the order the store keeps them.
    enum Field : int {
        idField,
        startTimeField,
        durationMinutesField,
        completedField,
        taskField,
        scoreField,
        interruptionCountField,
        blockedAttemptsCountField,
        blockedSiteAttemptsCountField,
        legitimateTimeSecondsField,
        distractedTimeSecondsField,
        fieldCount
    };

    QDateTime startTime() const { return m_startTime; }
    void setStartTime(const QDateTime &startTime);
    qint64 durationMinutes() const { return m_durationMinutes; }
    void setDurationMinutes(qint64 minutes);
    bool completed() const { return m_completed; }
    void setCompleted(bool completed);
    // None when no score was given (never read back as 0).
    std::optional<double> score() const { return m_score; }
    void setScore(std::optional<double> score);
    qint64 interruptionCount() const { return m_interruptionCount; }
    void setInterruptionCount(qint64 count);
    qint64 blockedAttemptsCount() const { return m_blockedAttemptsCount; }
    void setBlockedAttemptsCount(qint64 count);
    qint64 blockedSiteAttemptsCount() const { return m_blockedSiteAttemptsCount; }
    void setBlockedSiteAttemptsCount(qint64 count);
    qint64 legitimateTimeSeconds() const { return m_legitimateTimeSeconds; }
    void setLegitimateTimeSeconds(qint64 seconds);
    qint64 distractedTimeSeconds() const { return m_distractedTimeSeconds; }
    void setDistractedTimeSeconds(qint64 seconds);

    TaskItem *task() const { return m_task; }
    // Keeps the task's sessions list in step; false for a deleted task or one of
    // another context.
    bool setTask(TaskItem *task);

protected:
    void detachQuietly() override;
    void detachForDeletion() override;
    QList<PersistentModel *> cascadeTargets() const override { return {}; }
    QList<PersistentModel *> linkedRecords() const override;

private:
    friend class TaskItem;
    QDateTime m_startTime;
    qint64 m_durationMinutes = 0;
    bool m_completed = false;
    TaskItem *m_task = nullptr;
    std::optional<double> m_score;
    qint64 m_interruptionCount = 0;
    qint64 m_blockedAttemptsCount = 0;
    qint64 m_blockedSiteAttemptsCount = 0;
    qint64 m_legitimateTimeSeconds = 0;
    qint64 m_distractedTimeSeconds = 0;
};

} // namespace vr
