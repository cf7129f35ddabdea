#include "ui/kit/AgendaCalendarModel.h"

#include "core/Clock.h"
#include "core/Localizer.h"

namespace vr {

namespace {

const QString kDone = QStringLiteral("Done");

bool isOpen(const CalendarTask &task)
{
    return task.statusValue != kDone;
}

// Qt counts Monday = 1 ... Sunday = 7; the calendar's weekdays are Sunday = 1 ...
// Saturday = 7.
int weekdayNumber(Qt::DayOfWeek day)
{
    return day == Qt::Sunday ? 1 : int(day) + 1;
}

Qt::DayOfWeek qtDay(int weekday)
{
    return weekday == 1 ? Qt::Sunday : Qt::DayOfWeek(weekday - 1);
}

} // namespace

AgendaCalendarModel::AgendaCalendarModel(const Clock &clock)
    : m_clock(clock)
    , m_currentMonth(clock.now())
{
}

QLocale AgendaCalendarModel::locale()
{
    return Localizer::instance().appLocale();
}

int AgendaCalendarModel::firstWeekday()
{
    return weekdayNumber(locale().firstDayOfWeek());
}

QDateTime AgendaCalendarModel::startOfDay(const QDateTime &t)
{
    return t.isValid() ? t.toLocalTime().date().startOfDay() : QDateTime();
}

bool AgendaCalendarModel::sameDay(const QDateTime &a, const QDateTime &b)
{
    return a.isValid() && b.isValid() && a.toLocalTime().date() == b.toLocalTime().date();
}

QList<WeekdayHeader> AgendaCalendarModel::weekdayHeaders() const
{
    const QLocale loc = locale();
    const int first = firstWeekday();
    QList<WeekdayHeader> headers;
    for (int i = 0; i < 7; ++i) {
        const int weekday = (first - 1 + i) % 7 + 1;
        headers.append({i, loc.standaloneDayName(qtDay(weekday), QLocale::NarrowFormat)});
    }
    return headers;
}

QString AgendaCalendarModel::monthTitle() const
{
    if (!m_currentMonth.isValid())
        return {};
    return Localizer::instance().formatDate(m_currentMonth, std::nullopt, std::nullopt,
                                            Localizer::MonthForm::wide,
                                            Localizer::YearForm::defaultDigits);
}

QList<QDateTime> AgendaCalendarModel::generateDays() const
{
    if (!m_currentMonth.isValid())
        return {};
    const QDate monthDate = m_currentMonth.toLocalTime().date();
    const QDate first(monthDate.year(), monthDate.month(), 1);
    if (!first.isValid())
        return {};
    const int w = weekdayNumber(Qt::DayOfWeek(first.dayOfWeek()));
    const int offset = (w - firstWeekday() + 7) % 7;
    const QDate start = first.addDays(-offset);
    QList<QDateTime> days;
    days.reserve(42);
    for (int i = 0; i < 42; ++i)
        days.append(start.addDays(i).startOfDay());
    return days;
}

bool AgendaCalendarModel::inDay(const std::optional<QDateTime> &value, const QDateTime &dayStart,
                                const QDateTime &nextDayStart) const
{
    return value && value->isValid() && dayStart <= *value && *value < nextDayStart;
}

QList<CalendarIndicator> AgendaCalendarModel::getIndicators(const QDateTime &date) const
{
    QList<CalendarIndicator> indicators;
    if (!date.isValid())
        return indicators;
    const QDate day = date.toLocalTime().date();
    const QDateTime s = day.startOfDay();
    const QDateTime e = day.addDays(1).startOfDay();
    for (const CalendarTask &task : m_tasks) {
        if (inDay(task.plannedDate, s, e)) {
            indicators.append(CalendarIndicator::planned);
            break;
        }
    }
    for (const CalendarTask &task : m_tasks) {
        if (inDay(task.dueDate, s, e)) {
            indicators.append(CalendarIndicator::deadline);
            break;
        }
    }
    return indicators;
}

DayStatus AgendaCalendarModel::getDayStatus(const QDateTime &date) const
{
    DayStatus status;
    if (!date.isValid())
        return status;
    const QDate day = date.toLocalTime().date();
    const QDateTime s = day.startOfDay();
    if (s >= m_clock.startOfToday())
        return status;
    const QDateTime e = day.addDays(1).startOfDay();
    for (const CalendarTask &task : m_tasks) {
        if (!isOpen(task))
            continue;
        status.isOverdue = status.isOverdue || inDay(task.dueDate, s, e);
        status.isLate = status.isLate || inDay(task.plannedDate, s, e);
    }
    return status;
}

bool AgendaCalendarModel::hasLateTasksInPreviousMonths() const
{
    if (!m_currentMonth.isValid())
        return false;
    const QDate monthDate = m_currentMonth.toLocalTime().date();
    const QDateTime monthStart = QDate(monthDate.year(), monthDate.month(), 1).startOfDay();
    for (const CalendarTask &task : m_tasks) {
        if (!isOpen(task))
            continue;
        if ((task.plannedDate && task.plannedDate->isValid() && *task.plannedDate < monthStart)
            || (task.dueDate && task.dueDate->isValid() && *task.dueDate < monthStart))
            return true;
    }
    return false;
}

QList<CalendarDayCell> AgendaCalendarModel::cells() const
{
    QList<CalendarDayCell> cells;
    const QDate month = m_currentMonth.toLocalTime().date();
    const QDate today = m_clock.now().toLocalTime().date();
    for (const QDateTime &day : generateDays()) {
        CalendarDayCell cell;
        cell.date = day;
        cell.isSelected = sameDay(day, m_selectedDate);
        cell.isCurrentMonth = day.date().year() == month.year() && day.date().month() == month.month();
        cell.indicators = getIndicators(day);
        cell.status = getDayStatus(day);
        cell.isToday = day.date() == today;
        cells.append(cell);
    }
    return cells;
}

DayFill AgendaCalendarModel::fillFor(const CalendarDayCell &cell)
{
    if (cell.isSelected)
        return DayFill::selected;
    if (cell.status.isOverdue)
        return DayFill::overdue;
    if (cell.status.isLate)
        return DayFill::late;
    if (cell.isToday)
        return DayFill::todayRing;
    return DayFill::none;
}

void AgendaCalendarModel::previousMonth()
{
    const QDateTime moved = m_currentMonth.addMonths(-1);
    if (moved.isValid())
        m_currentMonth = moved;
}

void AgendaCalendarModel::nextMonth()
{
    const QDateTime moved = m_currentMonth.addMonths(1);
    if (moved.isValid())
        m_currentMonth = moved;
}

QDateTime AgendaCalendarModel::pick(const QDateTime &cellDate)
{
    if (cellDate.isValid())
        m_selectedDate = startOfDay(cellDate);
    return m_selectedDate;
}

} // namespace vr
