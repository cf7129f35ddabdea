#pragma once

#include "core/Clock.h"

#include <QList>
#include <QPointer>

namespace vr::test {

// A clock the test moves by hand. advance() moves both readings and fires every
// timer that falls due, in time order, with the clock set to the moment each one
// fires. setNow() jumps the wall time only, as setting the system clock does:
// timers and the monotonic reading go on undisturbed.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(const QDateTime &start = QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    ~ManualClock() override;

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    std::unique_ptr<Timer> createTimer() override;

    void setNow(const QDateTime &t) { m_now = t; }
    void advance(qint64 ms);
    void advanceSeconds(double s) { advance(qint64(s * 1000.0)); }
    int activeTimerCount() const;

private:
    friend class ManualTimer;
    QDateTime m_now;
    qint64 m_monotonic = 1000000; // not 0, so a reading of 0 stands out
    QList<class ManualTimer *> m_timers;
};

class ManualTimer final : public Timer
{
public:
    explicit ManualTimer(ManualClock *clock);
    ~ManualTimer() override;

    void start(int intervalMs) override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    int interval() const override { return m_interval; }

private:
    friend class ManualClock;
    ManualClock *m_clock;
    bool m_active = false;
    bool m_singleShot = false;
    int m_interval = 0;
    qint64 m_due = 0; // on the monotonic reading
};

} // namespace vr::test
