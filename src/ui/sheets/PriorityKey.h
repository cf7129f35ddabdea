#pragma once

#include "core/Localizer.h"
#include "core/TaskPriority.h"

#include <QString>

namespace vr {

// The localisation key of a priority's name in the sheets.
inline QString priorityKey(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low: return VR_KEY("priority_low");
    case TaskPriority::medium: return VR_KEY("priority_medium");
    case TaskPriority::high: return VR_KEY("priority_high");
    }
    return VR_KEY("priority_medium");
}

} // namespace vr
