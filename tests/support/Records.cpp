#include "support/Records.h"

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include <QUuid>

namespace vr::test {

Project *addProject(ModelContext &context, const ProjectSpec &spec)
{
    const QDateTime now = context.clock().now();
    auto *project = new Project(QUuid::createUuid(), spec.name, spec.description, spec.colorHex, spec.emoji, now);
    context.insert(project);
    for (int i = 0; i < spec.phases.size(); ++i)
        new ProjectPhase(QUuid::createUuid(), spec.phases.at(i), i, project, now);
    return project;
}

TaskItem *addTask(ModelContext &context, const TaskSpec &spec)
{
    auto *task = new TaskItem(QUuid::createUuid(), spec.title, {}, spec.status, spec.priority, spec.dueDate,
                              spec.plannedDate, context.clock().now(), spec.project, spec.phase);
    if (!task->isInserted())
        context.insert(task);
    if (spec.parent)
        task->setParentTask(spec.parent);
    return task;
}

QStringList phaseNamesOf(const Project *project)
{
    QStringList names;
    for (const ProjectPhase *phase : project->sortedPhases())
        names << phase->name();
    return names;
}

} // namespace vr::test
