#include "core/TodayFigures.h"

#include "core/FocusTotals.h"
#include "core/UsageAggregates.h"

#include <QSet>

#include <algorithm>

namespace vr {

QList<SessionRecord> TodayFigures::todaySessions(const QList<SessionRecord> &sessions, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    QList<SessionRecord> out;
    for (const SessionRecord &s : sessions) {
        if (s.completed && s.startTime.toLocalTime().date() == today)
            out.append(s);
    }
    return out;
}

qint64 TodayFigures::todayRararMinutes(const QList<SessionRecord> &todaySessions, const LivePhase &live)
{
    return FocusTotals::minutes(todaySessions, live);
}

QDateTime TodayFigures::startOfDay(const QDateTime &now)
{
    return now.toLocalTime().date().startOfDay();
}

QDateTime TodayFigures::startOfNextDay(const QDateTime &now)
{
    return now.toLocalTime().date().addDays(1).startOfDay();
}

qint64 TodayFigures::todayAppMinutes(const QList<AppUsageSession> &todayUsages)
{
    return UsageAggregates::totalSeconds(todayUsages) / 60;
}

int TodayFigures::streak(const QList<SessionRecord> &sessions, const QDateTime &now)
{
    QSet<qint64> days;
    for (const SessionRecord &s : sessions) {
        if (s.completed)
            days.insert(s.startTime.toLocalTime().date().toJulianDay());
    }
    // Today is the first day tested; each day found moves the walk back one calendar day.
    QDate day = now.toLocalTime().date();
    int count = 0;
    while (count != kMaxStreak && days.contains(day.toJulianDay())) {
        day = day.addDays(-1);
        ++count;
    }
    return count;
}

double TodayFigures::todayAverageScore(const QList<SessionRecord> &todaySessions, const LivePhase &live)
{
    return FocusTotals::meanScore(todaySessions, live);
}

QList<HourlyPoint> TodayFigures::buildHourlyData(const QList<SessionRecord> &todaySessions)
{
    QList<HourlyPoint> hours;
    hours.reserve(24);
    for (int h = 0; h < 24; ++h)
        hours.append({h, 0});
    for (const SessionRecord &s : todaySessions) {
        const int h = s.startTime.toLocalTime().time().hour();
        if (h >= 0 && h < 24)
            hours[h].minutes += s.durationMinutes;
    }
    return hours;
}

QList<SessionRecord> TodayFigures::scoreChartOrder(const QList<SessionRecord> &todaySessions)
{
    QList<SessionRecord> out = todaySessions;
    std::stable_sort(out.begin(), out.end(),
                     [](const SessionRecord &a, const SessionRecord &b) { return a.startTime < b.startTime; });
    return out;
}

} // namespace vr
