#include "platform/linux/WaylandWorkspace.h"

#include "core/Localizer.h"
#include "platform/AppCatalog.h"
#include "platform/linux/WaylandConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <algorithm>

namespace vr {

WaylandWorkspace::WaylandWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep, QObject *parent)
    : Workspace(parent)
    , m_connection(connection)
    , m_catalog(catalog)
    , m_beep(std::move(beep))
{
    connect(&m_connection, &WaylandConnection::dispatched, this, [this] {
        if (m_dirty)
            updateFront();
        if (!m_hiding.isEmpty())
            checkHiding();
    });
    // A compositor that does not say a window is hidden (sway moves it to its
    // scratchpad, unannounced) is given this long.
    m_hideWait.setSingleShot(true);
    m_hideWait.setInterval(kHideWaitMs);
    connect(&m_hideWait, &QTimer::timeout, this, &WaylandWorkspace::finishHiding);
    connect(&m_connection, &WaylandConnection::lost, this, [this] {
        m_windows.clear();
        m_front.reset();
        m_frontWindow = 0;
        m_passiveActive = 0;
        // The compositor is gone (the session is ending, or it crashed): whatever
        // was in front is no longer followed, and the open stretch ends now.
        Q_EMIT followStateChanged(followState());
    });
}

WaylandWorkspace::~WaylandWorkspace() = default;

bool WaylandWorkspace::isConnected() const
{
    return m_connection.isConnected();
}

Workspace::FollowState WaylandWorkspace::followState() const
{
    return isConnected() ? FollowState::followed : FollowState::unavailable;
}

bool WaylandWorkspace::isPassiveOwnWindow(const Window &w) const
{
    return isOwnWindow(w) && isPassiveOwnWindowTitle(w.title);
}

WaylandWorkspace::Window &WaylandWorkspace::window(quint64 id)
{
    return m_windows[id];
}

const WaylandWorkspace::Window *WaylandWorkspace::findWindow(quint64 id) const
{
    const auto it = m_windows.constFind(id);
    return it == m_windows.cend() ? nullptr : &it.value();
}

void WaylandWorkspace::removeWindow(quint64 id)
{
    if (m_windows.remove(id))
        windowsChanged();
}

QString WaylandWorkspace::boundedAppId(const char *appId)
{
    QString text = QString::fromUtf8(appId);
    if (text.size() > DesktopEntry::kMaxNameLength)
        text.truncate(DesktopEntry::kMaxNameLength);
    return text;
}

bool WaylandWorkspace::identityPending(quint64) const
{
    return false;
}

AppIdentity WaylandWorkspace::identify(const DesktopEntryIndex &index, const QString &appId, qint64 pid,
                                       const QString &title, const QString &localeName)
{
    AppIdentity app;
    app.pid = pid;
    QString executable;
    if (pid > 0) {
        executable = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
        if (executable.endsWith(QLatin1String(" (deleted)")))
            executable.chop(int(qstrlen(" (deleted)")));
    }
    if (const auto entry = index.resolveAppId(appId, executable)) {
        app.desktopId = entry->id;
        app.name = entry->localizedName(localeName);
        app.categories = entry->categories;
        app.iconName = entry->icon;
        return app;
    }
    // An application without a .desktop file: a native window's app id is the
    // name it gives itself, the identity the user can block it by.
    if (DesktopEntry::isValidId(appId))
        app.desktopId = appId;
    app.name = DesktopEntry::displayText(!appId.isEmpty() ? appId : title);
    return app;
}

bool WaylandWorkspace::isOwnWindow(const Window &w) const
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    if (w.pid > 0)
        return w.pid == ownPid;
    // Without the process (some compositors never tell it), our windows are known
    // by the app id Qt gives them: the desktop file's name natively, the
    // application's name as the WM_CLASS under XWayland.
    const QString desktopFileName = QGuiApplication::desktopFileName();
    return !w.appId.isEmpty()
           && (w.appId == desktopFileName || w.appId == QCoreApplication::applicationName());
}

AppIdentity WaylandWorkspace::identifyWindow(const Window &w) const
{
    AppIdentity app;
    if (isOwnWindow(w)) {
        app.pid = QCoreApplication::applicationPid();
        app.isOwnApplication = true;
        const QString ownId = QGuiApplication::desktopFileName();
        app.desktopId = DesktopEntry::isValidId(ownId) ? ownId : QString();
        if (const auto entry = m_catalog.index()->entry(app.desktopId)) {
            app.categories = entry->categories;
            app.iconName = entry->icon;
        }
        app.name = QGuiApplication::applicationDisplayName();
    } else {
        app = identify(*m_catalog.index(), w.appId, w.pid, w.title, Localizer::instance().appLocale().name());
    }
    // AppIdentity::window names an X window, which a Wayland window has none of.
    return app;
}

void WaylandWorkspace::updateFront()
{
    m_dirty = false;
    auto active = std::find_if(m_windows.begin(), m_windows.end(), [](const Window &w) { return w.described && w.active; });
    if (active == m_windows.end()) {
        m_frontWindow = 0;
        m_passiveActive = 0;
        if (m_front) {
            m_front.reset();
            Q_EMIT nothingInFront();
        }
        return;
    }
    // Our alert over the screen, which the compositor gives the focus as to any new
    // window: the application in front stays the one under it, until that one is
    // hidden (then it is ours).
    m_passiveActive = isPassiveOwnWindow(*active) ? active.key() : 0;
    if (m_passiveActive && !m_frontHidden)
        return;
    const quint64 id = active.key();
    if (active->lastActive == 0 || m_frontWindow != id)
        active->lastActive = ++m_activations;
    if (identityPending(id))
        return; // looked at again once it is known
    m_frontWindow = id;
    const AppIdentity app = identifyWindow(*active);
    if (m_front && m_front->sameApplication(app))
        return;
    m_front = app;
    m_frontHidden = false;
    Q_EMIT frontApplicationChanged(app);
}

std::optional<AppIdentity> WaylandWorkspace::frontmostApplication() const
{
    return m_front;
}

QList<AppIdentity> WaylandWorkspace::runningApplications() const
{
    QList<AppIdentity> apps;
    QSet<QString> seen;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it->described || it->skipTaskbar)
            continue;
        const AppIdentity app = identifyWindow(it.value());
        const QString key = app.desktopId.isEmpty() ? QStringLiteral("pid:%1").arg(app.pid) : app.desktopId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        apps << app;
    }
    return apps;
}

void WaylandWorkspace::hide(const AppIdentity &app)
{
    if (app.isOwnApplication)
        return;
    // Every window of its process; without one, every window of its application.
    QList<quint64> targets;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it->described || isOwnWindow(it.value()))
            continue;
        const bool sameProcess = app.pid > 0 && it->pid == app.pid;
        const bool sameApplication = app.pid <= 0 && !app.desktopId.isEmpty()
                                     && identifyWindow(it.value()).desktopId == app.desktopId;
        const bool theFrontOne = it.key() == m_frontWindow && m_front && m_front->sameApplication(app);
        if (sameProcess || sameApplication || theFrontOne)
            targets << it.key();
    }
    if (!targets.isEmpty()) {
        minimizeWindows(targets);
        for (const quint64 id : std::as_const(targets))
            m_hiding.insert(id);
        m_hideWait.start();
    }
    m_connection.flush();
    // Hiding the application under our alert leaves ours in front.
    if (m_front && m_front->sameApplication(app)) {
        m_frontHidden = true;
        if (m_passiveActive)
            updateFront();
    }
}

void WaylandWorkspace::activateOwnWindow()
{
    QList<quint64> own;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (it->described && !it->skipTaskbar && isOwnWindow(it.value()) && !isPassiveOwnWindow(it.value()))
            own << it.key();
    }
    if (own.isEmpty()) {
        // The compositor does not list them (yet): ask the plain Qt way.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && (window->type() == Qt::Window || window->type() == Qt::Dialog)
                && !window->property(kPassiveWindowProperty).toBool()) {
                window->raise();
                window->requestActivate();
            }
        }
        return;
    }
    // The one the user had last, last.
    std::sort(own.begin(), own.end(),
              [this](quint64 a, quint64 b) { return m_windows.value(a).lastActive < m_windows.value(b).lastActive; });
    activateWindows(own);
    m_connection.flush();
    // A compositor hands the focus on as it minimises the window that had it, and
    // may do so after it has handled this activation (KWin then leaves no window
    // active): asked again once the windows being hidden are seen hidden.
    m_activateAfterHide = !m_hiding.isEmpty();
}

void WaylandWorkspace::checkHiding()
{
    m_hiding.removeIf([this](quint64 id) {
        const Window *w = findWindow(id);
        return !w || w->minimized;
    });
    if (m_hiding.isEmpty())
        finishHiding();
}

void WaylandWorkspace::finishHiding()
{
    m_hideWait.stop();
    m_hiding.clear();
    if (!m_activateAfterHide)
        return;
    m_activateAfterHide = false;
    if (!m_front || !m_front->isOwnApplication)
        activateOwnWindow();
}

void WaylandWorkspace::beep()
{
    if (m_beep)
        m_beep();
}

} // namespace vr
