#include "ui/deepwork/TaskPicking.h"

#include "core/Clock.h"
#include "core/DayList.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "core/Trimming.h"
#include "services/PomodoroTimerService.h"

#include <algorithm>

namespace vr::TaskPicking {

namespace {

bool isOpen(const TaskItem &task)
{
    return task.statusValue() != rawValue(TaskStatus::done);
}

} // namespace

Page pageFor(const QList<Route> &path)
{
    if (path.isEmpty())
        return Page::root;
    const Route &last = path.last();
    if (const QString *text = std::get_if<QString>(&last))
        return *text == QLatin1String("browser") ? Page::browser : Page::nothing;
    return Page::projectList;
}

int queuePosition(const QList<TaskItem *> &queue, const TaskItem &task)
{
    for (qsizetype i = 0; i < queue.size(); ++i)
        if (queue[i] && queue[i]->id() == task.id())
            return int(i + 1);
    return 0;
}

QList<TaskItem *> activeTasks(const QList<TaskItem *> &tasks)
{
    QList<TaskItem *> out;
    for (TaskItem *t : tasks)
        if (t && isOpen(*t) && !t->parentTask())
            out.append(t);
    return out;
}

QList<TaskItem *> matching(const QList<TaskItem *> &tasks, const QString &text)
{
    if (text.isEmpty())
        return tasks;
    QList<TaskItem *> out;
    for (TaskItem *t : tasks)
        if (t->title().contains(text, Qt::CaseInsensitive))
            out.append(t);
    return out;
}

QList<Group> groupedByProject(const QList<TaskItem *> &tasks)
{
    QList<Group> groups;
    Group loose;
    for (TaskItem *t : tasks) {
        Project *p = t->project();
        if (!p) {
            loose.tasks.append(t);
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [p](const Group &g) { return g.project == p; });
        if (it == groups.end())
            groups.append(Group{p, {t}});
        else
            it->tasks.append(t);
    }
    std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        const int byName = QString::compare(a.project->name(), b.project->name(), Qt::CaseSensitive);
        if (byName != 0)
            return byName < 0;
        return a.project->id() < b.project->id();
    });
    if (!loose.tasks.isEmpty())
        groups.append(loose);
    return groups;
}

int openTaskCount(const Project &project)
{
    const QList<TaskItem *> tasks = project.tasks();
    return int(std::count_if(tasks.begin(), tasks.end(), [](const TaskItem *t) { return t && isOpen(*t); }));
}

QList<TaskItem *> projectTasks(const QList<TaskItem *> &allTasks, const Project *project,
                               const std::optional<QUuid> &phaseID, const QString &text)
{
    QList<TaskItem *> out;
    for (TaskItem *t : allTasks) {
        if (!t || t->project() != project || !isOpen(*t) || t->parentTask())
            continue;
        if (phaseID && (!t->phase() || t->phase()->id() != *phaseID))
            continue;
        out.append(t);
    }
    return matching(out, text);
}

void importDailyAgenda(const QList<TaskItem *> &allTasks, PomodoroTimerService &timer, const QDate &today)
{
    for (TaskItem *t : DayList::tasksOn(allTasks, DayList::boundsOf(today)))
        timer.addTaskToQueue(t);
}

TaskItem *createQuickTask(const QString &title, ModelContext &context, PomodoroTimerService &timer)
{
    if (trimmedWhitespaces(title).isEmpty())
        return nullptr;
    auto *task = new TaskItem(QUuid::createUuid(), title, QString(), TaskStatus::todo, TaskPriority::medium,
                              std::nullopt, std::nullopt, context.clock().now());
    if (!context.insert(task)) {
        delete task;
        return nullptr;
    }
    // Queued (and so planned for today) before the save, so the plan is saved with it.
    timer.addTaskToQueue(task);
    context.save();
    return task;
}

QList<TaskItem *> moved(QList<TaskItem *> queue, int from, int to)
{
    if (from < 0 || from >= queue.size() || to < 0 || to >= queue.size() || from == to)
        return queue;
    queue.move(from, to);
    return queue;
}

} // namespace vr::TaskPicking
