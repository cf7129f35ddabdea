#include "ui/kit/BreathingPulse.h"

#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"

#include <QTimer>

#include <cmath>

namespace vr {

BreathingPulse::BreathingPulse(ScreenPresence *presence, int swingMs, std::function<void(qreal phase)> apply)
    : QObject(presence)
    , m_swingMs(qMax(1, swingMs))
    , m_apply(std::move(apply))
{
    if (Motion::instant()) {
        m_phase = 1.0;
        m_apply(m_phase);
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // On the beat to the millisecond (a coarse timer may fire a few early or late).
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &BreathingPulse::frame);
    m_presence = presence;
    connect(m_presence, &ScreenPresence::onScreenChanged, this, &BreathingPulse::follow);
    follow();
}

void BreathingPulse::setWanted(bool wanted)
{
    if (wanted == m_wanted)
        return;
    m_wanted = wanted;
    if (!m_timer) { // instant animations: at the bright end while wanted
        m_phase = wanted ? 1.0 : 0.0;
        m_apply(m_phase);
        return;
    }
    if (!wanted) {
        follow();
        m_elapsedBefore = 0;
        if (m_phase != 0.0) {
            m_phase = 0.0;
            m_apply(m_phase);
        }
        return;
    }
    follow();
}

bool BreathingPulse::isRunning() const
{
    return m_timer && m_timer->isActive();
}

int BreathingPulse::msToNextFrame() const
{
    return isRunning() ? m_timer->remainingTime() : -1;
}

int BreathingPulse::frameIntervalMs() const
{
    return 1000 / kFramesPerSecond;
}

qreal BreathingPulse::phaseAt(qint64 elapsedMs, int swingMs)
{
    swingMs = qMax(1, swingMs);
    const qreal t = qreal(elapsedMs % (2 * qint64(swingMs))) / swingMs; // 0 to 2
    const QEasingCurve ease = Motion::easeInOut();
    return t <= 1.0 ? ease.valueForProgress(t) : ease.valueForProgress(2.0 - t);
}

void BreathingPulse::follow()
{
    const bool run = m_wanted && m_presence->isOnScreen();
    if (run == isRunning())
        return;
    if (run) {
        m_clock.start();
        frame();
    } else {
        m_elapsedBefore += m_clock.elapsed();
        m_timer->stop();
    }
}

void BreathingPulse::setMinimumStep(qreal step)
{
    m_step = qMax<qreal>(0.0, step);
}

void BreathingPulse::frame()
{
    const qint64 now = m_elapsedBefore + m_clock.elapsed();
    const qreal phase = phaseAt(now, m_swingMs);
    if (phase != m_phase && std::abs(phase - m_phase) >= m_step) {
        m_phase = phase;
        m_apply(phase);
    }
    // The next frame that would show something new: the swing is known ahead, so
    // the frames in between are never woken for.
    const int interval = frameIntervalMs();
    const int longest = 2 * m_swingMs / interval + 1;
    int frames = 1;
    while (m_step > 0.0 && frames < longest && std::abs(phaseAt(now + qint64(frames) * interval, m_swingMs) - m_phase) < m_step)
        ++frames;
    m_timer->start(frames * interval - msSinceBeat());
}

// Every breath's frames fall on one beat shared by the whole application: breaths
// due at the same frame (the ring's glow and the status dot, say) are then drawn in
// one turn of the event loop, which one wake-up and one repaint serve.
int BreathingPulse::msSinceBeat()
{
    static QElapsedTimer beat;
    if (!beat.isValid())
        beat.start();
    return int(beat.elapsed() % (1000 / kFramesPerSecond));
}

} // namespace vr
