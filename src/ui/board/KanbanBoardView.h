#pragma once

#include "core/LiveQuery.h"
#include "core/TaskItem.h"
#include "ui/shell/ProjectBoard.h"

#include <QList>
#include <QPointer>
#include <QUuid>

#include <array>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;

namespace vr {

class AddTaskSheet;
class GhostButton;
class KanbanColumnView;
class QuietScrollArea;
class ManagePhasesSheet;
class PrimaryButton;
class ModelContext;
class PhaseTab;
class PillBadge;
class Project;
class ProjectBoardHeader;
class ProjectSheet;
class SymbolButton;

// The screen of one project: a header with the project's colour, name and task
// count and its buttons, a strip of phase tabs that narrows the board to one phase,
// and the project's top-level tasks in three status columns between which cards are
// dragged. The board writes nothing itself: the sheets, the columns' drops and the
// cards do, and the board follows the store live.
class KanbanBoardView final : public ProjectBoard
{
    Q_OBJECT
public:
    // The tasks a tab lists, in the order of tasks: all of them on the overview tab
    // (no phase chosen), else those filed under that phase.
    static QList<TaskItem *> filteredTasks(const QList<TaskItem *> &tasks, const std::optional<QUuid> &phaseID);
    // The tasks of one column: those whose status reads as that status (a stored
    // text that is none of the three reads as todo).
    static QList<TaskItem *> tasksWithStatus(const QList<TaskItem *> &tasks, TaskStatus status);

    KanbanBoardView(ModelContext &context, Project *project, QWidget *parent = nullptr);
    ~KanbanBoardView() override;

    Project *project() const override { return m_project.data(); }
    // Shows another project, from its overview tab.
    void setProject(Project *project) override;
    QWidget *keyboardEntry() const override;

    // The project's top-level tasks, oldest first.
    QList<TaskItem *> allTasks() const;
    // The tasks of the selected tab.
    QList<TaskItem *> filteredTasks() const;

    // The selected phase tab; none is the overview tab.
    std::optional<QUuid> selectedPhaseID() const { return m_selectedPhaseID; }
    void selectPhase(const std::optional<QUuid> &phaseID);

    KanbanColumnView *column(TaskStatus status) const;
    // The count shown in the header.
    QString countText() const;
    // The names of the tabs, overview first.
    QStringList tabNames() const;

    // The header's actions: the project sheet, the phase editor, the new-task sheet
    // (given the selected tab's phase).
    void editProject();
    void managePhases();
    void addTask();
    // The header's button that opens the new-task sheet.
    QAbstractButton *addTaskButton() const;
    ProjectSheet *editSheet() const;
    ManagePhasesSheet *phasesSheet() const;
    AddTaskSheet *addTaskSheet() const;

private:
    void buildUi();
    QWidget *buildHeader();
    QWidget *buildTabs();
    void rebuildQuery();
    void sync();
    void syncHeader();
    void syncTabs();
    void syncColumns();

    ModelContext &m_context;
    QPointer<Project> m_project;
    QUuid m_projectId;
    LiveQuery<TaskItem> *m_allTasks = nullptr;
    std::optional<QUuid> m_selectedPhaseID;
    QPointer<QWidget> m_editSheet;
    QPointer<QWidget> m_phasesSheet;
    QPointer<QWidget> m_addTaskSheet;

    QWidget *m_dot = nullptr;
    QAbstractButton *m_nameButton = nullptr;
    PillBadge *m_count = nullptr;
    SymbolButton *m_editButton = nullptr;
    GhostButton *m_phasesButton = nullptr;
    PrimaryButton *m_addButton = nullptr;
    QHBoxLayout *m_tabRow = nullptr;
    QuietScrollArea *m_tabScroll = nullptr;
    QList<PhaseTab *> m_tabs;
    std::array<KanbanColumnView *, 3> m_columns{};
};

} // namespace vr
