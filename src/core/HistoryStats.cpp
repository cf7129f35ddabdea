#include "core/HistoryStats.h"

namespace vr {

HistoryStats HistoryStats::build(const QList<SessionRecord> &sessions, const UsageRangeRead &usage, StatsPeriod period,
                                 const QDateTime &now, const QLocale &locale)
{
    HistoryStats stats;
    stats.period = period;
    stats.builtFor = now;
    // Filtering keeps the input order, so sorting what is kept gives what sorting
    // every record first would.
    stats.sessions = HistoryFigures::filteredSessions(sessions, period, now);
    SessionRecord::sortNewestFirst(stats.sessions);
    stats.bestDayMinutes = HistoryFigures::bestDayMinutes(stats.sessions);
    stats.chart = HistoryFigures::chartData(stats.sessions, period, now, LivePhase());
    stats.weekdays = HistoryFigures::buildWeekdayData(stats.sessions, locale);

    const QList<AppUsageSession> usages =
        usage ? usage(HistoryFigures::lowerBound(period, now), std::nullopt) : QList<AppUsageSession>();
    stats.usage = UsageAggregates::summarize(usages);
    return stats;
}

} // namespace vr
