#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <time.h>

namespace vr::test {

// The longest the GUI thread is held at once, in the thread's own CPU time: what
// the thread itself spends, which other programs on a busy machine do not lengthen
// the way they lengthen wall time. An operation the test runs is measured whole;
// while the event loop runs, each turn is measured from the end of the one before,
// so a repaint, a layout pass or a timer that blocks shows as one turn.
class StallProbe
{
public:
    static double threadCpuMs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
    }

    // Runs an operation (and nothing else) and keeps its time if it is the longest.
    template<class Operation>
    void measure(Operation &&operation)
    {
        const double start = threadCpuMs();
        operation();
        note(threadCpuMs() - start);
    }

    // Runs the event loop for ms of wall time, keeping the longest turn.
    void runEvents(int ms)
    {
        QEventLoop loop;
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer turn; // a zero timer fires once per turn of the loop
        double last = threadCpuMs();
        QObject::connect(&turn, &QTimer::timeout, [&] {
            const double now = threadCpuMs();
            note(now - last);
            last = now;
        });
        turn.start(0);
        end.start(ms);
        loop.exec();
        note(threadCpuMs() - last);
    }

    double longestMs() const { return m_longest; }
    void reset() { m_longest = 0; }

private:
    void note(double ms) { m_longest = std::max(m_longest, ms); }

    double m_longest = 0;
};

} // namespace vr::test
