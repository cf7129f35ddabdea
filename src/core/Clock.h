#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

namespace vr {

// A timer the services start and stop; made by a Clock so tests can fire it
// on a manual clock without sleeping.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Timer() override = default;

    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    virtual int interval() const = 0;

    // An aligned timer may fire up to 5 % of its interval early or late, so that the
    // process wakes once for all the aligned timers due about then (the once-a-second
    // ones of a running phase fire together). Read when the timer starts.
    void setAligned(bool aligned) { m_aligned = aligned; }
    bool isAligned() const { return m_aligned; }

Q_SIGNALS:
    void timeout();

private:
    bool m_aligned = false;
};

// Wall time and timers. Every service that reads the time or waits takes one.
//
// The wall time can jump (the user or the network sets the system clock); a
// duration is measured on the monotonic reading, which only moves forward at the
// pace of real time.
class Clock
{
public:
    // A moment as both readings: the wall time to show and store, the monotonic
    // one to measure from.
    struct Instant
    {
        QDateTime wall;
        qint64 monotonicMs = 0;
    };

    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Milliseconds since an arbitrary origin, never going back.
    virtual qint64 monotonicMs() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

    Instant instant() const { return Instant{now(), monotonicMs()}; }
    // The time from `since` to now, measured on the monotonic reading.
    qint64 msecsSince(const Instant &since) const { return monotonicMs() - since.monotonicMs; }

    // The start of today (and of any day) in the current calendar and time zone.
    QDateTime startOfToday() const { return now().date().startOfDay(); }
    static QDateTime startOfDay(const QDateTime &t) { return t.date().startOfDay(); }

    // The clock of the running application.
    static Clock &system();
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    qint64 monotonicMs() const override;
    std::unique_ptr<Timer> createTimer() override;
};

} // namespace vr
