#pragma once

#include "core/AppUsageSession.h"
#include "core/LivePhase.h"
#include "core/SessionRecord.h"

#include <QDateTime>
#include <QList>

namespace vr {

// Focus minutes of the sessions that started in one hour of the day.
struct HourlyPoint
{
    int hour = 0;
    qint64 minutes = 0;

    friend bool operator==(const HourlyPoint &, const HourlyPoint &) = default;
};

// The figures of the statistics' Today tab. Today is the calendar day (local time
// zone) holding `now`. Session lists come newest first and keep that order.
struct TodayFigures final
{
    static constexpr int kMaxStreak = 365;

    // The completed sessions that started today.
    static QList<SessionRecord> todaySessions(const QList<SessionRecord> &sessions, const QDateTime &now);
    // Minutes of today's sessions plus the running work phase (which counts whole,
    // even when it began before midnight).
    static qint64 todayRararMinutes(const QList<SessionRecord> &todaySessions, const LivePhase &live);
    // Where today's usage records lie: from the start of today to the start of tomorrow.
    static QDateTime startOfDay(const QDateTime &now);
    static QDateTime startOfNextDay(const QDateTime &now);
    // The whole minutes of the records' seconds (59 s give 0).
    static qint64 todayAppMinutes(const QList<AppUsageSession> &todayUsages);
    // Consecutive days ending today with a completed session, today first: 0 when
    // today has none, whatever the days before hold; at most 365.
    static int streak(const QList<SessionRecord> &sessions, const QDateTime &now);
    // Mean of the stored scores of today's sessions (those without one skipped) and
    // of the live score of a running work phase; 0 with no value.
    static double todayAverageScore(const QList<SessionRecord> &todaySessions, const LivePhase &live);
    // 24 entries, hour 0 first: each session's minutes go wholly to the hour it
    // started in. The running phase is not in it.
    static QList<HourlyPoint> buildHourlyData(const QList<SessionRecord> &todaySessions);
    // Today's sessions for the score chart: earliest start first, ties in input order.
    static QList<SessionRecord> scoreChartOrder(const QList<SessionRecord> &todaySessions);
};

} // namespace vr
