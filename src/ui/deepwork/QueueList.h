#pragma once

#include "core/TaskItem.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace vr {

class PomodoroTimerService;
class SymbolButton;
class TaskItem;

// A queued task in a queue list: a drag cue, the title and project, and a trash
// button. In the queue sheet's style a done task is struck through and checked.
class QueueRow final : public QWidget
{
    Q_OBJECT
public:
    enum class Style { picker, queueSheet };

    QueueRow(TaskItem *task, Style style, QWidget *parent = nullptr);

    TaskItem *task() const { return m_task; }
    SymbolButton *trashButton() const { return m_trash; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void trashClicked();
    // Alt+Up / Alt+Down: the keyboard's way to reorder.
    void moveRequested(int delta);
    // Delete: the list's delete action.
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<TaskItem> m_task;
    Style m_style;
    SymbolButton *m_trash;
};

// The session queue as a list that follows the timer's queue: rows are dragged (or
// moved with Alt+Up and Alt+Down) to reorder, which assigns the reordered queue; a
// row's trash button takes its task out through the timer (clearing a plan for
// today); in the queue sheet, Delete removes the focused row directly (its plan
// stays).
class QueueList final : public QWidget
{
    Q_OBJECT
public:
    QueueList(PomodoroTimerService &timer, QueueRow::Style style, QWidget *parent = nullptr);

    QList<QueueRow *> rows() const { return m_rows; }
    // Moves a row to another position (as a drag does).
    void moveRow(int from, int to);
    // The list's delete action: removes the row at that position, keeping its plan.
    void deleteRow(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    int rowAt(int y) const;
    int dropIndexAt(int y) const;

    PomodoroTimerService &m_timer;
    QueueRow::Style m_style;
    QVBoxLayout *m_column = nullptr;
    QList<QueueRow *> m_rows;
    int m_pressedRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
    int m_dropIndex = -1;
};

} // namespace vr
