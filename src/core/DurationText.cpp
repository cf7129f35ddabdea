#include "core/DurationText.h"

#include "core/Localizer.h"

namespace vr {

QString DurationText::formatTime(qint64 minutes)
{
    if (minutes > 59) {
        const qint64 hours = minutes / 60;
        const qint64 rest = minutes % 60;
        if (rest != 0)
            return localizedArgs(QStringLiteral("time_hours_minutes_short"), hours, rest);
        return localizedArgs(QStringLiteral("time_hours_short"), hours);
    }
    return localizedArgs(QStringLiteral("time_minutes_short"), minutes);
}

QString DurationText::formatSeconds(qint64 seconds)
{
    if (seconds > 3599) {
        const qint64 hours = seconds / 3600;
        const qint64 minutes = (seconds / 60) % 60;
        if (minutes != 0)
            return localizedArgs(QStringLiteral("time_hours_minutes_short"), hours, minutes);
        return localizedArgs(QStringLiteral("time_hours_short"), hours);
    }
    if (seconds >= 60)
        return localizedArgs(QStringLiteral("time_minutes_short"), seconds / 60);
    return localizedArgs(QStringLiteral("time_seconds_short"), seconds);
}

} // namespace vr
