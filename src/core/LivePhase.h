#pragma once

#include <QtGlobal>

#include <cmath>

namespace vr {

// The work phase in progress as the statistics count it: only while the timer runs
// a work phase (not paused, not a break or rearming phase). Such a phase counts
// whole, whenever it began, with its elapsed time rounded up to minutes and its live
// focus score.
struct LivePhase
{
    bool counts = false;
    // The phase's length as started minus the seconds still to run.
    qint64 elapsedSeconds = 0;
    double score = 0.0;

    // ceil(elapsed / 60): 0 s gives 0, 1 to 60 s give 1, 61 s gives 2; 0 when the
    // phase does not count.
    qint64 minutes() const
    {
        return counts ? qint64(std::ceil(double(elapsedSeconds) / 60.0)) : 0;
    }
};

} // namespace vr
