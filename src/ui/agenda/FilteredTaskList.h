#pragma once

#include "core/TaskItem.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/agenda/PlanningTab.h"
#include "ui/shell/ScreenServices.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace vr {

class AgendaActionButton;
class AgendaTaskCard;
class ConfirmationDialog;
class EmptyAgendaView;
class LazyList;
class MacTextField;
class SymbolButton;
class TaskItem;
template<class T>
class LiveQuery;

// The lower part of the agenda: one day's open tasks by the day list's rule, its
// action bar, its quick-add field, the progress header, the task cards or the empty
// day, and the taking of a task off its day.
//
// While today is shown, each change of a non-empty list (a task added, removed, done
// or reordered while one remains, or a move to today from a day that had tasks)
// brings the session queue in step: the listed tasks join it, and the queued tasks
// planned today that left the list leave it and lose that plan. The first content,
// an empty list and a task arriving in an empty list do not count. Quick add queues
// its own task when the day is today.
class FilteredTaskList final : public QWidget
{
    Q_OBJECT
public:
    FilteredTaskList(const ScreenServices &services, const QDate &selectedDate, QWidget *parent = nullptr);
    ~FilteredTaskList() override;

    QDate selectedDate() const { return m_selectedDate; }
    // Another day: the list is built again for it (the field's text is kept).
    void setSelectedDate(const QDate &date);
    // The day changed under the list: it shows `date` as if it were opened on it (a
    // change of list here does not move the session queue), and every card reads its
    // task's lateness again.
    void turnToDay(const QDate &date);
    bool showsToday() const;

    // The day's tasks, in list order.
    const QList<TaskItem *> &filteredTasks() const { return m_shown; }

    QString quickTaskTitle() const { return m_quickTaskTitle; }
    void setQuickTaskTitle(const QString &title);
    // Return in the field, or its return button: a task planned for the shown day,
    // unless the title is blank (spaces and tabs). A failed save takes the task back
    // and keeps the text: nothing is queued and no sound plays.
    void createQuickTaskWithoutProject();

    // The queue's step after a change of today's list.
    void syncWithDeepWorkQueue(const QList<TaskItem *> &newTasks);

    // A task of a project is taken off at once; one without a project is deleted,
    // after the confirmation.
    void requestUnschedule(TaskItem *task);
    void unschedule(TaskItem *task);
    TaskItem *taskToUnschedule() const { return m_taskToUnschedule.data(); }
    ConfirmationDialog *unscheduleDialog() const { return m_dialog.data(); }

    // What takes the keyboard focus in place of the card at row once that card has
    // gone: the card now there (or the last one), else the quick-add field.
    QWidget *focusStandIn(int row) const;

    // The cards built: those of the tasks that can be seen and a screenful on either
    // side, in list order (a day of thousands of tasks opens in the time of a few
    // dozen cards).
    QList<AgendaTaskCard *> cards() const;
    // The card of the task at a place of the list, built and scrolled into view.
    AgendaTaskCard *showCard(qsizetype index);
    // The widgets, for tests.
    EmptyAgendaView *emptyView() const { return m_empty; }
    MacTextField *quickAddField() const { return m_field; }
    SymbolButton *quickAddReturn() const { return m_return; }
    AgendaActionButton *addTaskButton() const { return m_addTask; }
    AgendaActionButton *planTaskButton() const { return m_planTask; }
    QString progressText() const;

Q_SIGNALS:
    void taskDetailRequested(vr::TaskItem *task);
    void planningSheetRequested(vr::PlanningTab tab);

private:
    void tasksChanged();
    // followsShown: the list before was on screen, so a change of it counts.
    void showTasks(bool followsShown);
    void rebuildCards();
    void refreshField();
    void retranslate();
    QDate today() const;

    ScreenServices m_services;
    QDate m_selectedDate;
    QDateTime m_startOfToday;
    std::unique_ptr<LiveQuery<TaskItem>> m_tasks;
    QList<TaskItem *> m_shown;
    QList<QUuid> m_shownIds;
    QString m_quickTaskTitle;
    QPointer<TaskItem> m_taskToUnschedule;
    QPointer<ConfirmationDialog> m_dialog;

    AgendaActionButton *m_addTask = nullptr;
    AgendaActionButton *m_planTask = nullptr;
    QWidget *m_fieldBox = nullptr;
    MacTextField *m_field = nullptr;
    SymbolButton *m_return = nullptr;
    QStackedLayout *m_stack = nullptr;
    EmptyAgendaView *m_empty = nullptr;
    LazyList *m_listPage = nullptr;
    QLabel *m_progressTitle = nullptr;
    QLabel *m_progressCount = nullptr;
};

} // namespace vr
