#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkButton.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace vr {

class CapsuleButton;
class ModelContext;
class PillBadge;
class SoundService;
class TaskItem;

// One row of the active task card: a round checkbox, the title (and, for a queued
// task, its project's name) and, for a queued task, its priority badge. It is a
// check box for assistive technology, named by the task's title.
class TaskCheckRow final : public DeepWorkButton
{
    Q_OBJECT
public:
    TaskCheckRow(TaskItem *task, bool isParent, QWidget *parent = nullptr);

    TaskItem *task() const { return m_task; }
    bool isParent() const { return m_isParent; }
    // Rows take clicks and hover only during a work phase; otherwise they are drawn
    // at 70 % opacity.
    void setInteractive(bool interactive);
    bool isInteractive() const { return m_interactive; }
    // The highlight under the pointer, kept while rows are not interactive.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // Reads the task again (status, title, project).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged() override;

private:
    QPointer<TaskItem> m_task;
    bool m_isParent;
    bool m_interactive = false;
    bool m_highlighted = false;
    PillBadge *m_badge = nullptr;
};

// The card of the deep work screen that shows, while a session is under way, the
// task worked on and the two that come next, and through which tasks and subtasks
// are checked off during a work phase. It shows the queue of the timer service as it
// is, in queue order, and never edits the queue itself. When no queued task is open
// it shows the all-done panel, which during a work phase offers a break.
class ActiveTaskCard final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    enum class Content { list, allDone, nothing };

    // The queued tasks that are not done, in queue order (an unknown status text is open).
    static QList<TaskItem *> openTasks(const QList<TaskItem *> &tasks);
    // The first three open tasks; the first is the current block.
    static QList<TaskItem *> shownTasks(const QList<TaskItem *> &tasks);
    // The two oldest open subtasks of a task (by creation, ties in stored order).
    static QList<TaskItem *> shownSubtasks(const TaskItem &task);
    static Content contentFor(const QList<TaskItem *> &tasks, TimerState state);
    // Rows react to clicks and hover only while a work phase exists (not idle).
    static bool rowsInteractive(TimerState state, PomodoroPhase phase);

    // The check-off of a task (or subtask) with the session's queue: toggles its
    // status (a subtask also closes or reopens its parent), plays "Pop" and reports
    // the completion when it is now done, saves, and moves the active task on: when
    // the active task is done afterwards (also through its last subtask), or when a
    // reopened task stands before it, the first open queued task becomes active.
    static void toggleTask(TaskItem *task, PomodoroTimerService &timer, SoundService *sounds,
                           ModelContext *context);

    ActiveTaskCard(PomodoroTimerService &timer, SoundService *sounds, ModelContext *context,
                   QWidget *parent = nullptr);
    ~ActiveTaskCard() override;

    Content content() const { return m_content; }
    // The tasks of the blocks shown now, in order.
    QList<TaskItem *> blockTasks() const;
    // The rows of one block (its task's row first, then its subtasks' rows).
    QList<TaskCheckRow *> rowsOf(TaskItem *task) const;
    CapsuleButton *breakButton() const { return m_breakButton; }
    QWidget *allDonePanel() const;

    void toggleTask(TaskItem *task);

private:
    class Block;
    class AllDonePanel;

    TaskCheckRow *makeRow(TaskItem *task, bool isParent, QWidget *parent);
    void scheduleRefresh();
    void refresh();
    void vaporize(QWidget *widget);

    PomodoroTimerService &m_timer;
    QPointer<SoundService> m_sounds;
    QPointer<ModelContext> m_context;
    Content m_content = Content::nothing;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QList<Block *> m_blocks;
    AllDonePanel *m_allDone = nullptr;
    CapsuleButton *m_breakButton = nullptr;
    QUuid m_hoveredID;
    bool m_refreshQueued = false;
};

} // namespace vr
