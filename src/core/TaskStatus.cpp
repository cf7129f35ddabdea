#include "core/TaskStatus.h"

#include "core/Localizer.h"

#include <utility>

namespace vr {

QList<TaskStatus> allTaskStatuses()
{
    return {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::done};
}

QString rawValue(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return QStringLiteral("To Do");
    case TaskStatus::inProgress: return QStringLiteral("In Progress");
    case TaskStatus::done: return QStringLiteral("Done");
    }
    return QStringLiteral("To Do");
}

std::optional<TaskStatus> taskStatusFromRawValue(const QString &raw)
{
    // Asked of every task each time a list of them is counted or filtered: compared
    // in place, without making the list of cases and their texts for each.
    for (const auto &[text, status] : {std::pair{QLatin1StringView("To Do"), TaskStatus::todo},
                                       std::pair{QLatin1StringView("In Progress"), TaskStatus::inProgress},
                                       std::pair{QLatin1StringView("Done"), TaskStatus::done}}) {
        if (raw == text)
            return status;
    }
    return std::nullopt;
}

QString localizedTitle(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return localized(QStringLiteral("status_todo_title"));
    case TaskStatus::inProgress: return localized(QStringLiteral("status_in_progress_title"));
    case TaskStatus::done: return localized(QStringLiteral("status_done_title"));
    }
    return {};
}

QString localizedShort(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return localized(QStringLiteral("status_todo"));
    case TaskStatus::inProgress: return localized(QStringLiteral("status_in_progress"));
    case TaskStatus::done: return localized(QStringLiteral("status_done"));
    }
    return {};
}

} // namespace vr
