#pragma once

#include "core/PersistentModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace vr {

class Project;
class TaskItem;

// One named stage of a project. Deleting a phase keeps its tasks, with no phase.
class ProjectPhase final : public PersistentModel
{
    Q_OBJECT
public:
    static constexpr ModelKind staticKind = ModelKind::projectPhase;

    ProjectPhase(const QUuid &id, const QString &name, qint64 orderIndex, Project *project,
                 const QDateTime &createdAt);
    ~ProjectPhase() override;

    ModelKind kind() const override { return staticKind; }
    // The stored fields, in the order the store keeps them.
    enum Field : int { idField, nameField, orderIndexField, createdAtField, projectField, fieldCount };

    QString name() const { return m_name; }
    void setName(const QString &name);
    // Position in the project; smaller comes first.
    qint64 orderIndex() const { return m_orderIndex; }
    void setOrderIndex(qint64 orderIndex);
    QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &createdAt);

    Project *project() const { return m_project; }
    // Also lists the phase in the project's phases (and takes it out of the old one's).
    // Returns false, changing nothing, for a deleted project or one of another context.
    bool setProject(Project *project);

    // The tasks filed under this phase (maintained by TaskItem::setPhase).
    QList<TaskItem *> tasks() const { return m_tasks; }

protected:
    void detachQuietly() override;
    void detachForDeletion() override;
    QList<PersistentModel *> cascadeTargets() const override { return {}; }
    QList<PersistentModel *> linkedRecords() const override;

private:
    friend class Project;
    friend class TaskItem;
    QString m_name;
    qint64 m_orderIndex = 0;
    QDateTime m_createdAt;
    Project *m_project = nullptr;
    QList<TaskItem *> m_tasks;
};

} // namespace vr
