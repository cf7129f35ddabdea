#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

namespace vr {

class ModelContext;
class PomodoroTimerService;
class Project;
class TaskItem;

// The rules of the task picker's pages, apart from their widgets.
namespace TaskPicking {

// A step of the picker's navigation: the text "browser", or a project's task list
// (a project, or none for the tasks without a project).
using Route = std::variant<QString, std::optional<Project *>>;
enum class Page { root, browser, projectList, nothing };
// The page a route leads to; an empty path is the root.
Page pageFor(const QList<Route> &path);

// 1-based position of the task in the queue (by id, first match), 0 when not queued.
int queuePosition(const QList<TaskItem *> &queue, const TaskItem &task);

// The open top-level tasks, in the given order.
QList<TaskItem *> activeTasks(const QList<TaskItem *> &tasks);
// Those whose title contains the text, ignoring case (as typed, not trimmed); all of
// them for an empty text.
QList<TaskItem *> matching(const QList<TaskItem *> &tasks, const QString &text);

// One group of search results: a project's matching tasks, or those without project.
struct Group
{
    Project *project = nullptr;
    QList<TaskItem *> tasks;
};
// The results by project: projects by name in plain code-point order (equal names by
// id, so the order is stable), then the tasks without project; each group keeps the
// tasks' order.
QList<Group> groupedByProject(const QList<TaskItem *> &tasks);

// A project's tasks (subtasks that carry it included) that are not done.
int openTaskCount(const Project &project);

// The tasks of a project's list: of the project (or of none), open, top-level, by title;
// then only those of the chosen phase (none: every phase), then the filter text.
QList<TaskItem *> projectTasks(const QList<TaskItem *> &allTasks, const Project *project,
                               const std::optional<QUuid> &phaseID, const QString &text);

// Appends today's list to the queue through the timer (which skips queued tasks and
// plans the others for today); the queue is never shortened.
void importDailyAgenda(const QList<TaskItem *> &allTasks, PomodoroTimerService &timer, const QDate &today);

// A task made from the picker's quick add: titled as typed, medium priority, queued
// (and so planned for today) before it is saved. A blank title makes nothing.
TaskItem *createQuickTask(const QString &title, ModelContext &context, PomodoroTimerService &timer);

// A row of a queue list was moved from one position to another.
QList<TaskItem *> moved(QList<TaskItem *> queue, int from, int to);

} // namespace TaskPicking

} // namespace vr
