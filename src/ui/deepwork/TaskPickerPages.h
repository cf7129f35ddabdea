#pragma once

#include "core/Project.h"

#include "ui/deepwork/PickerRows.h"
#include "ui/deepwork/TaskPicking.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace vr {

class ModelContext;
class PageBar;
class PickerTaskRow;
class PomodoroTimerService;
class Project;
class ProjectRow;
class SearchBox;
class MacTextField;
class SymbolButton;
class TaskItem;
class ValidationBar;
template<class T>
class LiveQuery;

// What the picker's pages share: a bar with its back button over a search field, a
// scrolling list of task rows, each queueing or unqueueing its task when clicked, and
// the validation bar counting the queue, shown while the queue holds a task. The list
// is rebuilt once per pass of the event loop however many changes ask for it.
class TaskPickerPage : public QWidget
{
    Q_OBJECT
public:
    ~TaskPickerPage() override;

    SearchBox *searchBox() const { return m_search; }
    ValidationBar *validationBar() const { return m_validation; }
    PageBar *pageBar() const { return m_bar; }
    QList<PickerTaskRow *> taskRows() const { return m_taskRows; }

Q_SIGNALS:
    void validated();
    void back();

protected:
    TaskPickerPage(PomodoroTimerService &timer, QWidget *parent);

    // Under the bar: search, set in margins; typing in it rebuilds the list.
    void addSearch(SearchBox *search, const QMargins &margins);
    // Under what the column holds: content, scrolling, taking the free height, then
    // the validation bar.
    void addListAndValidation(QWidget *content);
    // A row for task, added to into; a click queues or unqueues the task.
    void addTaskRow(TaskItem *task, const PickerTaskRow::Style &style, QWidget *parent, QBoxLayout *into);
    // Empties the list of rows before a rebuild. The row that had the focus gives it
    // to the new row of the same task once the list is built again, so a keyboard
    // user queueing a task (which rebuilds the list) stays where they were.
    void clearRows();
    void scheduleRebuild();
    virtual void rebuild() = 0;
    // The rows' queue positions and the validation bar, as the queue is now.
    void refreshQueue();
    // Up and Down move the focus between the task rows.
    bool eventFilter(QObject *watched, QEvent *event) override;

    PomodoroTimerService &m_timer;
    QVBoxLayout *m_column = nullptr;
    PageBar *m_bar = nullptr;
    SearchBox *m_search = nullptr;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    bool m_rebuildQueued = false;

private:
    QWidget *m_listArea = nullptr;
    ValidationBar *m_validation = nullptr;
    QList<PickerTaskRow *> m_taskRows;
    QPointer<TaskItem> m_focusedTask; // the task whose row had the focus before a rebuild
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
};

// The task browser of the picker: a search over every open top-level task and, while
// the search is empty, a quick add into the queue and the list of projects, each
// opening its task list.
class TaskPickerBrowserView final : public TaskPickerPage
{
    Q_OBJECT
public:
    TaskPickerBrowserView(PomodoroTimerService &timer, ModelContext &context, QWidget *parent = nullptr);
    ~TaskPickerBrowserView() override;

    MacTextField *quickAddField() const { return m_quickField; }
    QAbstractButton *quickAddButton() const;
    QList<ProjectRow *> projectRows() const { return m_projectRows; }
    // The group headers of the search results, as shown.
    QStringList groupHeaders() const { return m_groupHeaders; }
    bool showsNoResults() const { return m_noResults; }

    void createQuickTask();

Q_SIGNALS:
    // A project row (none: the tasks without a project).
    void projectChosen(std::optional<vr::Project *> project);

private:
    void rebuild() override;

    QPointer<ModelContext> m_context;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    std::unique_ptr<LiveQuery<Project>> m_projects;
    QWidget *m_quickRow = nullptr;
    MacTextField *m_quickField = nullptr;
    SymbolButton *m_quickButton = nullptr;
    QString m_newTaskTitle;
    QList<ProjectRow *> m_projectRows;
    QStringList m_groupHeaders;
    bool m_noResults = false;
};

// One project's open top-level tasks (or those without a project) in the picker,
// narrowed by a phase and a filter text.
class ProjectTaskListView final : public TaskPickerPage
{
    Q_OBJECT
public:
    ProjectTaskListView(Project *project, PomodoroTimerService &timer, ModelContext &context,
                        QWidget *parent = nullptr);
    ~ProjectTaskListView() override;

    QWidget *phaseBar() const { return m_phaseBar; }
    // The phase buttons: "overview" first, then one per phase in order.
    QList<QAbstractButton *> phaseButtons() const { return m_phaseButtons; }
    bool showsEmptyState() const { return m_empty; }
    std::optional<QUuid> selectedPhaseID() const { return m_phaseID; }
    QString title() const;

private:
    void rebuild() override;
    void choosePhase(const std::optional<QUuid> &phaseID);
    // Scrolls the phase bar to the chosen phase's tab.
    void showChosenPhase();

    QPointer<Project> m_project;
    bool m_forProject;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    QWidget *m_phaseBar = nullptr;
    QMetaObject::Connection m_followFocus;
    QList<QAbstractButton *> m_phaseButtons;
    QList<std::optional<QUuid>> m_phaseIDs;
    std::optional<QUuid> m_phaseID;
    bool m_empty = false;
};

} // namespace vr
