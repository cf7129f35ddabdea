#pragma once

#include "core/LivePhase.h"
#include "core/SessionRecord.h"

#include <QList>

namespace vr {

// The two figures both statistics tabs make of their sessions and the running work
// phase, which counts as one more session with its elapsed minutes and live score.
struct FocusTotals final
{
    // The sessions' minutes plus the running phase's.
    static qint64 minutes(const QList<SessionRecord> &sessions, const LivePhase &live);
    // The mean of the stored scores (sessions without one skipped) and of the live
    // score, added in order; 0 with no value.
    static double meanScore(const QList<SessionRecord> &sessions, const LivePhase &live);
};

} // namespace vr
