#pragma once

#include "core/TaskPriority.h"
#include "core/TaskStatus.h"

#include <QColor>

namespace vr {

// The colours that stand for a task's priority and status wherever they show:
// low success, medium warning, high error; to do muted text, in progress cyan,
// done success.
QColor priorityColor(TaskPriority priority);
QColor statusColor(TaskStatus status);

} // namespace vr
