#include "core/TaskItem.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/Session.h"
#include "core/TaskResource.h"

#include <algorithm>

namespace vr {

namespace {
std::optional<QDateTime> validOrNone(const std::optional<QDateTime> &date)
{
    if (date && date->isValid())
        return date;
    return std::nullopt;
}
} // namespace

TaskItem::TaskItem(const QUuid &id, const QString &title, const QString &taskDescription, TaskStatus status,
                   TaskPriority priority, const std::optional<QDateTime> &dueDate,
                   const std::optional<QDateTime> &plannedDate, const QDateTime &createdAt, Project *project,
                   ProjectPhase *phase)
    : PersistentModel(id)
    , m_title(title)
    , m_taskDescription(taskDescription)
    , m_statusValue(rawValue(status))
    , m_priorityValue(rawValue(priority))
    , m_dueDate(validOrNone(dueDate))
    , m_createdAt(createdAt)
    , m_plannedDate(validOrNone(plannedDate))
{
    setProject(project);
    setPhase(phase);
}

TaskItem::~TaskItem()
{
    detachQuietly();
}

void TaskItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    touch(titleField);
}

void TaskItem::setTaskDescription(const QString &description)
{
    if (m_taskDescription == description)
        return;
    m_taskDescription = description;
    touch(taskDescriptionField);
}

void TaskItem::setStatusValue(const QString &statusValue)
{
    if (m_statusValue == statusValue)
        return;
    m_statusValue = statusValue;
    touch(statusValueField);
}

void TaskItem::setPriorityValue(qint64 priorityValue)
{
    if (m_priorityValue == priorityValue)
        return;
    m_priorityValue = priorityValue;
    touch(priorityValueField);
}

void TaskItem::setDueDate(const std::optional<QDateTime> &dueDate)
{
    const auto value = validOrNone(dueDate);
    if (m_dueDate == value)
        return;
    m_dueDate = value;
    touch(dueDateField);
}

void TaskItem::setCreatedAt(const QDateTime &createdAt)
{
    if (m_createdAt == createdAt)
        return;
    m_createdAt = createdAt;
    touch(createdAtField);
}

void TaskItem::setPlannedDate(const std::optional<QDateTime> &plannedDate)
{
    const auto value = validOrNone(plannedDate);
    if (m_plannedDate == value)
        return;
    m_plannedDate = value;
    touch(plannedDateField);
}

bool TaskItem::setProject(Project *project)
{
    return linkToParent(this, m_project, project, &Project::m_tasks, projectField);
}

bool TaskItem::setPhase(ProjectPhase *phase)
{
    return linkToParent(this, m_phase, phase, &ProjectPhase::m_tasks, phaseField);
}

bool TaskItem::setParentTask(TaskItem *parent)
{
    if (parent == m_parentTask)
        return true;
    if (!canLinkTo(parent))
        return false;
    // A task may not sit below itself: walking up from the new parent must not meet it.
    for (const TaskItem *above = parent; above; above = above->m_parentTask) {
        if (above == this)
            return false;
    }
    return linkToParent(this, m_parentTask, parent, &TaskItem::m_subtasks, parentTaskField);
}

TaskStatus TaskItem::status() const
{
    return taskStatusFromRawValue(m_statusValue).value_or(TaskStatus::todo);
}

void TaskItem::setStatus(TaskStatus newStatus)
{
    const TaskStatus old = status();
    setStatusValue(rawValue(newStatus));
    const QList<TaskItem *> children = m_subtasks;
    if (newStatus == TaskStatus::done) {
        for (TaskItem *child : children)
            child->setStatus(TaskStatus::done);
    } else if (old == TaskStatus::done) {
        for (TaskItem *child : children)
            child->setStatus(TaskStatus::todo);
    }
}

bool TaskItem::changeStatus(TaskStatus newStatus)
{
    if (status() == newStatus)
        return false;
    setStatus(newStatus);
    return true;
}

TaskPriority TaskItem::priority() const
{
    return taskPriorityFromRawValue(m_priorityValue).value_or(TaskPriority::medium);
}

QString TaskItem::priorityLabel() const
{
    switch (priority()) {
    case TaskPriority::low: return localized(QStringLiteral("low"));
    case TaskPriority::medium: return localized(QStringLiteral("medium"));
    case TaskPriority::high: return localized(QStringLiteral("high"));
    }
    return {};
}

int TaskItem::completedSubtasksCount() const
{
    return int(std::count_if(m_subtasks.cbegin(), m_subtasks.cend(),
                             [](const TaskItem *t) { return t->status() == TaskStatus::done; }));
}

double TaskItem::subtasksProgress() const
{
    if (m_subtasks.isEmpty())
        return 0.0;
    return double(completedSubtasksCount()) / double(m_subtasks.size());
}

std::optional<QString> TaskItem::formattedDate(const std::optional<QDateTime> &date, const Clock &clock)
{
    if (!date || !date->isValid())
        return std::nullopt;
    const QDate today = clock.now().date();
    const QDate day = date->toLocalTime().date();
    if (day == today)
        return localized(QStringLiteral("today"));
    if (day == today.addDays(1))
        return localized(QStringLiteral("tomorrow"));
    return Localizer::instance().formatDate(*date, std::nullopt, Localizer::DayForm::defaultDigits,
                                            Localizer::MonthForm::abbreviated,
                                            Localizer::YearForm::defaultDigits);
}

std::optional<QString> TaskItem::formattedPlannedDate(const Clock &clock) const
{
    return formattedDate(m_plannedDate, clock);
}

std::optional<QString> TaskItem::formattedDueDate(const Clock &clock) const
{
    return formattedDate(m_dueDate, clock);
}

bool TaskItem::isLate(const std::optional<QDateTime> &date, const QDate &today) const
{
    if (status() == TaskStatus::done)
        return false;
    if (!date || !date->isValid())
        return false;
    // Days begin in the order of their dates, so comparing the local dates gives what
    // comparing the starts of the two days gives, without working out a start of day
    // (a conversion through the system's zone) for each of the store's tasks.
    return date->toLocalTime().date() < today;
}

bool TaskItem::isOverdue(const Clock &clock) const
{
    return isOverdue(clock.startOfToday());
}

bool TaskItem::isOverdue(const QDateTime &startOfToday) const
{
    return isLate(m_dueDate, startOfToday.toLocalTime().date());
}

int TaskItem::lateCount(const QList<TaskItem *> &tasks, const Clock &clock)
{
    // Today's date worked out once for the whole list rather than twice for each
    // task: the badge counts every open task of the store.
    const QDate today = clock.startOfToday().toLocalTime().date();
    int count = 0;
    for (const TaskItem *task : tasks)
        if (task && (task->isLate(task->m_dueDate, today) || task->isLate(task->m_plannedDate, today)))
            ++count;
    return count;
}

QList<Session *> TaskItem::sessions() const
{
    if (ModelContext *context = this->context())
        context->loadSessions();
    return m_sessions;
}

bool TaskItem::isPlannedLate(const Clock &clock) const
{
    return isPlannedLate(clock.startOfToday());
}

bool TaskItem::isPlannedLate(const QDateTime &startOfToday) const
{
    return isLate(m_plannedDate, startOfToday.toLocalTime().date());
}

void TaskItem::detachQuietly()
{
    if (m_project)
        m_project->m_tasks.removeOne(this);
    if (m_phase)
        m_phase->m_tasks.removeOne(this);
    if (m_parentTask)
        m_parentTask->m_subtasks.removeOne(this);
    m_project = nullptr;
    m_phase = nullptr;
    m_parentTask = nullptr;
    for (TaskItem *child : std::as_const(m_subtasks))
        child->m_parentTask = nullptr;
    for (Session *session : std::as_const(m_sessions))
        session->m_task = nullptr;
    for (TaskResource *resource : std::as_const(m_resources))
        resource->m_task = nullptr;
    m_subtasks.clear();
    m_sessions.clear();
    m_resources.clear();
}

void TaskItem::detachForDeletion()
{
    if (m_project) {
        m_project->m_tasks.removeOne(this);
        m_project->listChanged();
        m_project = nullptr;
    }
    if (m_phase) {
        m_phase->m_tasks.removeOne(this);
        m_phase->listChanged();
        m_phase = nullptr;
    }
    if (m_parentTask) {
        m_parentTask->m_subtasks.removeOne(this);
        m_parentTask->listChanged();
        m_parentTask = nullptr;
    }
}

QList<PersistentModel *> TaskItem::cascadeTargets() const
{
    QList<PersistentModel *> out;
    for (TaskItem *child : m_subtasks)
        out.append(child);
    for (Session *session : m_sessions)
        out.append(session);
    for (TaskResource *resource : m_resources)
        out.append(resource);
    return out;
}

QList<PersistentModel *> TaskItem::linkedRecords() const
{
    QList<PersistentModel *> out = cascadeTargets();
    if (m_project)
        out.append(m_project);
    if (m_phase)
        out.append(m_phase);
    if (m_parentTask)
        out.append(m_parentTask);
    return out;
}

} // namespace vr
