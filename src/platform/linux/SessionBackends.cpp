#include "platform/linux/SessionBackends.h"

#include "core/Log.h"
#include "platform/linux/GnomeShellWorkspace.h"
#include "platform/linux/MutterIdleTime.h"
#include "platform/linux/PlasmaWindowWorkspace.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandIdleTime.h"
#include "platform/linux/WlrToplevelWorkspace.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XScreenSaverIdleTime.h"

namespace vr {

SessionBackends::Windows SessionBackends::windowsFor(const QList<QByteArray> &interfaces, bool gnomeShell)
{
    if (interfaces.contains("org_kde_plasma_window_management"))
        return Windows::plasma;
    if (interfaces.contains("zwlr_foreign_toplevel_manager_v1"))
        return Windows::wlroots;
    // Also while our extension is missing: the X server there knows its X clients
    // only, and reads no window in front while a Wayland window is.
    if (gnomeShell)
        return Windows::gnomeShell;
    return Windows::x11;
}

SessionBackends::Idle SessionBackends::idleFor(const QList<QByteArray> &interfaces, bool gnomeShell)
{
    if (interfaces.contains("ext_idle_notifier_v1"))
        return Idle::extIdleNotify;
    if (interfaces.contains("org_kde_kwin_idle"))
        return Idle::kdeIdle;
    if (gnomeShell)
        return Idle::mutter;
    return Idle::x11;
}

SessionBackends::SessionBackends()
{
    auto connection = std::make_unique<WaylandConnection>();
    if (connection->isConnected())
        m_connection = std::move(connection);
}

SessionBackends::~SessionBackends() = default;

QList<QByteArray> SessionBackends::interfaces() const
{
    QList<QByteArray> names;
    if (m_connection) {
        for (const WaylandConnection::Global &global : m_connection->globals())
            names << global.interface;
    }
    return names;
}

bool SessionBackends::isGnomeShell() const
{
    return m_connection
           && GnomeShellWorkspace::isGnomeWaylandSession(qgetenv("XDG_CURRENT_DESKTOP"), qgetenv("WAYLAND_DISPLAY"));
}

SessionBackends::Windows SessionBackends::windows() const
{
    return windowsFor(interfaces(), isGnomeShell());
}

SessionBackends::Idle SessionBackends::idle() const
{
    return idleFor(interfaces(), isGnomeShell());
}

std::unique_ptr<Workspace> SessionBackends::createWorkspace(AppCatalog &catalog, std::function<void()> beep) const
{
    std::unique_ptr<WaylandWorkspace> wayland;
    switch (windows()) {
    case Windows::gnomeShell:
        Log::line(QStringLiteral("SessionBackends: the front application is followed through the GNOME Shell "
                                 "extension " VOSKEN_GUARD_UUID));
        return std::make_unique<GnomeShellWorkspace>(catalog, QDBusConnection::sessionBus(), std::move(beep));
    case Windows::plasma:
        wayland = PlasmaWindowWorkspace::create(*m_connection, catalog, std::move(beep));
        break;
    case Windows::wlroots: {
        auto wlr = WlrToplevelWorkspace::create(*m_connection, catalog, qEnvironmentVariable("SWAYSOCK"),
                                                std::move(beep));
        if (wlr)
            Log::line(wlr->usesSwayIpc() ? QStringLiteral("SessionBackends: sway's IPC tells processes and hides "
                                                          "windows")
                                         : QStringLiteral("SessionBackends: windows are hidden by minimising them"));
        wayland = std::move(wlr);
        break;
    }
    case Windows::x11:
        break;
    }
    if (wayland) {
        Log::line(QStringLiteral("SessionBackends: the front application is followed through ") + wayland->protocol());
        return wayland;
    }
    if (m_connection) {
        // KDE Plasma lists windows only to a program its desktop entry vouches for.
        const bool plasma = interfaces().contains("org_kde_plasma_shell");
        Log::line(QStringLiteral("SessionBackends: the Wayland compositor lists no windows to this program%1; only "
                                 "X11 windows are followed")
                      .arg(plasma ? QStringLiteral(" (KDE Plasma lists them to the installed program, whose desktop "
                                                   "entry asks for them)")
                                  : QString()));
    }
    return std::make_unique<X11Workspace>(catalog);
}

std::unique_ptr<IdleTimeSource> SessionBackends::createIdleTime() const
{
    if (idle() == Idle::mutter) {
        Log::line(QStringLiteral("SessionBackends: the idle time comes from Mutter's idle monitor"));
        return std::make_unique<MutterIdleTime>();
    }
    if (m_connection) {
        if (auto idle = WaylandIdleTime::create(*m_connection)) {
            Log::line(QStringLiteral("SessionBackends: the idle time comes from ") + idle->protocol());
            return idle;
        }
        Log::line(QStringLiteral("SessionBackends: the Wayland compositor tells no idle time; the X server is asked"));
    }
    return std::make_unique<XScreenSaverIdleTime>();
}

} // namespace vr
