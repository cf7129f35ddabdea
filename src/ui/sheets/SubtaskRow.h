#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace vr {

class MacTextField;
class ModelContext;
class PopoverFrame;
class SymbolButton;
class TaskItem;

// One subtask in the task detail sheet: a check button that ticks it off and on, its
// title edited in place, its own deadline (a chip that opens a calendar, or a
// calendar button when it has none) and a delete button. Each edit is written to
// the subtask and saved at once. Ticking changes the subtask (and its own subtasks)
// only, never its parent.
class SubtaskRow final : public QWidget
{
    Q_OBJECT
public:
    SubtaskRow(ModelContext &context, TaskItem *subtask, QWidget *parent = nullptr);
    ~SubtaskRow() override;

    TaskItem *subtask() const { return m_subtask.data(); }
    // Reads the subtask again.
    void refresh();
    // The row's place in its list, from 1: its title field is named by it, so a
    // screen reader tells the rows' fields apart while their titles are typed.
    void setPosition(int position);

    // The text of the deadline chip: day and abbreviated month.
    static QString deadlineText(const QDateTime &date);

    // The row's actions.
    void toggle();
    void setTitle(const QString &title);
    PopoverFrame *openDeadlinePicker();
    PopoverFrame *deadlinePicker() const { return m_popover.data(); }
    void pickDeadline(const QDateTime &day);
    void removeDeadline();
    void deleteSubtask();

    SymbolButton *checkButton() const { return m_check; }
    MacTextField *titleField() const { return m_title; }
    QAbstractButton *deadlineChip() const { return m_chip; }
    SymbolButton *deadlineButton() const { return m_calendar; }

private:
    void retranslate();
    void closePicker();

    ModelContext &m_context;
    QPointer<TaskItem> m_subtask;
    QPointer<PopoverFrame> m_popover;
    SymbolButton *m_check = nullptr;
    MacTextField *m_title = nullptr;
    QAbstractButton *m_chip = nullptr;
    SymbolButton *m_calendar = nullptr;
    SymbolButton *m_delete = nullptr;
    int m_position = 0;
};

} // namespace vr
