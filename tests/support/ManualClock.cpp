#include "support/ManualClock.h"

namespace vr::test {

ManualClock::ManualClock(const QDateTime &start)
    : m_now(start)
{
}

ManualClock::~ManualClock()
{
    for (ManualTimer *t : std::as_const(m_timers))
        t->m_clock = nullptr;
}

std::unique_ptr<Timer> ManualClock::createTimer()
{
    return std::make_unique<ManualTimer>(this);
}

int ManualClock::activeTimerCount() const
{
    int n = 0;
    for (const ManualTimer *t : m_timers)
        n += t->m_active ? 1 : 0;
    return n;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_monotonic + ms;
    for (;;) {
        ManualTimer *next = nullptr;
        for (ManualTimer *t : std::as_const(m_timers))
            if (t->m_active && t->m_due <= target && (!next || t->m_due < next->m_due))
                next = t;
        if (!next)
            break;
        m_now = m_now.addMSecs(next->m_due - m_monotonic);
        m_monotonic = next->m_due;
        if (next->m_singleShot)
            next->m_active = false;
        else
            next->m_due = m_monotonic + qMax(1, next->m_interval);
        QPointer<ManualTimer> guard(next);
        Q_EMIT next->timeout();
    }
    m_now = m_now.addMSecs(target - m_monotonic);
    m_monotonic = target;
}

ManualTimer::ManualTimer(ManualClock *clock)
    : m_clock(clock)
{
    m_clock->m_timers.append(this);
}

ManualTimer::~ManualTimer()
{
    if (m_clock)
        m_clock->m_timers.removeAll(this);
}

void ManualTimer::start(int intervalMs)
{
    m_interval = intervalMs;
    m_active = true;
    m_due = m_clock ? m_clock->monotonicMs() + intervalMs : 0;
}

} // namespace vr::test
