#include "core/StatsPeriod.h"

#include "core/Localizer.h"

namespace vr {

QList<StatsPeriod> allStatsPeriods()
{
    return {StatsPeriod::today, StatsPeriod::week, StatsPeriod::month, StatsPeriod::year, StatsPeriod::all};
}

QString rawValue(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::today: return VR_KEY("period_today");
    case StatsPeriod::week: return VR_KEY("period_week");
    case StatsPeriod::month: return VR_KEY("period_month");
    case StatsPeriod::year: return VR_KEY("period_year");
    case StatsPeriod::all: return VR_KEY("period_all");
    }
    return VR_KEY("period_week");
}

std::optional<StatsPeriod> statsPeriodFromRawValue(const QString &raw)
{
    for (StatsPeriod period : allStatsPeriods()) {
        if (rawValue(period) == raw)
            return period;
    }
    return std::nullopt;
}

QString localizedLabel(StatsPeriod period)
{
    return localized(rawValue(period));
}

} // namespace vr
