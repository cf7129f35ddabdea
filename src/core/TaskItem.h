#pragma once

#include "core/PersistentModel.h"
#include "core/TaskPriority.h"
#include "core/TaskStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vr {

class Clock;
class Project;
class ProjectPhase;
class Session;
class TaskResource;

// One task of the planner, or one subtask (a task with a parent task). Deleting a
// task deletes its subtasks at every depth, its session records and its attached
// files; its project, phase and parent only lose it from their lists.
class TaskItem final : public PersistentModel
{
    Q_OBJECT
public:
    static constexpr ModelKind staticKind = ModelKind::taskItem;

    TaskItem(const QUuid &id, const QString &title, const QString &taskDescription, TaskStatus status,
             TaskPriority priority, const std::optional<QDateTime> &dueDate,
             const std::optional<QDateTime> &plannedDate, const QDateTime &createdAt,
             Project *project = nullptr, ProjectPhase *phase = nullptr);
    ~TaskItem() override;

    ModelKind kind() const override { return staticKind; }
    // The stored fields, in the order the store keeps them.
    enum Field : int {
        idField,
        titleField,
        taskDescriptionField,
        statusValueField,
        priorityValueField,
        dueDateField,
        createdAtField,
        plannedDateField,
        projectField,
        phaseField,
        parentTaskField,
        fieldCount
    };

    // Stored fields.
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString taskDescription() const { return m_taskDescription; }
    void setTaskDescription(const QString &description);
    QString statusValue() const { return m_statusValue; }
    // The raw text as is, without propagation (use setStatus to change a status).
    void setStatusValue(const QString &statusValue);
    qint64 priorityValue() const { return m_priorityValue; }
    void setPriorityValue(qint64 priorityValue);
    std::optional<QDateTime> dueDate() const { return m_dueDate; }
    void setDueDate(const std::optional<QDateTime> &dueDate);
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &createdAt);
    std::optional<QDateTime> plannedDate() const { return m_plannedDate; }
    void setPlannedDate(const std::optional<QDateTime> &plannedDate);

    // Relationships. Each setter keeps the other side's list in step and returns
    // false, changing nothing, for a deleted record or one of another context.
    Project *project() const { return m_project; }
    bool setProject(Project *project);
    ProjectPhase *phase() const { return m_phase; }
    bool setPhase(ProjectPhase *phase);
    TaskItem *parentTask() const { return m_parentTask; }
    // Also refuses a parent that would make a cycle (the task itself or one of its
    // own subtasks at any depth).
    bool setParentTask(TaskItem *parent);
    QList<TaskItem *> subtasks() const { return m_subtasks; }
    // The stored ones included, made objects first if they are not yet.
    QList<Session *> sessions() const;
    QList<TaskResource *> resources() const { return m_resources; }

    // The status read from statusValue; any text other than the three raw texts is todo.
    TaskStatus status() const;
    // Stores the new status. Done marks the whole subtree below done; leaving done
    // sets every direct subtask to todo through this same setter (a subtask that
    // was done passes it on to its own). The parent is never changed. Saves nothing.
    void setStatus(TaskStatus status);
    // setStatus only when the status read now differs, so choosing the status a task
    // already has leaves its subtasks as they are. True when it changed.
    bool changeStatus(TaskStatus status);

    // priorityValue read as a priority; a number outside 0 to 2 reads as medium.
    TaskPriority priority() const;
    // The text of "low", "medium" or "high".
    QString priorityLabel() const;

    // Over the direct subtasks only.
    int completedSubtasksCount() const;
    double subtasksProgress() const;

    // "today", "tomorrow", else day, abbreviated month and year in the app locale;
    // none without a date. The clock is the record's (see PersistentModel::clock).
    std::optional<QString> formattedPlannedDate() const { return formattedPlannedDate(clock()); }
    std::optional<QString> formattedDueDate() const { return formattedDueDate(clock()); }
    std::optional<QString> formattedPlannedDate(const Clock &clock) const;
    std::optional<QString> formattedDueDate(const Clock &clock) const;

    // Not done, and the day of the date starts before today.
    bool isOverdue() const { return isOverdue(clock()); }
    bool isPlannedLate() const { return isPlannedLate(clock()); }
    bool isOverdue(const Clock &clock) const;
    bool isPlannedLate(const Clock &clock) const;
    // The same against a start of today worked out once: counting over many tasks,
    // working it out again for each costs more than the rest of the test.
    bool isOverdue(const QDateTime &startOfToday) const;
    bool isPlannedLate(const QDateTime &startOfToday) const;
    // How many of the tasks are overdue or planned late, each counted once (null
    // entries are skipped).
    static int lateCount(const QList<TaskItem *> &tasks, const Clock &clock);

    // The text rule of formattedDueDate for any date.
    static std::optional<QString> formattedDate(const std::optional<QDateTime> &date, const Clock &clock);

protected:
    void detachQuietly() override;
    void detachForDeletion() override;
    QList<PersistentModel *> cascadeTargets() const override;
    QList<PersistentModel *> linkedRecords() const override;

private:
    friend class Project;
    friend class ProjectPhase;
    friend class Session;
    friend class TaskResource;
    // date falls on a day before today (the local date of today's start), task not done.
    bool isLate(const std::optional<QDateTime> &date, const QDate &today) const;

    QString m_title;
    QString m_taskDescription;
    QString m_statusValue;
    qint64 m_priorityValue = 0;
    std::optional<QDateTime> m_dueDate;
    QDateTime m_createdAt;
    std::optional<QDateTime> m_plannedDate;
    Project *m_project = nullptr;
    ProjectPhase *m_phase = nullptr;
    TaskItem *m_parentTask = nullptr;
    QList<TaskItem *> m_subtasks;
    QList<Session *> m_sessions;
    QList<TaskResource *> m_resources;
};

} // namespace vr
