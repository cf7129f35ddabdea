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

Q_SIGNALS:
    void timeout();
};

// Wall time and timers. Every service that reads the time or waits takes one.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    virtual std::unique_ptr<Timer> createTimer() = 0;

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
    std::unique_ptr<Timer> createTimer() override;
};

} // namespace vr
