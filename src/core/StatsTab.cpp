#include "core/StatsTab.h"

#include "core/Localizer.h"

namespace vr {

QList<StatsTab> allStatsTabs()
{
    return {StatsTab::today, StatsTab::history};
}

QString rawValue(StatsTab tab)
{
    switch (tab) {
    case StatsTab::today: return VR_KEY("tab_today");
    case StatsTab::history: return VR_KEY("tab_history");
    }
    return VR_KEY("tab_today");
}

std::optional<StatsTab> statsTabFromRawValue(const QString &raw)
{
    for (StatsTab tab : allStatsTabs()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString symbolName(StatsTab tab)
{
    switch (tab) {
    case StatsTab::today: return QStringLiteral("sun.max.fill");
    case StatsTab::history: return QStringLiteral("clock.arrow.circlepath");
    }
    return {};
}

} // namespace vr
