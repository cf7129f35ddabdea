#include "core/HistoryFigures.h"

#include "core/FocusTotals.h"

#include <QHash>

#include <algorithm>

namespace vr {

namespace {

// The day count the period reaches back from today.
std::optional<int> daysBack(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::today: return 0;
    case StatsPeriod::week: return 7;
    case StatsPeriod::month: return 30;
    case StatsPeriod::year: return 365;
    case StatsPeriod::all: return std::nullopt;
    }
    return std::nullopt;
}

QDate localDate(const QDateTime &t)
{
    return t.toLocalTime().date();
}

int monthKey(const QDate &d)
{
    return d.year() * 12 + (d.month() - 1);
}

} // namespace

std::optional<QDate> HistoryFigures::firstDay(StatsPeriod period, const QDateTime &now)
{
    const std::optional<int> days = daysBack(period);
    if (!days)
        return std::nullopt;
    return localDate(now).addDays(-*days);
}

std::optional<QDateTime> HistoryFigures::lowerBound(StatsPeriod period, const QDateTime &now)
{
    const std::optional<QDate> day = firstDay(period, now);
    if (!day)
        return std::nullopt;
    return day->startOfDay();
}

QList<SessionRecord> HistoryFigures::filterSessions(const QList<SessionRecord> &sessions, StatsPeriod period,
                                                    const QDateTime &now)
{
    const std::optional<QDate> first = firstDay(period, now);
    if (!first)
        return sessions;
    // A moment lies at or after the start of a day exactly when its own day is that
    // day or a later one: comparing days spares a time-zone conversion per record.
    QList<SessionRecord> out;
    for (const SessionRecord &s : sessions) {
        if (s.startTime.isValid() && localDate(s.startTime) >= *first)
            out.append(s);
    }
    return out;
}

QList<SessionRecord> HistoryFigures::filteredSessions(const QList<SessionRecord> &sessions, StatsPeriod period,
                                                      const QDateTime &now)
{
    QList<SessionRecord> completed;
    for (const SessionRecord &s : sessions) {
        if (s.completed)
            completed.append(s);
    }
    return filterSessions(completed, period, now);
}

qint64 HistoryFigures::periodRararMinutes(const QList<SessionRecord> &filtered, const LivePhase &live)
{
    return FocusTotals::minutes(filtered, live);
}

qint64 HistoryFigures::bestDayMinutes(const QList<SessionRecord> &filtered)
{
    QHash<qint64, qint64> perDay;
    for (const SessionRecord &s : filtered)
        perDay[localDate(s.startTime).toJulianDay()] += s.durationMinutes;
    if (perDay.isEmpty())
        return 0;
    return *std::max_element(perDay.cbegin(), perDay.cend());
}

double HistoryFigures::avgPeriodScore(const QList<SessionRecord> &filtered, const LivePhase &live)
{
    return FocusTotals::meanScore(filtered, live);
}

HistoryFigures::BucketUnit HistoryFigures::bucketUnit(StatsPeriod period)
{
    return period == StatsPeriod::year || period == StatsPeriod::all ? BucketUnit::month : BucketUnit::day;
}

int HistoryFigures::bucketCount(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::today: return 1;
    case StatsPeriod::week: return 7;
    case StatsPeriod::month: return 30;
    case StatsPeriod::year:
    case StatsPeriod::all: return 12;
    }
    return 7;
}

QList<ChartPoint> HistoryFigures::chartData(const QList<SessionRecord> &sessions, StatsPeriod period,
                                            const QDateTime &now, const LivePhase &live)
{
    const BucketUnit unit = bucketUnit(period);
    const QDate anchor = localDate(now);

    // One pass over the sessions, then one look-up per bucket.
    QHash<qint64, qint64> perUnit;
    for (const SessionRecord &s : sessions) {
        if (!s.startTime.isValid())
            continue;
        const QDate d = localDate(s.startTime);
        perUnit[unit == BucketUnit::day ? d.toJulianDay() : qint64(monthKey(d))] += s.durationMinutes;
    }

    QList<ChartPoint> points;
    const int count = bucketCount(period);
    for (int i = 0; i < count; ++i) {
        // A month step keeps the day of the month, or takes the month's last day.
        const QDate d = unit == BucketUnit::day ? anchor.addDays(-i) : anchor.addMonths(-i);
        if (!d.isValid())
            continue;
        const qint64 key = unit == BucketUnit::day ? d.toJulianDay() : qint64(monthKey(d));
        points.append({d.startOfDay(), perUnit.value(key, 0)});
    }
    std::reverse(points.begin(), points.end());
    return withLivePhase(std::move(points), live);
}

QList<ChartPoint> HistoryFigures::withLivePhase(QList<ChartPoint> points, const LivePhase &live)
{
    // The current bucket is the one built from today, which the reversed list ends with.
    if (live.counts && !points.isEmpty())
        points.last().minutes += live.minutes();
    return points;
}

QList<WeekdayRow> HistoryFigures::buildWeekdayData(const QList<SessionRecord> &filtered, const QLocale &locale)
{
    qint64 minutes[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const SessionRecord &s : filtered) {
        const int dayOfWeek = localDate(s.startTime).dayOfWeek(); // 1 Monday ... 7 Sunday
        if (dayOfWeek >= 1 && dayOfWeek <= 7)
            minutes[dayOfWeek - 1] += s.durationMinutes;
    }
    QList<WeekdayRow> rows;
    for (int i = 0; i < 7; ++i)
        rows.append({i, capitalized(locale.dayName(i + 1, QLocale::ShortFormat), locale), minutes[i]});
    return rows;
}

QString HistoryFigures::capitalized(const QString &text, const QLocale &locale)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isLetter()) {
            out += wordStart ? locale.toUpper(QString(c)) : locale.toLower(QString(c));
            wordStart = false;
        } else {
            out += c;
            wordStart = c.isSpace();
        }
    }
    return out;
}

} // namespace vr
