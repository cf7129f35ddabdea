#pragma once

#include "core/TaskItem.h"
#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

namespace vr {

class Clock;
class SymbolButton;
class TaskItem;

// The card of one task of the agenda's day list, which is also the row's button:
// a priority bar, the title, the project's name after a folder, the overdue capsule
// and the planned-late mark, the priority badge and, while the pointer is over the
// card, a button that takes the task off the day. Clicking the card opens the task;
// its context menu also offers "unschedule_task". It writes nothing itself.
class AgendaTaskCard final : public QAbstractButton
{
    Q_OBJECT
public:
    // What the card shows of a task, read from it at the clock's now.
    struct Look
    {
        QString title;
        std::optional<QString> projectName;
        std::optional<QString> overdueText;     // the due date, while overdue
        std::optional<QString> plannedLateText; // the planned date, while planned late
        QString priorityLabel;
        QColor priorityColor;
    };
    static Look lookOf(const TaskItem &task, const Clock &clock);
    // The card's height for a task, without building the card: a line more for a
    // project, and one for the late marks.
    static int heightFor(const TaskItem &task, const Clock &clock);
    static int heightFor(bool project, bool late);

    AgendaTaskCard(TaskItem *task, int index, const Clock &clock, std::function<void()> onUnschedule,
                   QWidget *parent = nullptr);

    TaskItem *task() const { return m_task.data(); }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    const Look &look() const { return m_look; }
    bool isHovered() const { return m_hovered; }
    void setHovered(bool hovered);
    SymbolButton *unscheduleButton() const { return m_unschedule; }
    // Reads the task again (after an edit of its fields).
    void refresh();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    void unscheduleRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void retranslate();
    int contentHeight() const;

    QPointer<TaskItem> m_task;
    int m_index;
    const Clock &m_clock;
    std::function<void()> m_onUnschedule;
    Look m_look;
    bool m_hovered = false;
    SymbolButton *m_unschedule = nullptr;
};

} // namespace vr
