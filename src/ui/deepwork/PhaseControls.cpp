#include "ui/deepwork/PhaseControls.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/deepwork/SessionStart.h"
#include "ui/kit/AppStyle.h"

#include <QHBoxLayout>

namespace vr {

QList<PhaseControls::Control> PhaseControls::controlsFor(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return {};
    case TimerState::running: {
        QList<Control> controls{Control::pause, Control::stop};
        if (phase == PomodoroPhase::rearming)
            controls.append(Control::resumeWork);
        if (phase == PomodoroPhase::breakTime)
            controls.append(Control::passToRearming);
        return controls;
    }
    case TimerState::paused:
        return {Control::resume, Control::stop};
    case TimerState::completed:
        return {Control::nextPhase, Control::finish};
    }
    return {};
}

PhaseControls::NextPhase PhaseControls::nextPhaseAfter(PomodoroPhase ended)
{
    switch (ended) {
    case PomodoroPhase::work:
        return {PomodoroPhase::breakTime, VR_KEY("take_a_break"), QStringLiteral("cup.and.saucer.fill"),
                Palette::accentCyan()};
    case PomodoroPhase::breakTime:
        return {PomodoroPhase::rearming, VR_KEY("rearming"), QStringLiteral("arrow.clockwise"), Palette::indigo()};
    case PomodoroPhase::rearming:
        break;
    }
    return {PomodoroPhase::work, VR_KEY("resume_work"), QStringLiteral("brain.head.profile"), Palette::brand()};
}

void PhaseControls::perform(Control control, PomodoroTimerService &timer)
{
    switch (control) {
    case Control::pause:
        timer.pauseSession();
        return;
    case Control::resume:
        timer.resumeSession();
        return;
    case Control::stop:
    case Control::finish:
        timer.stopSession();
        return;
    case Control::passToRearming:
        // The running break is replaced at once; it does not complete.
        timer.startSession(nullptr, PomodoroPhase::rearming, std::nullopt);
        return;
    case Control::resumeWork:
        SessionStart::startWorkPhase(timer);
        return;
    case Control::nextPhase: {
        const NextPhase next = nextPhaseAfter(timer.phase());
        if (next.phase == PomodoroPhase::work)
            SessionStart::startWorkPhase(timer);
        else
            timer.startSession(nullptr, next.phase, std::nullopt);
        return;
    }
    }
}

CapsuleButton::Look PhaseControls::lookFor(Control control, PomodoroPhase phase)
{
    CapsuleButton::Look look;
    look.font = appFont(14, QFont::DemiBold, FontDesign::rounded);
    look.foreground = Qt::white;
    switch (control) {
    case Control::pause:
        look.symbol = QStringLiteral("pause.fill");
        look.textKey = VR_KEY("pause");
        look.foreground = Palette::textPrimary();
        look.fill = CapsuleButton::Fill::solid;
        look.fillColor = withAlpha(Qt::white, 0.08);
        look.border = withAlpha(Qt::white, 0.1);
        break;
    case Control::stop:
        look.symbol = QStringLiteral("stop.fill");
        look.textKey = VR_KEY("stop");
        look.foreground = withAlpha(Palette::error(), 0.8);
        look.horizontalPadding = 24;
        look.fill = CapsuleButton::Fill::solid;
        look.fillColor = withAlpha(Palette::error(), 0.08);
        look.border = withAlpha(Palette::error(), 0.2);
        break;
    case Control::resume:
        look.symbol = QStringLiteral("play.fill");
        look.textKey = VR_KEY("resume");
        look.fill = CapsuleButton::Fill::brandGradient;
        look.shadow = withAlpha(Palette::brand(), 0.4);
        break;
    case Control::resumeWork:
        look.symbol = QStringLiteral("chevron.right");
        look.textKey = VR_KEY("resume_work");
        look.symbolFirst = false;
        look.font = appFont(14, QFont::Bold, FontDesign::rounded);
        look.horizontalPadding = 24;
        look.fill = CapsuleButton::Fill::brandGradient;
        look.shadow = withAlpha(Palette::brand(), 0.4);
        break;
    case Control::passToRearming:
        look.symbol = QStringLiteral("chevron.right");
        look.textKey = VR_KEY("pass_to_rearming");
        look.symbolFirst = false;
        look.font = appFont(14, QFont::Bold, FontDesign::rounded);
        look.horizontalPadding = 24;
        look.fill = CapsuleButton::Fill::horizontalGradient;
        look.fillColor = Palette::indigo();
        look.fill2 = withAlpha(Palette::indigo(), 0.8);
        look.shadow = withAlpha(Palette::indigo(), 0.4);
        break;
    case Control::nextPhase: {
        const NextPhase next = nextPhaseAfter(phase);
        look.symbol = next.symbol;
        look.symbolSize = 16;
        look.textKey = next.textKey;
        look.fill = CapsuleButton::Fill::horizontalGradient;
        look.fillColor = next.color;
        look.fill2 = withAlpha(next.color, 0.7);
        look.shadow = withAlpha(next.color, 0.4);
        break;
    }
    case Control::finish:
        // Not a capsule: a quiet text set a little lower than the button beside it.
        look.textKey = VR_KEY("finish");
        look.font = appFont(13, QFont::Medium, FontDesign::rounded);
        look.foreground = Palette::textMuted();
        look.horizontalPadding = 0;
        look.verticalPadding = 0;
        look.topInset = 8;
        break;
    }
    return look;
}

QString PhaseControls::objectNameFor(Control control)
{
    switch (control) {
    case Control::pause:
        return QStringLiteral("pauseButton");
    case Control::stop:
        return QStringLiteral("stopButton");
    case Control::resume:
        return QStringLiteral("resumeButton");
    case Control::resumeWork:
        return QStringLiteral("resumeWorkButton");
    case Control::passToRearming:
        return QStringLiteral("passToRearmingButton");
    case Control::nextPhase:
        return QStringLiteral("nextPhaseButton");
    case Control::finish:
        return QStringLiteral("finishButton");
    }
    return {};
}

PhaseControls::PhaseControls(PomodoroTimerService &timer, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("phaseControls"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(20);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &PhaseControls::rebuild);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &PhaseControls::rebuild);
    rebuild();
}

CapsuleButton *PhaseControls::button(Control control) const
{
    const qsizetype i = m_shown.indexOf(control);
    return i < 0 ? nullptr : m_buttons.value(i).data();
}

void PhaseControls::rebuild()
{
    const QList<Control> controls = controlsFor(m_timer.state(), m_timer.phase());
    // The next-phase button's look depends on the phase as well.
    if (controls == m_shown && m_shownPhase == m_timer.phase())
        return;
    // A button keeps the keyboard focus across the change when it stays.
    QWidget *focused = focusWidget();
    std::optional<Control> focusedControl;
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] && m_buttons[i] == focused)
            focusedControl = m_shown[i];

    for (const QPointer<CapsuleButton> &b : std::as_const(m_buttons))
        delete b.data();
    m_buttons.clear();
    while (m_row->count() > 0)
        delete m_row->takeAt(0);

    m_shown = controls;
    m_shownPhase = m_timer.phase();
    m_row->addStretch();
    for (const Control control : controls) {
        auto *b = new CapsuleButton(lookFor(control, m_timer.phase()), this);
        b->setObjectName(objectNameFor(control));
        connect(b, &QAbstractButton::clicked, this, [this, control] { perform(control, m_timer); });
        m_row->addWidget(b);
        m_buttons.append(b);
        if (focusedControl == control)
            b->setFocus(Qt::OtherFocusReason);
    }
    m_row->addStretch();
}

} // namespace vr
