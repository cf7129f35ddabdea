#pragma once

#include "core/PersistentModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vr {

class ProjectPhase;
class TaskItem;

// One project of the planner: its texts, colour and emoji, its tasks (subtasks
// included) and its phases. Deleting a project deletes its phases and its tasks.
class Project final : public PersistentModel
{
    Q_OBJECT
public:
    static constexpr ModelKind staticKind = ModelKind::project;

    Project(const QUuid &id, const QString &name, const QString &projectDescription,
            const QString &colorHex, const QString &emoji, const QDateTime &createdAt);
    ~Project() override;

    ModelKind kind() const override { return staticKind; }
    // The stored fields, in the order the store keeps them.
    enum Field : int { idField, nameField, projectDescriptionField, colorHexField, emojiField, createdAtField, fieldCount };

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString projectDescription() const { return m_projectDescription; }
    void setProjectDescription(const QString &description);
    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString &colorHex);
    QString emoji() const { return m_emoji; }
    void setEmoji(const QString &emoji);
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &createdAt);

    // Every task whose project is this one, subtasks included. The lists are
    // maintained from the other side: TaskItem::setProject, ProjectPhase::setProject.
    QList<TaskItem *> tasks() const { return m_tasks; }
    // The phases in the order the store gives them.
    QList<ProjectPhase *> phases() const { return m_phases; }

    // The phases in ascending orderIndex; equal indexes keep the order of phases().
    QList<ProjectPhase *> sortedPhases() const;
    // The tasks of the project that have no parent task, whatever their status.
    int topLevelTasksCount() const;

protected:
    void detachQuietly() override;
    void detachForDeletion() override {}
    QList<PersistentModel *> cascadeTargets() const override;
    QList<PersistentModel *> linkedRecords() const override { return cascadeTargets(); }

private:
    friend class TaskItem;
    friend class ProjectPhase;
    QString m_name;
    QString m_projectDescription;
    QString m_colorHex;
    QString m_emoji;
    QDateTime m_createdAt;
    QList<TaskItem *> m_tasks;
    QList<ProjectPhase *> m_phases;
};

} // namespace vr
