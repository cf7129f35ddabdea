#pragma once

#include <QObject>

#include <csignal>

class QCoreApplication;
class QSocketNotifier;

namespace vr {

// Turns SIGTERM, SIGINT and SIGHUP (a logout without a session manager, `kill`,
// Ctrl+C or a closed terminal) into a signal on the event loop, so the application
// can quit normally and what runs at quit still runs: the usage tracker storing its
// open stretch, the store's last save. A signal that was ignored when this was made
// (SIGHUP under nohup) stays ignored. Each handler serves once: a second signal of
// the same kind ends the process as it would have without this.
//
// One instance at a time; the previous handlers come back when it is destroyed.
class TerminationSignals final : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether a termination was requested (a signal reached the event loop).
    bool requested() const { return m_requested; }

    // The signals caught; empty when the pipe to the event loop could not be made.
    QList<int> caughtSignals() const { return m_caught; }

    // Makes one for the application, parented to it, that quits its event loop.
    static TerminationSignals *quitOnTermination(QCoreApplication &app);

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
    QList<int> m_caught;
    bool m_requested = false;
    struct sigaction m_previous[3] = {};
};

} // namespace vr
