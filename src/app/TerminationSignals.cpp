#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vr {

namespace {

constexpr int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};

// The write end is the only thing the handler touches: write() is async-signal-safe.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;

extern "C" void forwardSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (g_writeEnd >= 0)
        return; // another instance serves already
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_readEnd = fds[0];
    g_writeEnd = fds[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    for (int i = 0; i < 3; ++i) {
        struct sigaction current = {};
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = forwardSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        if (::sigaction(kSignals[i], &action, &m_previous[i]) == 0)
            m_caught.append(kSignals[i]);
    }
}

TerminationSignals::~TerminationSignals()
{
    for (int i = 0; i < 3; ++i) {
        if (m_caught.contains(kSignals[i]))
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    if (!m_notifier)
        return;
    delete m_notifier;
    const int writeEnd = g_writeEnd;
    g_writeEnd = -1;
    ::close(writeEnd);
    ::close(g_readEnd);
    g_readEnd = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(g_readEnd, &byte, 1) == 1) {
        m_requested = true;
        Q_EMIT terminationRequested(int(byte));
    }
}

TerminationSignals *TerminationSignals::quitOnTermination(QCoreApplication &app)
{
    auto *catcher = new TerminationSignals(&app);
    // Queued: the loop is left from a turn of its own, like any other quit.
    connect(catcher, &TerminationSignals::terminationRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return catcher;
}

} // namespace vr
