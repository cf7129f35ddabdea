#include "core/TaskPriority.h"

namespace vr {

QList<TaskPriority> allTaskPriorities()
{
    return {TaskPriority::low, TaskPriority::medium, TaskPriority::high};
}

std::optional<TaskPriority> taskPriorityFromRawValue(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return TaskPriority(raw);
}

} // namespace vr
