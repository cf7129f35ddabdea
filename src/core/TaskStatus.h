#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vr {

// The status of a task. The raw texts are what the store keeps in
// TaskItem::statusValue and what the screens filter on.
enum class TaskStatus { todo, inProgress, done };

// Every case in declaration order.
QList<TaskStatus> allTaskStatuses();

QString rawValue(TaskStatus status);
// The case whose raw text is exactly `raw` (case-sensitive), none for any other text.
std::optional<TaskStatus> taskStatusFromRawValue(const QString &raw);

// The title of a board column and the short status label, in the interface language.
QString localizedTitle(TaskStatus status);
QString localizedShort(TaskStatus status);

} // namespace vr
