#include "platform/linux/GnomeShellWorkspace.h"

#include "core/Localizer.h"
#include "core/Log.h"
#include "platform/AppCatalog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QGuiApplication>
#include <QSet>
#include <QWindow>

namespace vr {

namespace {

QString bounded(const QString &text, int maxChars)
{
    return text.size() > maxChars ? text.left(maxChars) : text;
}

// The windows of a List answer, a(ssubb): wm class, app id, pid, minimised, focused.
QList<GnomeShellWorkspace::ShellWindow> windowsFrom(const QDBusMessage &reply)
{
    QList<GnomeShellWorkspace::ShellWindow> windows;
    // Another program may hold the name: an answer of another shape is no list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a(ssubb)"))
        return windows;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    if (arg.currentType() != QDBusArgument::ArrayType)
        return windows;
    arg.beginArray();
    while (!arg.atEnd()) {
        GnomeShellWorkspace::ShellWindow w;
        uint pid = 0;
        arg.beginStructure();
        arg >> w.wmClass >> w.appId >> pid >> w.minimized >> w.focused;
        arg.endStructure();
        w.pid = pid;
        windows << w;
    }
    arg.endArray();
    return windows;
}

} // namespace

GnomeShellWorkspace::GnomeShellWorkspace(AppCatalog &catalog, QDBusConnection bus, std::function<void()> beep,
                                         QObject *parent)
    : Workspace(parent)
    , m_catalog(catalog)
    , m_bus(std::move(bus))
    , m_beep(std::move(beep))
{
    if (!m_bus.isConnected()) {
        Log::line(QStringLiteral("GnomeShellWorkspace: no session bus; the front application is not followed"));
        return;
    }
    const QString service = QString::fromLatin1(kService);
    // The signal is matched on the name, so it keeps coming when the extension is
    // disabled and enabled again (a new owner of the same name).
    m_bus.connect(service, QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("FocusChanged"), this, SLOT(focusChanged(QString, QString, uint, QString)));
    auto *watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                if (newOwner.isEmpty()) {
                    m_front.reset();
                    m_passiveFocus.reset();
                    setFollowing(false);
                } else {
                    askFocus();
                }
            });
    askFocus();
}

GnomeShellWorkspace::~GnomeShellWorkspace() = default;

bool GnomeShellWorkspace::isGnomeWaylandSession(const QByteArray &currentDesktop, const QByteArray &waylandDisplay)
{
    if (waylandDisplay.isEmpty())
        return false;
    for (const QByteArray &desktop : currentDesktop.split(':')) {
        if (desktop.trimmed().compare("GNOME", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Workspace::FollowState GnomeShellWorkspace::followState() const
{
    return m_following ? FollowState::followed : FollowState::shellExtensionMissing;
}

void GnomeShellWorkspace::setFollowing(bool following)
{
    if (m_following == following)
        return;
    m_following = following;
    if (following)
        Log::line(m_followedBefore ? QStringLiteral("GnomeShellWorkspace: the GNOME Shell extension answers again; "
                                                    "the front application is followed")
                                   : QStringLiteral("GnomeShellWorkspace: the front application is followed through "
                                                    "the GNOME Shell extension " VOSKEN_GUARD_UUID));
    else
        Log::line(QStringLiteral("GnomeShellWorkspace: the GNOME Shell extension left the session bus; the front "
                                 "application is not followed until it comes back"));
    m_followedBefore = m_followedBefore || following;
    Q_EMIT followStateChanged(followState());
}

void GnomeShellWorkspace::askFocus()
{
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("GetFocus"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QString, QString, uint, QString> reply = *w;
        if (reply.isError()) {
            // Logged once: absent at start is the usual case until it is enabled.
            if (!m_following && !m_loggedMissing) {
                m_loggedMissing = true;
                Log::line(QStringLiteral("GnomeShellWorkspace: the GNOME Shell extension " VOSKEN_GUARD_UUID
                                         " is not on the session bus (")
                          + reply.error().name()
                          + QStringLiteral("); the front application is not followed until it is (it must be "
                                           "installed and enabled, and the shell loads it at the next log-in)"));
            }
            return;
        }
        setFollowing(true);
        focusChanged(reply.argumentAt<0>(), reply.argumentAt<1>(), reply.argumentAt<2>(), reply.argumentAt<3>());
    });
}

void GnomeShellWorkspace::focusChanged(const QString &wmClass, const QString &appId, uint pid, const QString &title)
{
    // A signal means the extension is there, even when its name was seen late.
    setFollowing(true);
    if (wmClass.isEmpty() && appId.isEmpty()) {
        // The shell itself has the focus (the overview, a search), or no window.
        if (m_front) {
            m_front.reset();
            Q_EMIT nothingInFront();
        }
        return;
    }
    ShellWindow window;
    window.wmClass = bounded(wmClass, DesktopEntry::kMaxNameLength);
    window.appId = bounded(appId, DesktopEntry::kMaxIdLength + 1 + 8);
    window.pid = pid;
    window.title = bounded(title, DesktopEntry::kMaxNameLength);
    window.focused = true;
    // Our alert over the screen, focused by the shell as any new window: the
    // application under it stays in front, until that one is hidden (then it is ours).
    m_passiveFocus.reset();
    if (pid > 0 && qint64(pid) == QCoreApplication::applicationPid() && isPassiveOwnWindowTitle(title)) {
        m_passiveFocus = window;
        if (!m_frontHidden)
            return;
    }
    takeFocus(window);
}

void GnomeShellWorkspace::takeFocus(const ShellWindow &window)
{
    const AppIdentity app = identify(window);
    if (m_front && m_front->sameApplication(app))
        return;
    m_front = app;
    m_frontHidden = false;
    Q_EMIT frontApplicationChanged(app);
}

AppIdentity GnomeShellWorkspace::identify(const ShellWindow &window) const
{
    AppIdentity app;
    app.pid = window.pid;
    if (window.pid > 0 && window.pid == QCoreApplication::applicationPid()) {
        app.isOwnApplication = true;
        const QString ownId = QGuiApplication::desktopFileName();
        app.desktopId = DesktopEntry::isValidId(ownId) ? ownId : QString();
        if (const auto entry = m_catalog.index()->entry(app.desktopId)) {
            app.categories = entry->categories;
            app.iconName = entry->icon;
        }
        app.name = QGuiApplication::applicationDisplayName();
        return app;
    }

    // The shell matched the window to a desktop entry ("xterm.desktop") unless it
    // names the window itself ("window:12"); that match comes first, then the
    // window's own app id (a Wayland window's) or class (an XWayland window's) and
    // its program, as on the other Wayland desktops.
    QString matched = window.appId;
    if (matched.startsWith(QLatin1String("window:")))
        matched.clear();
    if (matched.endsWith(QLatin1String(".desktop")))
        matched.chop(int(qstrlen(".desktop")));
    QString exe;
    if (window.pid > 0) {
        exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(window.pid));
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(int(qstrlen(" (deleted)")));
    }
    const std::shared_ptr<const DesktopEntryIndex> index = m_catalog.index();
    std::optional<DesktopEntry> entry = matched.isEmpty() ? std::nullopt : index->entry(matched);
    if (!entry)
        entry = index->resolveAppId(window.wmClass, exe);
    if (entry) {
        app.desktopId = entry->id;
        app.name = entry->localizedName(Localizer::instance().appLocale().name());
        app.categories = entry->categories;
        app.iconName = entry->icon;
    } else {
        if (DesktopEntry::isValidId(matched))
            app.desktopId = matched;
        app.name = DesktopEntry::displayText(!window.wmClass.isEmpty() ? window.wmClass : window.title);
    }
    return app;
}

std::optional<AppIdentity> GnomeShellWorkspace::frontmostApplication() const
{
    return m_front;
}

QList<AppIdentity> GnomeShellWorkspace::runningApplications() const
{
    QList<AppIdentity> apps;
    if (!m_following)
        return apps;
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("List"));
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, kListTimeoutMs);
    QSet<QString> seen;
    for (const ShellWindow &window : windowsFrom(reply)) {
        const AppIdentity app = identify(window);
        const QString key = app.desktopId.isEmpty() ? QStringLiteral("pid:%1").arg(app.pid) : app.desktopId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        apps << app;
    }
    return apps;
}

void GnomeShellWorkspace::listWindows(std::function<void(const QList<ShellWindow> &)> done)
{
    const QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("List"));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        if (!w->isError())
            done(windowsFrom(w->reply()));
    });
}

void GnomeShellWorkspace::callAsync(const QString &method, const QString &appId)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface), method);
    message << appId;
    m_bus.asyncCall(message);
}

void GnomeShellWorkspace::hide(const AppIdentity &app)
{
    if (!m_following || app.isOwnApplication)
        return;
    // Hiding the application under our alert leaves ours in front.
    if (m_front && m_front->sameApplication(app)) {
        m_frontHidden = true;
        if (m_passiveFocus)
            takeFocus(*m_passiveFocus);
    }
    // The shell minimises by its own ids, so the windows are listed first: those of
    // the application's process, or else of its desktop entry.
    listWindows([this, app](const QList<ShellWindow> &windows) {
        const qint64 ownPid = QCoreApplication::applicationPid();
        QStringList ids;
        for (const ShellWindow &window : windows) {
            if (window.pid == ownPid || window.appId.isEmpty() || ids.contains(window.appId))
                continue;
            const bool sameProcess = app.pid > 0 && window.pid == app.pid;
            const bool sameEntry = !app.desktopId.isEmpty() && identify(window).desktopId == app.desktopId;
            if (sameProcess || sameEntry)
                ids << window.appId;
        }
        for (const QString &id : std::as_const(ids))
            callAsync(QStringLiteral("Minimize"), id);
    });
}

void GnomeShellWorkspace::activateOwnWindow()
{
    const auto raiseThroughQt = [] {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            const Qt::WindowType type = window->type();
            if (!window->isVisible() || (type != Qt::Window && type != Qt::Dialog)
                || window->property(kPassiveWindowProperty).toBool())
                continue;
            if (window->windowState() & Qt::WindowMinimized)
                window->showNormal();
            window->raise();
            window->requestActivate();
        }
    };
    if (!m_following) {
        raiseThroughQt();
        return;
    }
    // The shell grants the focus to what it activates itself; a client asking for
    // it would only get a notification.
    listWindows([this, raiseThroughQt](const QList<ShellWindow> &windows) {
        const qint64 ownPid = QCoreApplication::applicationPid();
        for (const ShellWindow &window : windows) {
            if (window.pid == ownPid && !window.appId.isEmpty()) {
                callAsync(QStringLiteral("Activate"), window.appId);
                return;
            }
        }
        raiseThroughQt();
    });
}

void GnomeShellWorkspace::beep()
{
    if (m_beep)
        m_beep();
}

} // namespace vr
