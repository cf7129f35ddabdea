#include "ui/kit/TaskColors.h"

#include "core/Palette.h"

namespace vr {

QColor priorityColor(TaskPriority priority)
{
    switch (priority) {
    case TaskPriority::low: return Palette::success();
    case TaskPriority::medium: return Palette::warning();
    case TaskPriority::high: return Palette::error();
    }
    return Palette::warning();
}

QColor statusColor(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return Palette::textMuted();
    case TaskStatus::inProgress: return Palette::accentCyan();
    case TaskStatus::done: return Palette::success();
    }
    return Palette::textMuted();
}

} // namespace vr
