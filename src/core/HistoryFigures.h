#pragma once

#include "core/LivePhase.h"
#include "core/SessionRecord.h"
#include "core/StatsPeriod.h"

#include <QDateTime>
#include <QList>
#include <QLocale>

#include <optional>

namespace vr {

// One bucket of the focus-evolution chart: a day (its start) or a month (00:00 on
// today's day of the month in that month, or on its last day when that day does
// not exist).
struct ChartPoint
{
    QDateTime date;
    qint64 minutes = 0;

    friend bool operator==(const ChartPoint &, const ChartPoint &) = default;
};

// Focus minutes of one day of the week; weekday 0 is Monday, 6 Sunday.
struct WeekdayRow
{
    int weekday = 0;
    QString label;
    qint64 minutes = 0;

    friend bool operator==(const WeekdayRow &, const WeekdayRow &) = default;
};

// The figures of the statistics' History tab for a period. Session lists come
// newest first and keep that order. Periods reach back from the start of today in
// whole calendar days (a midnight again across a daylight-saving change) and have
// no upper bound: a record dated after the present passes.
//
//   period  records from                 chart
//   week    start of today - 7 days      7 days, today last
//   month   start of today - 30 days     30 days
//   year    start of today - 365 days    12 months, this month last
//   all     every record                 12 months
//   today   start of today               today alone (the tab never holds it)
struct HistoryFigures final
{
    enum class BucketUnit { day, month };

    // The first day whose records the period keeps; none for all.
    static std::optional<QDate> firstDay(StatsPeriod period, const QDateTime &now);
    // The start of firstDay(), the bound of the period's usage records; none for all.
    static std::optional<QDateTime> lowerBound(StatsPeriod period, const QDateTime &now);

    // The sessions that start at or after the period's lower bound, in input order.
    static QList<SessionRecord> filterSessions(const QList<SessionRecord> &sessions, StatsPeriod period,
                                               const QDateTime &now);
    // The completed sessions of the period.
    static QList<SessionRecord> filteredSessions(const QList<SessionRecord> &sessions, StatsPeriod period,
                                                 const QDateTime &now);

    // Minutes of the period's sessions plus the running work phase, which counts
    // whole in the current period whenever it began.
    static qint64 periodRararMinutes(const QList<SessionRecord> &filtered, const LivePhase &live);
    // The largest one-day sum of minutes; 0 with no session. The live phase is not in it.
    static qint64 bestDayMinutes(const QList<SessionRecord> &filtered);
    // Mean of the stored scores (sessions without one skipped) and of the live score;
    // 0 with no value.
    static double avgPeriodScore(const QList<SessionRecord> &filtered, const LivePhase &live);

    static BucketUnit bucketUnit(StatsPeriod period);
    static int bucketCount(StatsPeriod period);
    // Minutes per bucket, oldest first; the running work phase goes to the current bucket.
    static QList<ChartPoint> chartData(const QList<SessionRecord> &sessions, StatsPeriod period,
                                       const QDateTime &now, const LivePhase &live);
    // Adds the running work phase to the bucket holding today (the last one).
    static QList<ChartPoint> withLivePhase(QList<ChartPoint> points, const LivePhase &live);

    // Seven rows, Monday first whatever the locale's first day of the week, each with
    // the locale's short weekday name capitalised and the minutes of the sessions
    // that started on that weekday.
    static QList<WeekdayRow> buildWeekdayData(const QList<SessionRecord> &filtered, const QLocale &locale);
    // The first letter of each word upper case, the others lower case ("lun." gives "Lun.").
    static QString capitalized(const QString &text, const QLocale &locale);
};

} // namespace vr
