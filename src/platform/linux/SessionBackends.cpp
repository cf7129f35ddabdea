#include "platform/linux/SessionBackends.h"

#include "core/Log.h"
#include "platform/DesktopEntry.h"
#include "platform/linux/GnomeShellWorkspace.h"
#include "platform/linux/MutterIdleTime.h"
#include "platform/linux/PlasmaWindowWorkspace.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandIdleTime.h"
#include "platform/linux/WlrToplevelWorkspace.h"
#include "platform/linux/X11Workspace.h"
#include "platform/linux/XScreenSaverIdleTime.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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

SessionBackends::SessionBackends(QObject *parent)
    : QObject(parent)
{
    auto connection = std::make_unique<WaylandConnection>();
    if (!connection->isConnected())
        return;
    m_connection = std::move(connection);
    connect(m_connection.get(), &WaylandConnection::globalsListed, this, &SessionBackends::globalsListed);
    connect(m_connection.get(), &WaylandConnection::lost, this, [this] {
        if (m_deferredWorkspace && !m_deferredWorkspace->adopted())
            Log::line(QStringLiteral("SessionBackends: the Wayland compositor went away before it listed its "
                                     "globals; the front application is not followed"));
    });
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

std::unique_ptr<Workspace> SessionBackends::createWorkspace(AppCatalog &catalog, std::function<void()> beep)
{
    // GNOME's shell is known by the session, not by its globals.
    if (m_connection && !m_connection->globalsKnown() && !isGnomeShell()) {
        Log::line(QStringLiteral("SessionBackends: the front application is followed once the Wayland compositor "
                                 "has listed its globals"));
        auto deferred = std::make_unique<DeferredWorkspace>(beep);
        m_deferredWorkspace = deferred.get();
        m_catalog = &catalog;
        m_beep = std::move(beep);
        return deferred;
    }
    return chooseWorkspace(catalog, std::move(beep));
}

std::unique_ptr<IdleTimeSource> SessionBackends::createIdleTime()
{
    if (m_connection && !m_connection->globalsKnown() && !isGnomeShell()) {
        auto deferred = std::make_unique<DeferredIdleTime>();
        m_deferredIdleTime = deferred.get();
        return deferred;
    }
    return chooseIdleTime();
}

void SessionBackends::globalsListed()
{
    if (m_deferredIdleTime)
        m_deferredIdleTime->adopt(chooseIdleTime());
    if (m_deferredWorkspace && m_catalog)
        m_deferredWorkspace->adopt(chooseWorkspace(*m_catalog, m_beep));
}

std::unique_ptr<Workspace> SessionBackends::chooseWorkspace(AppCatalog &catalog, std::function<void()> beep) const
{
    std::unique_ptr<WaylandWorkspace> wayland;
    switch (windows()) {
    case Windows::gnomeShell:
        // The workspace itself says whether the extension answers.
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
        Log::line(QStringLiteral("SessionBackends: the Wayland compositor lists no windows to this program; only "
                                 "X11 windows are followed (none while a Wayland window is in front)"));
        // KDE Plasma lists windows only to a program its desktop entry vouches for.
        if (interfaces().contains("org_kde_plasma_shell")) {
            QStringList dataDirs{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)};
            const QByteArray systemDirs = qgetenv("XDG_DATA_DIRS");
            dataDirs << (systemDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share")
                                              : QString::fromLocal8Bit(systemDirs))
                            .split(QLatin1Char(':'), Qt::SkipEmptyParts);
            Log::line(QStringLiteral("SessionBackends: ")
                      + plasmaAdvice(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), dataDirs));
        }
    }
    return std::make_unique<X11Workspace>(catalog);
}

std::unique_ptr<IdleTimeSource> SessionBackends::chooseIdleTime() const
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

QString SessionBackends::plasmaAdvice(const QString &program, const QStringList &dataDirs)
{
    const QString prefix = QFileInfo(program).absoluteDir().absoluteFilePath(QStringLiteral(".."));
    const QString share = QDir::cleanPath(prefix + QStringLiteral("/share"));
    const QString entry = share + QStringLiteral("/applications/vosken-rarar.desktop");
    const QString lead = QStringLiteral("KDE Plasma lists its windows only to a program whose desktop entry, in an "
                                        "applications folder Plasma reads, names its exact path and asks for them: ");
    if (!QFileInfo::exists(entry))
        return lead + QStringLiteral("%1 has no desktop entry beside it (%2); install it with "
                                     "`cmake --install build --prefix ~/.local`")
            .arg(program, entry);
    bool read = false;
    for (const QString &dir : dataDirs)
        read = read || QDir::cleanPath(dir) == share;
    if (!read)
        return lead + QStringLiteral("%1 is in %2, which is not among the folders Plasma reads (%3); install into "
                                     "~/.local, /usr/local or /usr, or add %2 to the session's XDG_DATA_DIRS and log "
                                     "in again")
            .arg(entry, share, dataDirs.join(QLatin1Char(':')));
    const std::optional<DesktopEntry> parsed = DesktopEntry::read(entry);
    if (!parsed || DesktopEntry::execProgram(parsed->exec) != program)
        return lead + QStringLiteral("%1 does not name this program (%2); install it again").arg(entry, program);
    return lead + QStringLiteral("%1 names this program and asks for them, yet Plasma did not list them; check that "
                                 "the session's XDG_DATA_DIRS holds %2")
        .arg(entry, share);
}

} // namespace vr
