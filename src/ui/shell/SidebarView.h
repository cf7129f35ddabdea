#pragma once

#include "core/NavigationItem.h"
#include "core/Project.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/sheets/ProjectSheet.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vr {

class Clock;
class ModelContext;
class NavigationSelectionModel;
class NavItem;
class Project;
class ProjectNavItem;
class ProjectSheet;
class TaskItem;
class Timer;
template<class T>
class LiveQuery;

// The left column of the main window: the brand header, the fixed screens, the list
// of projects with its create button, and the feedback and profile rows at the bottom.
//
// It moves the window's selection: it shows the selection it is given (setSelection)
// and, when the user picks a row, sets it and emits selectionChanged. The owner of
// the selection (the main window) keeps the two in step.
//
// The agenda row counts the open tasks, subtasks included, that are overdue or
// planned late; the count follows the store and is taken again at every midnight of
// the injected clock, so a task that becomes late overnight raises it.
class SidebarView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 220;
    static constexpr int kIdealWidth = 228;
    static constexpr int kMaximumWidth = 240;

    // What a fixed row shows at its trailing edge.
    enum class TrailingMark { none, dot, badge };
    // A selected row shows the dot, unless it has a badge; a badge shows whenever its
    // count is 1 or more.
    static TrailingMark trailingMark(bool selected, int badgeCount);
    // The order of the project rows: by name, ascending.
    static bool projectNameLess(const Project &a, const Project &b);

    SidebarView(ModelContext &context, Clock &clock, QWidget *parent = nullptr);
    ~SidebarView() override;

    // A sidebar that shows the window's selection and moves it: each follows the other.
    static SidebarView *boundTo(NavigationSelectionModel &selection, ModelContext &context, Clock &clock,
                                QWidget *parent = nullptr);

    NavigationSelection selection() const { return m_selection; }
    // Shows this selection; emits selectionChanged when it differs.
    void setSelection(const NavigationSelection &selection);

    // The row under the pointer, shared by all rows.
    NavigationSelection hoveredItem() const { return m_hoveredItem; }
    void setHoveredItem(const NavigationSelection &item);
    // Takes the hover again from where the pointer is (after a sheet or menu closed).
    void refreshHover();

    // The badge of the agenda row.
    int overdueCount() const { return m_overdueCount; }

    // The project rows, in their order.
    QList<Project *> projects() const;

    // What the rows and the create button ask for.
    void showCreateProject();
    void editProject(Project *project);
    void requestDeleteProject(Project *project);

    // The sheets and the confirmation while they are shown, else null.
    ProjectSheet *createProjectSheet() const { return m_createSheet; }
    ProjectSheet *editProjectSheet() const { return m_editSheet; }
    ConfirmationDialog *deleteConfirmation() const { return m_deleteConfirmation; }
    // The project the last delete request was for (kept after a cancel).
    Project *projectToDelete() const { return m_projectToDelete; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged(const vr::NavigationSelection &selection);
    void hoveredItemChanged(const vr::NavigationSelection &item);
    void overdueCountChanged(int count);

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class NavItem;
    friend class ProjectNavItem;

    QWidget *buildHeader();
    QWidget *buildList();
    QWidget *buildProfileRow();
    void retranslate();
    void refreshProjects();
    void refreshOverdueCount();
    void armMidnightTimer();
    void deleteConfirmed();
    void coverRows();
    void updateRows();

    ModelContext &m_context;
    Clock &m_clock;
    NavigationSelection m_selection;
    NavigationSelection m_hoveredItem;
    int m_overdueCount = 0;

    std::unique_ptr<LiveQuery<Project>> m_projects;
    std::unique_ptr<LiveQuery<TaskItem>> m_openTasks;
    std::unique_ptr<Timer> m_midnightTimer;

    QPointer<ProjectSheet> m_createSheet;
    QPointer<ProjectSheet> m_editSheet;
    QPointer<ConfirmationDialog> m_deleteConfirmation;
    QPointer<Project> m_projectToDelete;

    QLabel *m_brandTitle = nullptr;
    QLabel *m_brandSubtitle = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    int m_projectRowsStart = 0;
    QList<NavItem *> m_navItems;
    NavItem *m_agendaItem = nullptr;
    QHash<QUuid, ProjectNavItem *> m_projectRows;
    QList<ProjectNavItem *> m_projectRowOrder;
    QWidget *m_profileRow = nullptr;
    QWidget *m_createButton = nullptr;
    QWidget *m_feedbackItem = nullptr;
};

} // namespace vr
