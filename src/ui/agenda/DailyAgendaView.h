#pragma once

#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/agenda/PlanningTab.h"
#include "ui/shell/ScreenServices.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

namespace vr {

class AgendaPlanningSheet;
class FilteredTaskList;
class HorizontalDatePicker;
class PopoverFrame;
class TaskDetailView;
class TaskItem;
class Timer;
template<class T>
class LiveQuery;

// The calendar button of the agenda's header: "calendar" in brand, or, while open
// tasks are overdue or planned late, "calendar.badge.exclamationmark" in error with
// their count on a red badge at its top trailing corner.
class AgendaCalendarButton final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit AgendaCalendarButton(QWidget *parent = nullptr);
    int overdueCount() const { return m_count; }
    void setOverdueCount(int count);
    QString symbol() const;
    QSize sizeHint() const override { return {40 + 8, 40 + 8}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    int m_count = 0;
};

// The agenda screen: the title over the shown day's date and the calendar button,
// the strip of days, and below a divider the day's list. It opens the month
// calendar in a popover, the planning sheet when the list asks for it, and the task
// detail sheet of a clicked card. Built afresh (on today, nothing open) each time
// the agenda is chosen; the day it starts on is taken then.
//
// Left open across midnight it turns to the new day: the strip starts on it and
// names it today, and the list that showed the old today shows the new one (as a
// screen opened on it would, without touching the session queue). A day chosen
// other than today stays chosen; lateness is read again for the new day.
class DailyAgendaView final : public QWidget
{
    Q_OBJECT
public:
    explicit DailyAgendaView(const ScreenServices &services, QWidget *parent = nullptr);
    ~DailyAgendaView() override;

    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime &date);

    // The shown day: wide weekday, day, wide month, no year, every word capitalised.
    static QString dateTitle(const QDate &date);

    void toggleCalendar();
    PopoverFrame *calendarPopover() const { return m_popover.data(); }
    // The planning sheet on a tab; the tab is kept for the next request.
    void showPlanningSheet(PlanningTab tab);
    PlanningTab planningTabToOpen() const { return m_planningTabToOpen; }
    AgendaPlanningSheet *planningSheet() const { return m_planningSheet.data(); }
    // The detail sheet of a task of the list; one at a time.
    TaskDetailView *showTaskDetail(TaskItem *task);
    TaskDetailView *taskDetail() const;

    AgendaCalendarButton *calendarButton() const { return m_calendarButton; }
    HorizontalDatePicker *strip() const { return m_strip; }
    FilteredTaskList *taskList() const { return m_list; }
    QString dateText() const;
    // The day the strip starts on and calls today.
    QDate today() const { return m_today; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void refreshOverdue();
    void armMidnightTimer();
    void followToday();

    ScreenServices m_services;
    QDateTime m_selectedDate;
    QDate m_today;
    std::unique_ptr<Timer> m_midnightTimer;
    PlanningTab m_planningTabToOpen = PlanningTab::quickAdd;
    std::unique_ptr<LiveQuery<TaskItem>> m_openTasks;
    QLabel *m_title = nullptr;
    QLabel *m_date = nullptr;
    AgendaCalendarButton *m_calendarButton = nullptr;
    HorizontalDatePicker *m_strip = nullptr;
    FilteredTaskList *m_list = nullptr;
    QPointer<PopoverFrame> m_popover;
    QPointer<AgendaPlanningSheet> m_planningSheet;
    QPointer<QDialog> m_taskDetail;
};

} // namespace vr
