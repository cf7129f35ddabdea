#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

namespace vr {

class TaskItem;

// The list of one day: the open top-level tasks planned on that day, or due on it
// when they have no planned date, highest priority first. The deep work screen's
// queue and the agenda both follow it.
namespace DayList {

// A day from its start to the start of the next day in the current calendar (not
// always 24 hours later).
struct Bounds
{
    QDateTime start;
    QDateTime end;
};
Bounds boundsOf(const QDate &day);

// Not done, no parent, and the planned date within the day; without a planned date
// the due date decides; with neither the task is not on any day's list. A plan on
// another day leaves the task out even when it is due that day.
bool contains(const TaskItem &task, const Bounds &day);

// Higher stored priority number first; used by a stable sort, so equals keep the
// order of the source.
bool before(const TaskItem &a, const TaskItem &b);

// The tasks of `tasks` on the day, ordered by priority, ties in the given order.
QList<TaskItem *> tasksOn(const QList<TaskItem *> &tasks, const Bounds &day);

// How a session queue follows a day's list: the queued tasks that are on the list or
// are the active task keep their order, then the tasks of the list not yet queued
// come in list order. Queue membership is by id.
struct QueueFollow
{
    QList<TaskItem *> queue; // the queue afterwards
    QList<TaskItem *> added; // the tasks of the list that were not queued, in order
};
QueueFollow followDayList(const QList<TaskItem *> &queue, const QList<TaskItem *> &dayList,
                          const TaskItem *activeTask);

// The queued tasks planned within the day that are not on its list (a task done, or
// moved to another day, while it stays queued), in queue order. The agenda takes
// them out of the queue when its list of today changes; queued tasks without a plan,
// or planned on another day, are not among them.
QList<TaskItem *> plannedOffList(const QList<TaskItem *> &queue, const QList<TaskItem *> &dayList,
                                 const Bounds &day);

} // namespace DayList

} // namespace vr
