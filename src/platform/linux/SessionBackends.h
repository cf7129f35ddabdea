#pragma once

#include "platform/IdleTimeSource.h"
#include "platform/linux/DeferredWorkspace.h"
#include "platform/Workspace.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace vr {

class AppCatalog;
class WaylandConnection;

// Which backends follow the desktop this program runs in, chosen once from what
// the session offers. Under Wayland (WAYLAND_DISPLAY set, whatever platform plugin
// Qt itself runs on) the compositor's globals decide: KDE Plasma's window
// management, else the wlroots toplevel list (with sway's IPC beside it under
// sway); the idle time comes from the compositor's idle notifications. GNOME Shell
// offers neither: there our shell extension tells the front application and
// Mutter's idle monitor the idle time, both on the session bus. What the compositor
// does not offer stays with X11 (the XWayland windows, the XScreenSaver idle time),
// as in an X11 session. A compositor that has not listed its globals when the start
// stops waiting for them gets a workspace and an idle time that follow nothing
// until it does, and then take on the backends chosen from them.
class SessionBackends final : public QObject
{
    Q_OBJECT
public:
    enum class Windows { x11, plasma, wlroots, gnomeShell };
    enum class Idle { x11, extIdleNotify, kdeIdle, mutter };

    // What a compositor offering these interfaces gets (none: an X11 session);
    // gnomeShell: the session is GNOME's on Wayland.
    static Windows windowsFor(const QList<QByteArray> &interfaces, bool gnomeShell = false);
    static Idle idleFor(const QList<QByteArray> &interfaces, bool gnomeShell = false);

    // Connects to the Wayland compositor when there is one.
    explicit SessionBackends(QObject *parent = nullptr);
    ~SessionBackends() override;
    SessionBackends(const SessionBackends &) = delete;
    SessionBackends &operator=(const SessionBackends &) = delete;

    // The connection to the compositor; null outside Wayland.
    WaylandConnection *connection() const { return m_connection.get(); }
    Windows windows() const;
    Idle idle() const;

    // The workspace, and the idle time source, this session gets; each logs what
    // follows the desktop. beep: the system beep where the display has no bell.
    // catalog outlives the workspace.
    std::unique_ptr<Workspace> createWorkspace(AppCatalog &catalog, std::function<void()> beep);
    std::unique_ptr<IdleTimeSource> createIdleTime();

    // What KDE Plasma needs to list its windows to this program (its desktop entry
    // in a folder Plasma reads, naming the program's path) and which of it is
    // missing here, for the log. program: this program's path; dataDirs: the XDG
    // data folders, the user's first.
    static QString plasmaAdvice(const QString &program, const QStringList &dataDirs);

private:
    QList<QByteArray> interfaces() const;
    bool isGnomeShell() const;
    // The backends chosen from the compositor's globals, now that they are known.
    std::unique_ptr<Workspace> chooseWorkspace(AppCatalog &catalog, std::function<void()> beep) const;
    std::unique_ptr<IdleTimeSource> chooseIdleTime() const;
    void globalsListed();

    std::unique_ptr<WaylandConnection> m_connection;
    // Handed out before the compositor had listed its globals (null once gone).
    QPointer<DeferredWorkspace> m_deferredWorkspace;
    QPointer<DeferredIdleTime> m_deferredIdleTime;
    AppCatalog *m_catalog = nullptr;
    std::function<void()> m_beep;
};

} // namespace vr
