#pragma once

#include "ui/deepwork/TaskPickerPages.h"
#include "ui/deepwork/TaskPicking.h"
#include "ui/kit/FocusReturn.h"

#include <QDialog>
#include <QAbstractButton>
#include <QPointer>

#include <memory>

class QLabel;
class QStackedLayout;

namespace vr {

class CapsuleButton;
class Clock;
class ModelContext;
class PomodoroTimerService;
class QueueList;
class TaskItem;
template<class T>
class LiveQuery;

// The sheet in which the session queue is composed: the queue with reordering and
// removal, "clear_all", the import of today's list while the queue is empty, and the
// task browser and a project's task list pushed over it. Every edit reaches the
// queue at once; closing the sheet applies or discards nothing. Closed, it gives the
// keyboard back to the control that opened it (FocusReturn).
class TaskPickerSheet final : public QDialog
{
    Q_OBJECT
public:
    TaskPickerSheet(PomodoroTimerService &timer, ModelContext &context, QWidget *parent = nullptr);
    ~TaskPickerSheet() override;

    // Where the keyboard goes back when the control that opened the sheet has gone.
    void setFocusReturn(std::function<QWidget *()> fallback) { m_focusReturn.setFallback(std::move(fallback)); }
    // Every way of closing (Escape, the close button, the confirmation).
    void done(int result) override;

    const QList<TaskPicking::Route> &path() const { return m_path; }
    void push(const TaskPicking::Route &route);
    // Back one page.
    void pop();
    // Back to the first page.
    void popToRoot();
    TaskPicking::Page page() const { return TaskPicking::pageFor(m_path); }

    // Queues today's list (the queue is never shortened).
    void syncFromAgenda();

    QueueList *queueList() const { return m_queueList; }
    TaskPickerBrowserView *browser() const { return m_browser; }
    ProjectTaskListView *projectList() const { return m_projectList; }
    QAbstractButton *clearAllButton() const { return m_clearAll; }
    QAbstractButton *confirmButton() const { return m_confirm; }
    QAbstractButton *addTasksButton() const { return m_addTasks; }
    QAbstractButton *importButton() const { return m_import; }
    QAbstractButton *addMoreButton() const { return m_addMore; }
    QWidget *emptyState() const { return m_emptyState; }
    QString confirmText() const;

private:
    void showPage();
    void refreshQueue();
    void retranslate();

    PomodoroTimerService &m_timer;
    QPointer<ModelContext> m_context;
    FocusReturn m_focusReturn{this};
    std::unique_ptr<LiveQuery<TaskItem>> m_allTasks;
    QList<TaskPicking::Route> m_path;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_root = nullptr;
    QLabel *m_title = nullptr;
    QAbstractButton *m_close = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptySubtitle = nullptr;
    QWidget *m_listBlock = nullptr;
    QueueList *m_queueList = nullptr;
    QAbstractButton *m_addTasks = nullptr;
    QAbstractButton *m_import = nullptr;
    QAbstractButton *m_addMore = nullptr;
    QAbstractButton *m_clearAll = nullptr;
    QAbstractButton *m_confirm = nullptr;
    QPointer<TaskPickerBrowserView> m_browser;
    QPointer<ProjectTaskListView> m_projectList;
};

// A compact sheet to put the queued tasks in order and take tasks out, with each
// task's status and project.
class TaskQueueSheet final : public QDialog
{
    Q_OBJECT
public:
    explicit TaskQueueSheet(PomodoroTimerService &timer, QWidget *parent = nullptr);

    QueueList *queueList() const { return m_list; }
    QWidget *emptyState() const { return m_empty; }

private:
    void refresh();

    PomodoroTimerService &m_timer;
    QueueList *m_list = nullptr;
    QWidget *m_listArea = nullptr;
    QWidget *m_empty = nullptr;
};

} // namespace vr
