#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace vr {

// The priority of a task; the raw numbers are what the store keeps in
// TaskItem::priorityValue and what the screens sort on.
enum class TaskPriority : qint64 { low = 0, medium = 1, high = 2 };

// Every case in declaration order.
QList<TaskPriority> allTaskPriorities();

inline qint64 rawValue(TaskPriority priority) { return qint64(priority); }
// The case of a raw number, none outside 0 to 2.
std::optional<TaskPriority> taskPriorityFromRawValue(qint64 raw);

} // namespace vr
