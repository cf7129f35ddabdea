#include "ui/kit/BreathingPulse.h"

#include "ui/kit/Motion.h"
#include "ui/kit/ScreenPresence.h"

#include <QTimer>

#include <cmath>

namespace vr {

namespace {

// Every breath's frames fall on one beat shared by the whole application: breaths
// due at the same frame (the ring's glow and the status dot, say) are then drawn in
// one turn of the event loop, which one wake-up and one repaint serve.
QElapsedTimer &beatClock()
{
    static QElapsedTimer beat;
    if (!beat.isValid())
        beat.start();
    return beat;
}

constexpr int kBeatMs = 1000 / BreathingPulse::kFramesPerSecond;

// A timer that strikes this close before a frame stands for that frame, not for
// the one before it.
constexpr int kEarlyMs = 3;

} // namespace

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
    // Stepped breaths draw a few times a second whatever their steps: on a coarser
    // beat they draw in the same turns, where on the fine one each would take its own.
    return m_step > 0.0 ? kSteppedBeats * kBeatMs : kBeatMs;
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
    // The timer was set for a frame worth drawing, and the first frame of a run
    // shows where the breath is.
    const qreal phase = phaseAt(now, m_swingMs);
    if (phase != m_phase) {
        m_phase = phase;
        m_apply(phase);
    }
    // The next frame on this breath's beats that would show something new: the
    // swing is known ahead, so the frames in between are never woken for.
    const int interval = frameIntervalMs();
    const qint64 beat = beatClock().elapsed();
    const qint64 due = ((beat + kEarlyMs) / interval + 1) * interval - beat;
    const int longest = 2 * m_swingMs / interval + 1;
    int frames = 0;
    while (m_step > 0.0 && frames < longest && !worthDrawing(now + due + qint64(frames) * interval, interval))
        ++frames;
    m_timer->start(int(due + qint64(frames) * interval));
}

bool BreathingPulse::worthDrawing(qint64 elapsedMs, int intervalMs) const
{
    const qreal phase = phaseAt(elapsedMs, m_swingMs);
    const qreal moved = std::abs(phase - m_phase);
    if (moved >= m_step)
        return moved > 0.0;
    // The frame nearest an end of the swing, where the phase turns between this
    // frame's neighbours: drawn a little early, rather than the breath stopping up
    // to a step short of its end, and each time at a different place.
    const qreal before = phaseAt(qMax<qint64>(0, elapsedMs - intervalMs), m_swingMs);
    const qreal after = phaseAt(elapsedMs + intervalMs, m_swingMs);
    return (phase - before) * (after - phase) <= 0.0 && moved >= m_step / 2;
}

int BreathingPulse::msSinceBeat()
{
    return int(beatClock().elapsed() % kBeatMs);
}

} // namespace vr
