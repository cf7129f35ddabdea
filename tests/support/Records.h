#pragma once

#include "core/TaskPriority.h"
#include "core/TaskStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace vr {
class ModelContext;
class Project;
class ProjectPhase;
class TaskItem;
} // namespace vr

namespace vr::test {

// Records built for a test, inserted into a context and created at its clock's now.
// Name only the fields that matter: addProject(context, {.name = "Site", .phases = {"A"}}).
struct ProjectSpec
{
    QString name = QStringLiteral("Project");
    QStringList phases; // in order, orderIndex 0, 1, ...
    QString description;
    QString colorHex = QStringLiteral("#7c3aed");
    QString emoji = QStringLiteral("📋");
};
Project *addProject(ModelContext &context, const ProjectSpec &spec = {});

struct TaskSpec
{
    QString title = QStringLiteral("Task");
    TaskStatus status = TaskStatus::todo;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> plannedDate;
    Project *project = nullptr;
    ProjectPhase *phase = nullptr;
    TaskItem *parent = nullptr;
};
TaskItem *addTask(ModelContext &context, const TaskSpec &spec = {});

// The names of a project's phases in their order.
QStringList phaseNamesOf(const Project *project);

} // namespace vr::test
