#include "common/SampleStore.h"

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include <QUuid>

namespace vr::tools {

Project *addSampleProject(ModelContext &context, const QString &name, const QString &emoji, const QString &color,
                          const QStringList &phases, int tasks)
{
    const QDateTime now = context.clock().now();
    auto *project = new Project(QUuid::createUuid(), name, QStringLiteral("Sample"), color, emoji, now);
    context.insert(project);
    QList<ProjectPhase *> made;
    for (int i = 0; i < phases.size(); ++i)
        made << new ProjectPhase(QUuid::createUuid(), phases.at(i), i, project, now);
    for (int i = 0; i < tasks; ++i)
        new TaskItem(QUuid::createUuid(), QStringLiteral("Task %1").arg(i + 1), {}, TaskStatus::todo,
                     TaskPriority::medium, std::nullopt, std::nullopt, now, project,
                     made.isEmpty() ? nullptr : made.at(i % made.size()));
    return project;
}

} // namespace vr::tools
