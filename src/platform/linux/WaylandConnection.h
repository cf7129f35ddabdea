#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;

namespace vr {

// A connection of our own to the session's Wayland compositor (the one
// WAYLAND_DISPLAY names), whatever platform plugin Qt itself runs on: a program on
// xcb under XWayland can speak to the compositor just as well. Its events are read
// on the main loop when the socket has data, never by waiting on it, except for the
// one bounded round trip that learns the compositor's globals at start.
class WaylandConnection final : public QObject
{
    Q_OBJECT
public:
    struct Global
    {
        quint32 name = 0;
        QByteArray interface;
        quint32 version = 0;
    };

    // How long the start may wait for the compositor to list its globals.
    static constexpr int kStartTimeoutMs = 1000;

    // Connects when WAYLAND_DISPLAY is set (never to a default socket otherwise).
    explicit WaylandConnection(QObject *parent = nullptr);
    ~WaylandConnection() override;

    bool isConnected() const { return m_display != nullptr && !m_lost; }
    wl_display *display() const { return m_display; }

    const QList<Global> &globals() const { return m_globals; }
    bool offers(const char *interface) const;

    // Binds the first global of that interface at the lower of the compositor's
    // version and ours; null when it is not offered. *version gets the bound one.
    void *bind(const wl_interface *interface, quint32 maxVersion, quint32 *version = nullptr);
    // The first seat, bound on first use; null when there is none.
    wl_seat *seat();

    // The compositor's process, as the kernel knows the socket's other end (0 when
    // unknown).
    qint64 compositorPid() const { return m_compositorPid; }

    // Sends what is waiting to be sent. Requests made outside an event handler
    // call this once they are all made.
    void flush();
    // Waits at most timeoutMs for the compositor to have handled every request
    // sent so far (and for their events to be dispatched); false on a timeout or a
    // lost connection.
    bool roundtrip(int timeoutMs);

Q_SIGNALS:
    // A batch of events has been dispatched: what they changed may now be looked
    // at as a whole (a focus change comes as one window's loss and another's gain).
    void dispatched();
    // The compositor went away or refused us; nothing more will come.
    void lost();

private:
    struct Listeners;

    void dispatch();
    bool checkAlive();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    QList<Global> m_globals;
    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_compositorPid = 0;
    bool m_lost = false;
};

} // namespace vr
