#include "services/MotionService.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "platform/IdleTimeSource.h"

namespace vr {

MotionService::MotionService(Clock &clock, Preferences &preferences, IdleTimeSource &idleSource,
                             QObject *parent)
    : InactivityMonitor(parent)
    , m_preferences(preferences)
    , m_idleSource(idleSource)
    , m_timer(clock.createTimer())
{
    m_timer->setSingleShot(false);
    m_timer->setAligned(true); // wakes with the phase's tick
    connect(m_timer.get(), &Timer::timeout, this, &MotionService::updateIdleTime);
}

MotionService::~MotionService() = default;

void MotionService::startMonitoring()
{
    if (m_isMonitoring)
        return;
    m_isMonitoring = true;
    m_timer->start(1000);
}

void MotionService::stopMonitoring()
{
    m_isMonitoring = false;
    m_timer->stop();
    // Both are announced even when they already hold these values: a stop always
    // tells observers the monitor is back at rest.
    setIdleTime(0.0);
    m_isInactive = false;
    Q_EMIT isInactiveChanged();
}

void MotionService::updateIdleTime()
{
    // Without a display to ask there is no idle time, and so no inactivity.
    const double idle = m_idleSource.idleSeconds().value_or(0.0);
    setIdleTime(idle);

    const int minutes = m_preferences.inactivityThresholdMinutes();
    const double threshold = minutes >= 1 ? double(minutes) * 60.0 : kDefaultThresholdSeconds;
    const bool enabled = m_preferences.isInactivityDetectorEnabled();
    setInactive(enabled && idle >= threshold);
}

void MotionService::setIdleTime(double seconds)
{
    // Announced at every poll and every stop, whether or not the value moved.
    m_idleTime = seconds;
    Q_EMIT idleTimeChanged();
}

void MotionService::setInactive(bool inactive)
{
    // Observers hear of each change once.
    if (m_isInactive == inactive)
        return;
    m_isInactive = inactive;
    Q_EMIT isInactiveChanged();
}

} // namespace vr
