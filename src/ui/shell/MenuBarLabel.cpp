#include "ui/shell/MenuBarLabel.h"

namespace vr {

QString MenuBarLabel::iconName(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return QStringLiteral("brain");
    case TimerState::running:
        switch (phase) {
        case PomodoroPhase::work:
            return QStringLiteral("brain.head.profile");
        case PomodoroPhase::breakTime:
            return QStringLiteral("cup.and.saucer.fill");
        case PomodoroPhase::rearming:
            return QStringLiteral("arrow.clockwise");
        }
        break;
    case TimerState::paused:
        return QStringLiteral("pause.circle.fill");
    case TimerState::completed:
        return QStringLiteral("checkmark.circle.fill");
    }
    return QStringLiteral("brain");
}

bool MenuBarLabel::showsTime(TimerState state)
{
    return state == TimerState::running || state == TimerState::paused;
}

} // namespace vr
