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
// Name only what matters: addProject(context, ProjectSpec().named("Site").withPhases({"A"})), or
// {.title = "A", .parent = task}; every field has an initialiser, so one left out is no warning.
struct ProjectSpec
{
    QString name = QStringLiteral("Project");
    QStringList phases{}; // in order, orderIndex 0, 1, ...
    QString description{};
    QString colorHex = QStringLiteral("#7c3aed");
    QString emoji = QStringLiteral("📋");

    ProjectSpec &named(const QString &value) { name = value; return *this; }
    ProjectSpec &withPhases(const QStringList &value) { phases = value; return *this; }
    ProjectSpec &describedAs(const QString &value) { description = value; return *this; }
    ProjectSpec &coloured(const QString &value) { colorHex = value; return *this; }
    ProjectSpec &withEmoji(const QString &value) { emoji = value; return *this; }
};
Project *addProject(ModelContext &context, const ProjectSpec &spec = {});

struct TaskSpec
{
    QString title = QStringLiteral("Task");
    TaskStatus status = TaskStatus::todo;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QDateTime> dueDate{};
    std::optional<QDateTime> plannedDate{};
    Project *project = nullptr;
    ProjectPhase *phase = nullptr;
    TaskItem *parent = nullptr;

    TaskSpec &titled(const QString &value) { title = value; return *this; }
    TaskSpec &withStatus(TaskStatus value) { status = value; return *this; }
    TaskSpec &withPriority(TaskPriority value) { priority = value; return *this; }
    TaskSpec &due(const std::optional<QDateTime> &value) { dueDate = value; return *this; }
    TaskSpec &planned(const std::optional<QDateTime> &value) { plannedDate = value; return *this; }
    TaskSpec &in(Project *inProject, ProjectPhase *inPhase = nullptr) { project = inProject; phase = inPhase; return *this; }
    TaskSpec &under(TaskItem *value) { parent = value; return *this; }
};
TaskItem *addTask(ModelContext &context, const TaskSpec &spec = {});

// The names of a project's phases in their order.
QStringList phaseNamesOf(const Project *project);

} // namespace vr::test
