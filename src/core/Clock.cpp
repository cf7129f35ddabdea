#include "core/Clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vr {

namespace {

class QtTimer final : public Timer
{
public:
    QtTimer()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
    }
    void start(int intervalMs) override
    {
        // Qt moves coarse timers of a whole second onto common boundaries.
        m_timer.setTimerType(isAligned() ? Qt::CoarseTimer : Qt::PreciseTimer);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    int interval() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::monotonicMs() const
{
    static const QElapsedTimer origin = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return origin.elapsed();
}

std::unique_ptr<Timer> SystemClock::createTimer()
{
    return std::make_unique<QtTimer>();
}

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace vr
