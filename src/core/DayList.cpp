#include "core/DayList.h"

#include "core/TaskItem.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace vr::DayList {

Bounds boundsOf(const QDate &day)
{
    return {day.startOfDay(), day.addDays(1).startOfDay()};
}

bool contains(const TaskItem &task, const Bounds &day)
{
    if (task.statusValue() == rawValue(TaskStatus::done))
        return false;
    if (task.parentTask())
        return false;
    const std::optional<QDateTime> date = task.plannedDate() ? task.plannedDate() : task.dueDate();
    return date && *date >= day.start && *date < day.end;
}

bool before(const TaskItem &a, const TaskItem &b)
{
    return a.priorityValue() > b.priorityValue();
}

QList<TaskItem *> tasksOn(const QList<TaskItem *> &tasks, const Bounds &day)
{
    QList<TaskItem *> list;
    for (TaskItem *task : tasks)
        if (task && contains(*task, day))
            list.append(task);
    std::stable_sort(list.begin(), list.end(), [](const TaskItem *a, const TaskItem *b) { return before(*a, *b); });
    return list;
}

QueueFollow followDayList(const QList<TaskItem *> &queue, const QList<TaskItem *> &dayList,
                          const TaskItem *activeTask)
{
    QSet<QUuid> listed;
    for (const TaskItem *task : dayList)
        listed.insert(task->id());
    QSet<QUuid> queued;
    QueueFollow result;
    for (TaskItem *task : queue) {
        if (!task)
            continue;
        queued.insert(task->id());
        if (listed.contains(task->id()) || (activeTask && activeTask->id() == task->id()))
            result.queue.append(task);
    }
    for (TaskItem *task : dayList) {
        if (queued.contains(task->id()))
            continue;
        queued.insert(task->id());
        result.added.append(task);
        result.queue.append(task);
    }
    return result;
}

QList<TaskItem *> plannedOffList(const QList<TaskItem *> &queue, const QList<TaskItem *> &dayList,
                                 const Bounds &day)
{
    QSet<QUuid> listed;
    for (const TaskItem *task : dayList)
        listed.insert(task->id());
    QList<TaskItem *> off;
    for (TaskItem *task : queue) {
        if (!task || listed.contains(task->id()))
            continue;
        const std::optional<QDateTime> planned = task->plannedDate();
        if (planned && *planned >= day.start && *planned < day.end)
            off.append(task);
    }
    return off;
}

} // namespace vr::DayList
