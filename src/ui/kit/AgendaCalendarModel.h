#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

namespace vr {

class Clock;

// What the month calendar reads of a task.
struct CalendarTask
{
    QString statusValue;
    std::optional<QDateTime> plannedDate;
    std::optional<QDateTime> dueDate;
};

enum class CalendarIndicator { planned, deadline };

// A day's open-task state: an open task was due that day (overdue), or planned for it
// (late). Both false for today and later days.
struct DayStatus
{
    bool isOverdue = false;
    bool isLate = false;
    bool operator==(const DayStatus &) const = default;
};

struct CalendarDayCell
{
    QDateTime date; // the day's first instant
    bool isSelected = false;
    bool isCurrentMonth = false;
    QList<CalendarIndicator> indicators; // at most one of each, planned first
    DayStatus status;
    bool isToday = false;
};

// How a day's number is backed, the first true case winning.
enum class DayFill { selected, overdue, late, todayRing, none };

struct WeekdayHeader
{
    int id = 0; // column 0 to 6
    QString name;
};

// The logic of the month grid, free of widgets: six weeks of seven days from the
// locale's first weekday, the planned and deadline dots, the overdue and late fills
// of past days, the marker for open tasks before the displayed month, month steps
// and picking a day. Every answer is computed afresh from the tasks, the clock and
// the interface locale; nothing is cached.
class AgendaCalendarModel final
{
public:
    // The displayed month starts on the clock's current moment.
    explicit AgendaCalendarModel(const Clock &clock);

    void setTasks(const QList<CalendarTask> &tasks) { m_tasks = tasks; }
    const QList<CalendarTask> &tasks() const { return m_tasks; }

    QDateTime currentMonth() const { return m_currentMonth; }
    void setCurrentMonth(const QDateTime &month) { m_currentMonth = month; }
    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime &date) { m_selectedDate = date; }

    // The locale of the interface (its first weekday, weekday names, month names).
    static QLocale locale();
    // The first weekday, 1 = Sunday ... 7 = Saturday.
    static int firstWeekday();

    QList<WeekdayHeader> weekdayHeaders() const;
    // The wide month name and the year of the displayed month, in the locale's pattern.
    QString monthTitle() const;

    // The 42 days of the grid, oldest first, each at its first instant; empty when
    // the displayed month is not a valid date.
    QList<QDateTime> generateDays() const;
    QList<CalendarIndicator> getIndicators(const QDateTime &date) const;
    DayStatus getDayStatus(const QDateTime &date) const;
    bool hasLateTasksInPreviousMonths() const;
    QList<CalendarDayCell> cells() const;
    static DayFill fillFor(const CalendarDayCell &cell);

    void previousMonth();
    void nextMonth();

    // A tap on a cell: the selected date becomes the start of that day; the
    // displayed month does not move. Returns the new selected date.
    QDateTime pick(const QDateTime &cellDate);

    static QDateTime startOfDay(const QDateTime &t);
    static bool sameDay(const QDateTime &a, const QDateTime &b);

private:
    bool inDay(const std::optional<QDateTime> &value, const QDateTime &dayStart,
               const QDateTime &nextDayStart) const;

    const Clock &m_clock;
    QList<CalendarTask> m_tasks;
    QDateTime m_currentMonth;
    QDateTime m_selectedDate;
};

} // namespace vr
