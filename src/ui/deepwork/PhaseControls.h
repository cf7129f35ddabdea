#pragma once

#include "services/PomodoroTimerService.h"
#include "ui/deepwork/CapsuleButton.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace vr {

// The row of capsule buttons under the timer: pause, resume and stop a phase, cut a
// break short into rearming or rearming into work, and after a phase has completed
// chain the next phase of the cycle work, break, rearming, work, or finish. The row
// follows the timer's state and phase; it is empty while idle.
class PhaseControls final : public QWidget
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    enum class Control { pause, stop, resume, resumeWork, passToRearming, nextPhase, finish };
    Q_ENUM(Control)

    // The phase offered after a completed one, with its button.
    struct NextPhase
    {
        PomodoroPhase phase;
        QString textKey;
        QString symbol;
        QColor color;
    };

    // The buttons for a state and phase, left to right.
    static QList<Control> controlsFor(TimerState state, PomodoroPhase phase);
    static NextPhase nextPhaseAfter(PomodoroPhase ended);
    // What a button does, on the timer as it is at the moment of the press.
    static void perform(Control control, PomodoroTimerService &timer);
    static CapsuleButton::Look lookFor(Control control, PomodoroPhase phase);
    static QString objectNameFor(Control control);

    explicit PhaseControls(PomodoroTimerService &timer, QWidget *parent = nullptr);

    // The buttons shown now, in order.
    QList<Control> shownControls() const { return m_shown; }
    CapsuleButton *button(Control control) const;

private:
    void rebuild();

    PomodoroTimerService &m_timer;
    QHBoxLayout *m_row = nullptr;
    QList<Control> m_shown;
    QList<QPointer<CapsuleButton>> m_buttons;
    std::optional<PomodoroPhase> m_shownPhase;
};

} // namespace vr
