#pragma once

#include <QList>

namespace vr {

class PomodoroTimerService;
class TaskItem;

// How the deep work screen picks the task a work phase starts on, and starts it.
namespace SessionStart {

// The first task of the queue, in queue order, whose stored status is not "Done"
// (an unknown status text counts as open); none when the queue is empty or all done.
TaskItem *firstOpenTask(const QList<TaskItem *> &queue);

// A work phase of the selected length on the first open queued task (or on none).
void startWorkPhase(PomodoroTimerService &timer);

} // namespace SessionStart

} // namespace vr
