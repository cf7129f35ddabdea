#pragma once

#include "services/PomodoroTimerService.h"

#include <QString>

namespace vr {

// What the menu-bar extra shows for the timer: a symbol chosen by the state (and,
// while running, by the phase), and the remaining time only while a phase runs or
// is paused.
class MenuBarLabel final
{
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    static QString iconName(TimerState state, PomodoroPhase phase);
    static bool showsTime(TimerState state);
};

} // namespace vr
