// For the large-content benchmark: when VOSKEN_REPORT_STALLS is set, a timer that
// asks to run every 20 ms notes how long the event loop kept it waiting, and each
// wait over 40 ms prints "stall <ms> <ms since the epoch when it ended>" on standard
// error, so a script that noted the time around an action can tell the longest the
// window stopped answering during it. Without the variable nothing is installed.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace vr {

class StallReport final : public QObject
{
public:
    static void install(QObject *parent)
    {
        if (qEnvironmentVariableIsSet("VOSKEN_REPORT_STALLS"))
            new StallReport(parent);
    }

private:
    explicit StallReport(QObject *parent)
        : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_since.restart();
            if (gap > 40) {
                std::fprintf(stderr, "stall %lld %lld\n", static_cast<long long>(gap),
                             static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
                std::fflush(stderr);
            }
        });
        m_since.start();
        m_timer.start();
    }

    QTimer m_timer;
    QElapsedTimer m_since;
};

} // namespace vr
