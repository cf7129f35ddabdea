#pragma once

#include "core/Localizer.h"

#include <QString>

#include <optional>

namespace vr {

// The mode the agenda's planning sheet opens in: a new task for the day, or an
// existing unplanned task planned for it. The raw value is also the localisation key
// of the sheet's title.
enum class PlanningTab { quickAdd, pickExisting };

inline QString rawValue(PlanningTab tab)
{
    return tab == PlanningTab::quickAdd ? VR_KEY("new_task") : VR_KEY("plan_a_task");
}

// Any other text gives no tab.
inline std::optional<PlanningTab> planningTabFromRaw(const QString &raw)
{
    if (raw == rawValue(PlanningTab::quickAdd))
        return PlanningTab::quickAdd;
    if (raw == rawValue(PlanningTab::pickExisting))
        return PlanningTab::pickExisting;
    return std::nullopt;
}

} // namespace vr
