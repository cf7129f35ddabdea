#pragma once

#include "platform/IdleTimeSource.h"
#include "platform/Workspace.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

namespace vr {

class AppCatalog;
class WaylandConnection;

// Which backends follow the desktop this program runs in, chosen once at start
// from what the session offers. Under Wayland (WAYLAND_DISPLAY set, whatever
// platform plugin Qt itself runs on) the compositor's globals decide: KDE Plasma's
// window management, else the wlroots toplevel list (with sway's IPC beside it
// under sway); the idle time comes from the compositor's idle notifications. GNOME
// Shell offers neither: there our shell extension tells the front application and
// Mutter's idle monitor the idle time, both on the session bus. What the compositor
// does not offer stays with X11 (the XWayland windows, the XScreenSaver idle time),
// as in an X11 session.
class SessionBackends final
{
public:
    enum class Windows { x11, plasma, wlroots, gnomeShell };
    enum class Idle { x11, extIdleNotify, kdeIdle, mutter };

    // What a compositor offering these interfaces gets (none: an X11 session);
    // gnomeShell: the session is GNOME's on Wayland.
    static Windows windowsFor(const QList<QByteArray> &interfaces, bool gnomeShell = false);
    static Idle idleFor(const QList<QByteArray> &interfaces, bool gnomeShell = false);

    // Connects to the Wayland compositor when there is one.
    SessionBackends();
    ~SessionBackends();
    SessionBackends(const SessionBackends &) = delete;
    SessionBackends &operator=(const SessionBackends &) = delete;

    // The connection to the compositor; null outside Wayland.
    WaylandConnection *connection() const { return m_connection.get(); }
    Windows windows() const;
    Idle idle() const;

    // The workspace, and the idle time source, this session gets; each logs what
    // follows the desktop. beep: the system beep where the display has no bell.
    std::unique_ptr<Workspace> createWorkspace(AppCatalog &catalog, std::function<void()> beep) const;
    std::unique_ptr<IdleTimeSource> createIdleTime() const;

private:
    QList<QByteArray> interfaces() const;
    bool isGnomeShell() const;

    std::unique_ptr<WaylandConnection> m_connection;
};

} // namespace vr
