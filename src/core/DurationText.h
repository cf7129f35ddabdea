#pragma once

#include <QString>

namespace vr {

// The short duration texts of the statistics, in the interface language.
struct DurationText final
{
    // A number of minutes: "time_minutes_short" up to 59 (zero and negative values
    // included), then "time_hours_short" on whole hours, else
    // "time_hours_minutes_short" with the hours and the minutes left.
    static QString formatTime(qint64 minutes);
    // A number of seconds: "time_seconds_short" up to 59, "time_minutes_short" up to
    // 3,599 (whole minutes), then hours as formatTime does; leftover seconds are
    // dropped once there is a minute (90 s read one minute, 3,659 s one hour).
    static QString formatSeconds(qint64 seconds);
};

} // namespace vr
