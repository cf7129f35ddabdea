#pragma once

#include "services/SessionGuards.h"

#include <memory>

namespace vr {

class Clock;
class IdleTimeSource;
class Preferences;
class Timer;

// Watches, once a second while a work phase runs, how long the user has left the
// keyboard and the pointer alone, and publishes whether that reached the user's
// inactivity threshold. Only the session timer starts and stops it.
class MotionService final : public InactivityMonitor
{
    Q_OBJECT
    Q_PROPERTY(double idleTime READ idleTime NOTIFY idleTimeChanged)
    Q_PROPERTY(bool isInactive READ isInactive NOTIFY isInactiveChanged)

public:
    // The threshold used when none of at least one minute is stored.
    static constexpr double kDefaultThresholdSeconds = 180.0;

    MotionService(Clock &clock, Preferences &preferences, IdleTimeSource &idleSource,
                  QObject *parent = nullptr);
    ~MotionService() override;

    // Seconds of idle time at the last poll.
    double idleTime() const { return m_idleTime; }
    // The idle time reached the threshold while the detector is switched on.
    bool isInactive() const { return m_isInactive; }
    bool isMonitoring() const { return m_isMonitoring; }

    // Starts the one-second poll unless it runs; the first poll comes a second later.
    void startMonitoring() override;
    // Stops the poll and clears the published state.
    void stopMonitoring() override;
    // One poll.
    void updateIdleTime();

Q_SIGNALS:
    void idleTimeChanged();
    void isInactiveChanged();

private:
    void setIdleTime(double seconds);
    void setInactive(bool inactive);

    Preferences &m_preferences;
    IdleTimeSource &m_idleSource;
    std::unique_ptr<Timer> m_timer;
    double m_idleTime = 0.0;
    bool m_isInactive = false;
    bool m_isMonitoring = false;
};

} // namespace vr
