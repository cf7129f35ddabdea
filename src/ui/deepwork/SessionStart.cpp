#include "ui/deepwork/SessionStart.h"

#include "core/TaskItem.h"
#include "services/PomodoroTimerService.h"

namespace vr::SessionStart {

TaskItem *firstOpenTask(const QList<TaskItem *> &queue)
{
    for (TaskItem *task : queue)
        if (task && task->status() != TaskStatus::done)
            return task;
    return nullptr;
}

void startWorkPhase(PomodoroTimerService &timer)
{
    timer.startSession(firstOpenTask(timer.taskQueue()), PomodoroTimerService::PomodoroPhase::work,
                       timer.selectedDuration() * 60);
}

} // namespace vr::SessionStart
