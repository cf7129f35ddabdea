#pragma once

#include "core/AppUsageRangeReader.h"
#include "core/LivePhase.h"
#include "core/SessionRecord.h"
#include "core/TodayFigures.h"
#include "core/UsageAggregates.h"

#include <QDateTime>
#include <QList>

namespace vr {

// Everything the Today tab shows, computed in one pass of the figures for a moment.
// The running work phase is not in it: the figures that follow it second by second
// take it as an argument, so they move without a rebuild.
struct TodayStats
{
    QDateTime builtFor;
    // Today's completed sessions, newest first.
    QList<SessionRecord> sessions;
    // The same, earliest first.
    QList<SessionRecord> scoreChart;
    QList<HourlyPoint> hourly;
    int streak = 0;
    qint64 appMinutes = 0;
    // Today's usage records.
    UsageSummary usage;

    qint64 rararMinutes(const LivePhase &live) const { return TodayFigures::todayRararMinutes(sessions, live); }
    double averageScore(const LivePhase &live) const { return TodayFigures::todayAverageScore(sessions, live); }

    // sessions: every session record, in any order; usage: the store's time-range read.
    static TodayStats build(const QList<SessionRecord> &sessions, const UsageRangeRead &usage, const QDateTime &now);
};

} // namespace vr
