#include "core/ProjectPhase.h"

#include "core/Project.h"
#include "core/TaskItem.h"

namespace vr {

ProjectPhase::ProjectPhase(const QUuid &id, const QString &name, qint64 orderIndex, Project *project,
                           const QDateTime &createdAt)
    : PersistentModel(id)
    , m_name(name)
    , m_orderIndex(orderIndex)
    , m_createdAt(createdAt)
{
    setProject(project);
}

ProjectPhase::~ProjectPhase()
{
    detachQuietly();
}

void ProjectPhase::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    touch(nameField);
}

void ProjectPhase::setOrderIndex(qint64 orderIndex)
{
    if (m_orderIndex == orderIndex)
        return;
    m_orderIndex = orderIndex;
    touch(orderIndexField);
}

void ProjectPhase::setCreatedAt(const QDateTime &createdAt)
{
    if (m_createdAt == createdAt)
        return;
    m_createdAt = createdAt;
    touch(createdAtField);
}

bool ProjectPhase::setProject(Project *project)
{
    return linkToParent(this, m_project, project, &Project::m_phases, projectField);
}

void ProjectPhase::detachQuietly()
{
    if (m_project)
        m_project->m_phases.removeOne(this);
    m_project = nullptr;
    for (TaskItem *task : std::as_const(m_tasks))
        task->m_phase = nullptr;
    m_tasks.clear();
}

void ProjectPhase::detachForDeletion()
{
    if (m_project) {
        m_project->m_phases.removeOne(this);
        m_project->listChanged();
        m_project = nullptr;
    }
    // Nullify: the tasks stay, without a phase.
    const QList<TaskItem *> tasks = m_tasks;
    m_tasks.clear();
    for (TaskItem *task : tasks) {
        task->m_phase = nullptr;
        task->touch(TaskItem::phaseField);
    }
}

QList<PersistentModel *> ProjectPhase::linkedRecords() const
{
    QList<PersistentModel *> out;
    if (m_project)
        out.append(m_project);
    for (TaskItem *task : m_tasks)
        out.append(task);
    return out;
}

} // namespace vr
