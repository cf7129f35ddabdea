#pragma once

#include "core/Project.h"

#include "ui/deepwork/TaskPicking.h"

#include <QAbstractButton>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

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

// The task browser of the picker: a search over every open top-level task and, while
// the search is empty, a quick add into the queue and the list of projects, each
// opening its task list. A click on a task row queues or unqueues it at once.
class TaskPickerBrowserView final : public QWidget
{
    Q_OBJECT
public:
    TaskPickerBrowserView(PomodoroTimerService &timer, ModelContext &context, QWidget *parent = nullptr);
    ~TaskPickerBrowserView() override;

    SearchBox *searchBox() const { return m_search; }
    MacTextField *quickAddField() const { return m_quickField; }
    QAbstractButton *quickAddButton() const;
    ValidationBar *validationBar() const { return m_validation; }
    PageBar *pageBar() const { return m_bar; }
    QList<ProjectRow *> projectRows() const { return m_projectRows; }
    QList<PickerTaskRow *> taskRows() const { return m_taskRows; }
    // The group headers of the search results, as shown.
    QStringList groupHeaders() const { return m_groupHeaders; }
    bool showsNoResults() const { return m_noResults; }

    void createQuickTask();

Q_SIGNALS:
    // A project row (none: the tasks without a project).
    void projectChosen(std::optional<vr::Project *> project);
    void validated();
    void back();

private:
    void scheduleRebuild();
    void rebuild();
    void refreshQueue();

    PomodoroTimerService &m_timer;
    QPointer<ModelContext> m_context;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    std::unique_ptr<LiveQuery<Project>> m_projects;
    PageBar *m_bar = nullptr;
    SearchBox *m_search = nullptr;
    QWidget *m_quickRow = nullptr;
    MacTextField *m_quickField = nullptr;
    SymbolButton *m_quickButton = nullptr;
    QString m_newTaskTitle;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    ValidationBar *m_validation = nullptr;
    QList<ProjectRow *> m_projectRows;
    QList<PickerTaskRow *> m_taskRows;
    QStringList m_groupHeaders;
    bool m_noResults = false;
    bool m_rebuildQueued = false;
};

// One project's open top-level tasks (or those without a project) in the picker,
// narrowed by a phase and a filter text; a click on a row queues or unqueues it.
class ProjectTaskListView final : public QWidget
{
    Q_OBJECT
public:
    ProjectTaskListView(Project *project, PomodoroTimerService &timer, ModelContext &context,
                        QWidget *parent = nullptr);
    ~ProjectTaskListView() override;

    SearchBox *searchBox() const { return m_search; }
    ValidationBar *validationBar() const { return m_validation; }
    PageBar *pageBar() const { return m_bar; }
    QWidget *phaseBar() const { return m_phaseBar; }
    // The phase buttons: "overview" first, then one per phase in order.
    QList<QAbstractButton *> phaseButtons() const { return m_phaseButtons; }
    QList<PickerTaskRow *> taskRows() const { return m_taskRows; }
    bool showsEmptyState() const { return m_empty; }
    std::optional<QUuid> selectedPhaseID() const { return m_phaseID; }
    QString title() const;

Q_SIGNALS:
    void validated();
    void back();

private:
    void scheduleRebuild();
    void rebuild();
    void refreshQueue();
    void choosePhase(const std::optional<QUuid> &phaseID);

    QPointer<Project> m_project;
    bool m_forProject;
    PomodoroTimerService &m_timer;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    PageBar *m_bar = nullptr;
    SearchBox *m_search = nullptr;
    QWidget *m_phaseBar = nullptr;
    QList<QAbstractButton *> m_phaseButtons;
    QList<std::optional<QUuid>> m_phaseIDs;
    QWidget *m_listHost = nullptr;
    QVBoxLayout *m_list = nullptr;
    ValidationBar *m_validation = nullptr;
    QList<PickerTaskRow *> m_taskRows;
    std::optional<QUuid> m_phaseID;
    bool m_empty = false;
    bool m_rebuildQueued = false;
};

} // namespace vr
