#include "core/Project.h"

#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include <algorithm>

namespace vr {

Project::Project(const QUuid &id, const QString &name, const QString &projectDescription,
                 const QString &colorHex, const QString &emoji, const QDateTime &createdAt)
    : PersistentModel(id)
    , m_name(name)
    , m_projectDescription(projectDescription)
    , m_colorHex(colorHex)
    , m_emoji(emoji)
    , m_createdAt(createdAt)
{
}

Project::~Project()
{
    detachQuietly();
}

void Project::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    touch(nameField);
}

void Project::setProjectDescription(const QString &description)
{
    if (m_projectDescription == description)
        return;
    m_projectDescription = description;
    touch(projectDescriptionField);
}

void Project::setColorHex(const QString &colorHex)
{
    if (m_colorHex == colorHex)
        return;
    m_colorHex = colorHex;
    touch(colorHexField);
}

void Project::setEmoji(const QString &emoji)
{
    if (m_emoji == emoji)
        return;
    m_emoji = emoji;
    touch(emojiField);
}

void Project::setCreatedAt(const QDateTime &createdAt)
{
    if (m_createdAt == createdAt)
        return;
    m_createdAt = createdAt;
    touch(createdAtField);
}

QList<ProjectPhase *> Project::sortedPhases() const
{
    QList<ProjectPhase *> sorted = m_phases;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ProjectPhase *a, const ProjectPhase *b) {
        return a->orderIndex() < b->orderIndex();
    });
    return sorted;
}

int Project::topLevelTasksCount() const
{
    return int(std::count_if(m_tasks.cbegin(), m_tasks.cend(),
                             [](const TaskItem *t) { return t->parentTask() == nullptr; }));
}

void Project::detachQuietly()
{
    for (TaskItem *task : std::as_const(m_tasks))
        task->m_project = nullptr;
    for (ProjectPhase *phase : std::as_const(m_phases))
        phase->m_project = nullptr;
    m_tasks.clear();
    m_phases.clear();
}

QList<PersistentModel *> Project::cascadeTargets() const
{
    QList<PersistentModel *> out;
    out.reserve(m_phases.size() + m_tasks.size());
    for (ProjectPhase *phase : m_phases)
        out.append(phase);
    for (TaskItem *task : m_tasks)
        out.append(task);
    return out;
}

} // namespace vr
