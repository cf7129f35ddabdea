#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

class QSocketNotifier;
struct wl_callback;
struct wl_display;
struct wl_interface;
struct wl_registry;
struct wl_seat;

namespace vr {

// A connection of our own to the session's Wayland compositor (the one
// WAYLAND_DISPLAY names), whatever platform plugin Qt itself runs on: a program on
// xcb under XWayland can speak to the compositor just as well. Its events are read
// on the main loop when the socket has data, never by waiting on it, except at
// start, where the compositor's globals are waited for a bounded time. A compositor
// may take longer to list them (KDE Plasma reads the program's whole executable
// first): they are then taken whenever they come, and globalsListed() says so.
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

    // How long the start waits for the compositor to list its globals before it
    // goes on without them.
    static constexpr int kStartTimeoutMs = 1000;

    // Connects when WAYLAND_DISPLAY is set (never to a default socket otherwise).
    explicit WaylandConnection(QObject *parent = nullptr);
    ~WaylandConnection() override;

    bool isConnected() const { return m_display != nullptr && !m_lost; }
    wl_display *display() const { return m_display; }

    // Whether the compositor has listed its globals (all of them: those it offers
    // later come and go one by one).
    bool globalsKnown() const { return m_globalsKnown; }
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
    // The compositor listed its globals after the start had stopped waiting.
    void globalsListed();

private:
    struct Listeners;

    void dispatch();
    bool checkAlive();
    // Reads and dispatches events until done is true, at most timeoutMs; false on a
    // timeout or a lost connection.
    bool dispatchUntil(const bool &done, int timeoutMs);
    void globalsDone();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    QList<Global> m_globals;
    // The question whose answer marks the end of the compositor's first list.
    wl_callback *m_globalsCallback = nullptr;
    bool m_globalsKnown = false;
    bool m_globalsLate = false;
    qint64 m_connectedAtMs = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_compositorPid = 0;
    bool m_lost = false;
};

} // namespace vr
