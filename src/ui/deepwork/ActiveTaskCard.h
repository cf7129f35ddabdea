#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkButton.h"

#include <QHash>
#include <QList>
#include <QStringList>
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
    // The title wraps over at most this many lines, the last one elided.
    void setMaxTitleLines(int lines);
    int maxTitleLines() const { return m_maxTitleLines; }
    // The row's height in a width with its title over at most maxLines lines.
    int heightFor(int width, int maxLines) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The title's lines as drawn in a width.
    const QStringList &titleLines(int width) const;

Q_SIGNALS:
    void hoveredChanged(bool hovered);

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;
    void hoverChanged() override;

private:
    QString laidOutTitle() const;
    qreal textWidthFor(int width) const;
    qreal textBlockHeight(int lineCount) const;

    QPointer<TaskItem> m_task;
    bool m_isParent;
    bool m_interactive = false;
    bool m_highlighted = false;
    PillBadge *m_badge = nullptr;
    int m_maxTitleLines = 2;
    mutable int m_linesWidth = -1;
    mutable QStringList m_lines;
    mutable QHash<quint64, int> m_heights;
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

    // How many rows of the shown blocks (tasks and subtasks) the card leaves out
    // for lack of room; it says so below its blocks.
    int hiddenRows() const { return m_hiddenRows; }
    // The line that says so (hidden while nothing is left out).
    QWidget *moreLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The card's heights are its own: its rows' heights follow the room it is
    // given, so the rows as laid out now must not decide the room it asks for.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Block;
    class AllDonePanel;

    // What the list shows in a width and a height: the current task's title lines,
    // how many of its subtask rows and how many blocks (the current one included).
    struct Plan
    {
        int used = 0;
        int currentLines = 1;
        // The lines every other title takes (subtasks and following tasks).
        int secondaryLines = 2;
        int subtasks = 0;
        int blocks = 0;
        // Rows of the blocks left out (the "more" line says how many).
        int hidden = 0;
    };
    // The plan with each other title over that many lines, rows taken from the
    // end while it does not fit (the "more" line then costs its room too).
    Plan planWith(int width, int budget, int secondaryLines) const;
    Plan plan(int width, int budget) const;
    int listWidth() const;
    int heightBudget() const;
    // Shows the rows the card's room takes, each at its own height.
    void fitRows();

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
    class MoreLine;
    MoreLine *m_more = nullptr;
    int m_hiddenRows = 0;
    AllDonePanel *m_allDone = nullptr;
    CapsuleButton *m_breakButton = nullptr;
    QUuid m_hoveredID;
    bool m_refreshQueued = false;
};

} // namespace vr
