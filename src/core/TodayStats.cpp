#include "core/TodayStats.h"

namespace vr {

TodayStats TodayStats::build(const QList<SessionRecord> &sessions, const UsageRangeRead &usage, const QDateTime &now)
{
    TodayStats stats;
    stats.builtFor = now;
    // Filtering keeps the input order, so sorting the few records kept gives what
    // sorting them all first would.
    stats.sessions = TodayFigures::todaySessions(sessions, now);
    SessionRecord::sortNewestFirst(stats.sessions);
    stats.scoreChart = TodayFigures::scoreChartOrder(stats.sessions);
    stats.hourly = TodayFigures::buildHourlyData(stats.sessions);
    stats.streak = TodayFigures::streak(sessions, now);

    const QList<AppUsageSession> today =
        usage ? usage(TodayFigures::startOfDay(now), TodayFigures::startOfNextDay(now)) : QList<AppUsageSession>();
    stats.appMinutes = TodayFigures::todayAppMinutes(today);
    stats.usage = UsageAggregates::summarize(today);
    return stats;
}

} // namespace vr
