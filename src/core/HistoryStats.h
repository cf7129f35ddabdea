#pragma once

#include "core/AppUsageRangeReader.h"
#include "core/HistoryFigures.h"
#include "core/LivePhase.h"
#include "core/SessionRecord.h"
#include "core/StatsPeriod.h"
#include "core/UsageAggregates.h"

#include <QDateTime>
#include <QList>
#include <QLocale>

namespace vr {

// Everything the History tab shows for one period, computed in one pass of the
// figures for a moment. The running work phase is not in it: the figures that
// follow it take it as an argument.
struct HistoryStats
{
    StatsPeriod period = StatsPeriod::week;
    QDateTime builtFor;
    // The period's completed sessions, newest first.
    QList<SessionRecord> sessions;
    qint64 bestDayMinutes = 0;
    // The chart's buckets without the running phase.
    QList<ChartPoint> chart;
    QList<WeekdayRow> weekdays;
    // The period's usage records.
    UsageSummary usage;

    qint64 rararMinutes(const LivePhase &live) const { return HistoryFigures::periodRararMinutes(sessions, live); }
    double averageScore(const LivePhase &live) const { return HistoryFigures::avgPeriodScore(sessions, live); }
    QList<ChartPoint> chartPoints(const LivePhase &live) const { return HistoryFigures::withLivePhase(chart, live); }

    // sessions: every session record, in any order; usage: the store's time-range
    // read; locale: the interface language's, for the weekday names.
    static HistoryStats build(const QList<SessionRecord> &sessions, const UsageRangeRead &usage, StatsPeriod period,
                              const QDateTime &now, const QLocale &locale);
};

} // namespace vr
