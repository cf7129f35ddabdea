#pragma once

#include "core/LiveQuery.h"
#include "core/ProjectPhase.h"
#include "ui/sheets/SheetDialog.h"

#include <QList>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace vr {

class MacTextField;
class ModelContext;
class PhaseRow;
class PrimaryButton;
class Project;

// The sheet in which a project's phases are added, renamed, reordered and deleted.
// Every change is written at once and saved; there is nothing to cancel, and the
// close controls only dismiss the sheet. A phase keeps its identity, and the tasks
// filed under it, through a rename or a move; deleting it leaves its tasks without
// a phase. The phases are always numbered 0 to n-1 in their order after a move or a
// deletion.
//
// Rows can be dragged to a new place; with the keyboard a row moves with Alt+Up /
// Alt+Down and is deleted with Delete.
class ManagePhasesSheet final : public SheetDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 500;

    // The list's move rule: the rows at the source offsets go, in their order, to the
    // destination offset, which counts positions before the move.
    template<class T>
    static QList<T> moved(const QList<T> &list, QList<int> sources, int destination);

    ManagePhasesSheet(ModelContext &context, Project *project, QWidget *parent = nullptr);
    ~ManagePhasesSheet() override;

    Project *project() const { return m_project.data(); }
    // The phases listed, in order (read from the project as it is now).
    QList<ProjectPhase *> phases() const;

    QString newPhaseName() const { return m_newPhaseName; }
    void setNewPhaseName(const QString &name);
    bool canAddPhase() const;
    void addPhase();

    // Renaming: one phase at a time.
    std::optional<QUuid> editingPhaseId() const { return m_editingPhaseId; }
    QString editingName() const { return m_editingName; }
    void setEditingName(const QString &name);
    void startRename(ProjectPhase *phase);
    void saveEdit(ProjectPhase *phase);

    void movePhases(const QList<int> &sources, int destination);
    void deletePhases(const QList<int> &offsets);
    void deletePhase(ProjectPhase *phase);

private:
    friend class PhaseRow;
    void buildUi();
    void syncRows();
    void retranslate();
    void renumber();
    void objectsAboutToBeDeleted(const QList<QUuid> &ids);
    int dropOffset(int y) const;
    void focusRow(const QUuid &id);

    ModelContext &m_context;
    QPointer<Project> m_project;
    QUuid m_projectId;
    LiveQuery<ProjectPhase> *m_phases = nullptr;
    QString m_newPhaseName;
    std::optional<QUuid> m_editingPhaseId;
    QString m_editingName;

    QLabel *m_title = nullptr;
    QLabel *m_projectName = nullptr;
    MacTextField *m_newPhaseField = nullptr;
    PrimaryButton *m_addButton = nullptr;
    PrimaryButton *m_doneButton = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<PhaseRow *> m_rowWidgets;
};

template<class T>
QList<T> ManagePhasesSheet::moved(const QList<T> &list, QList<int> sources, int destination)
{
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    QList<T> taken;
    QList<T> rest;
    int before = 0; // moved rows that stood before the destination
    for (int i = 0; i < list.size(); ++i) {
        if (sources.contains(i)) {
            taken.append(list.at(i));
            if (i < destination)
                ++before;
        } else {
            rest.append(list.at(i));
        }
    }
    const int at = std::clamp(destination - before, 0, int(rest.size()));
    for (int i = 0; i < taken.size(); ++i)
        rest.insert(at + i, taken.at(i));
    return rest;
}

} // namespace vr
