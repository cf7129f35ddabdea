#include "platform/linux/WaylandConnection.h"

#include "core/Log.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace vr {

namespace {

void onSyncDone(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

const wl_callback_listener kSyncListener = {&onSyncDone};

qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

} // namespace

struct WaylandConnection::Listeners
{
    static WaylandConnection *self(void *data) { return static_cast<WaylandConnection *>(data); }

    static constexpr wl_registry_listener registry = {
        .global =
            [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version) {
                self(data)->m_globals.append({name, QByteArray(interface), version});
            },
        .global_remove =
            [](void *data, wl_registry *, uint32_t name) {
                self(data)->m_globals.removeIf([name](const Global &g) { return g.name == name; });
            },
    };
    // The compositor has answered every request sent before the first list's end:
    // the whole list has come.
    static constexpr wl_callback_listener globalsDone = {
        .done = [](void *data, wl_callback *, uint32_t) { self(data)->globalsDone(); },
    };
};

WaylandConnection::WaylandConnection(QObject *parent)
    : QObject(parent)
{
    // Without WAYLAND_DISPLAY the library would try "wayland-0" on its own, which
    // may be another session's compositor.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        Log::line(QStringLiteral("WaylandConnection: cannot connect to ") + qEnvironmentVariable("WAYLAND_DISPLAY"));
        return;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(wl_display_get_fd(m_display), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0)
        m_compositorPid = peer.pid;

    m_connectedAtMs = monotonicMs();
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &Listeners::registry, this);
    m_globalsCallback = wl_display_sync(m_display);
    wl_callback_add_listener(m_globalsCallback, &Listeners::globalsDone, this);
    if (!dispatchUntil(m_globalsKnown, kStartTimeoutMs)) {
        if (!isConnected())
            return; // logged as lost
        // Not a reason to give up on it: what the compositor offers is taken
        // whenever the list comes, and what follows the desktop is chosen then.
        m_globalsLate = true;
        Log::line(QStringLiteral("WaylandConnection: the compositor has not listed its globals after %1 ms; they "
                                 "are taken when they come")
                      .arg(kStartTimeoutMs));
    }
    m_notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaylandConnection::dispatch);
    // Events read into the queue while waiting are not announced by the socket again.
    if (m_globalsLate)
        QMetaObject::invokeMethod(this, &WaylandConnection::dispatch, Qt::QueuedConnection);
}

WaylandConnection::~WaylandConnection()
{
    m_notifier.reset();
    if (m_globalsCallback)
        wl_callback_destroy(m_globalsCallback);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

bool WaylandConnection::offers(const char *interface) const
{
    return std::any_of(m_globals.cbegin(), m_globals.cend(),
                       [interface](const Global &g) { return g.interface == interface; });
}

void *WaylandConnection::bind(const wl_interface *interface, quint32 maxVersion, quint32 *version)
{
    if (!isConnected())
        return nullptr;
    for (const Global &g : std::as_const(m_globals)) {
        if (g.interface != interface->name)
            continue;
        const quint32 bound = std::min({g.version, maxVersion, quint32(interface->version)});
        if (version)
            *version = bound;
        return wl_registry_bind(m_registry, g.name, interface, bound);
    }
    return nullptr;
}

wl_seat *WaylandConnection::seat()
{
    if (!m_seat)
        m_seat = static_cast<wl_seat *>(bind(&wl_seat_interface, 1));
    return m_seat;
}

void WaylandConnection::flush()
{
    if (!isConnected())
        return;
    // A full socket (EAGAIN) keeps the rest for the next flush; nothing here waits.
    if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
        checkAlive();
}

bool WaylandConnection::checkAlive()
{
    if (m_lost)
        return false;
    const int error = m_display ? wl_display_get_error(m_display) : EPIPE;
    if (error == 0)
        return true;
    m_lost = true;
    if (m_notifier)
        m_notifier->setEnabled(false);
    Log::line(QStringLiteral("WaylandConnection: the connection to the compositor was lost (%1)")
                  .arg(QString::fromLocal8Bit(std::strerror(error))));
    Q_EMIT lost();
    return false;
}

void WaylandConnection::globalsDone()
{
    wl_callback_destroy(m_globalsCallback);
    m_globalsCallback = nullptr;
    m_globalsKnown = true;
}

void WaylandConnection::dispatch()
{
    if (!isConnected())
        return;
    // Events already queued are dispatched first; only an empty queue may read.
    if (wl_display_prepare_read(m_display) == 0) {
        // The socket is readable (or the read finds nothing and returns): the
        // library reads without waiting.
        if (wl_display_read_events(m_display) < 0) {
            checkAlive();
            return;
        }
    }
    if (wl_display_dispatch_pending(m_display) < 0) {
        checkAlive();
        return;
    }
    // Announced once the events are dispatched, not from within their handlers.
    if (m_globalsLate && m_globalsKnown) {
        m_globalsLate = false;
        Log::line(QStringLiteral("WaylandConnection: the compositor listed its globals after %1 ms")
                      .arg(monotonicMs() - m_connectedAtMs));
        Q_EMIT globalsListed();
    }
    flush();
    Q_EMIT dispatched();
}

bool WaylandConnection::roundtrip(int timeoutMs)
{
    if (!isConnected())
        return false;
    bool done = false;
    wl_callback *callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &kSyncListener, &done);
    const bool answered = dispatchUntil(done, timeoutMs);
    // Destroyed before its event: the event, if it ever comes, is dropped.
    wl_callback_destroy(callback);
    if (answered)
        Q_EMIT dispatched();
    return answered;
}

bool WaylandConnection::dispatchUntil(const bool &done, int timeoutMs)
{
    if (!isConnected())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    const int fd = wl_display_get_fd(m_display);
    while (!done) {
        if (wl_display_prepare_read(m_display) != 0) {
            if (wl_display_dispatch_pending(m_display) < 0)
                break;
            continue;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            break;
        }
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready <= 0) {
            wl_display_cancel_read(m_display);
            if (ready < 0 && errno == EINTR)
                continue;
            break; // timed out
        }
        if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0)
            break;
    }
    if (!done)
        checkAlive();
    return done;
}

} // namespace vr
