#include "core/FocusTotals.h"

namespace vr {

qint64 FocusTotals::minutes(const QList<SessionRecord> &sessions, const LivePhase &live)
{
    qint64 total = 0;
    for (const SessionRecord &s : sessions)
        total += s.durationMinutes;
    return total + live.minutes();
}

double FocusTotals::meanScore(const QList<SessionRecord> &sessions, const LivePhase &live)
{
    double sum = 0.0;
    qint64 count = 0;
    for (const SessionRecord &s : sessions) {
        if (s.score) {
            sum += *s.score;
            ++count;
        }
    }
    if (live.counts) {
        sum += live.score;
        ++count;
    }
    return count == 0 ? 0.0 : sum / double(count);
}

} // namespace vr
