#include "platform/linux/X11Workspace.h"

#include "core/Localizer.h"
#include "core/Log.h"
#include "platform/AppCatalog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vr {

struct X11Workspace::Atoms
{
    xcb_atom_t netActiveWindow = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
    xcb_atom_t netWmName = XCB_NONE;
    xcb_atom_t netClientList = XCB_NONE;
    xcb_atom_t netWmWindowType = XCB_NONE;
    xcb_atom_t netWmWindowTypeNormal = XCB_NONE;
    xcb_atom_t netWmWindowTypeDialog = XCB_NONE;
    xcb_atom_t netWmState = XCB_NONE;
    xcb_atom_t netWmStateSkipTaskbar = XCB_NONE;
    xcb_atom_t gtkApplicationId = XCB_NONE;
    xcb_atom_t wmChangeState = XCB_NONE;
    xcb_atom_t wmState = XCB_NONE;
};

namespace {

constexpr quint32 kWithdrawnState = 0;
constexpr quint32 kIconicState = 3;
constexpr quint32 kSourcePager = 2;

// Logged once per run: the front application cannot be followed.
void logNoDisplayOnce(const QString &why)
{
    static bool logged = false;
    if (logged)
        return;
    logged = true;
    Log::line(QStringLiteral("X11Workspace: no X display (") + why
              + QStringLiteral("); the front application is not followed"));
}

// Every request goes out before the first answer is awaited: the server answers
// them all in one trip, where asking for each name in turn kept the start-up
// waiting for the X server once per name.
void internAll(xcb_connection_t *c, std::initializer_list<std::pair<const char *, xcb_atom_t *>> atoms)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(atoms.size());
    for (const auto &[name, atom] : atoms)
        cookies.push_back(xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name));
    auto cookie = cookies.cbegin();
    for (const auto &[name, atom] : atoms) {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, *cookie++, nullptr);
        *atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
    }
}

QString boundedText(const QByteArray &bytes, int maxChars)
{
    QString text = QString::fromUtf8(bytes);
    if (text.size() > maxChars)
        text.truncate(maxChars);
    return text;
}

} // namespace

X11Workspace::X11Workspace(AppCatalog &catalog, QObject *parent)
    : Workspace(parent)
    , m_catalog(catalog)
    , m_atoms(std::make_unique<Atoms>())
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        logNoDisplayOnce(QStringLiteral("DISPLAY is not set"));
        return;
    }
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        logNoDisplayOnce(QStringLiteral("cannot connect to ") + qEnvironmentVariable("DISPLAY"));
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) {
        disconnectFromDisplay(QStringLiteral("no screen"));
        return;
    }
    m_root = it.data->root;

    Atoms &a = *m_atoms;
    internAll(m_connection, {{"_NET_ACTIVE_WINDOW", &a.netActiveWindow},
                             {"_NET_WM_PID", &a.netWmPid},
                             {"_NET_WM_NAME", &a.netWmName},
                             {"_NET_CLIENT_LIST", &a.netClientList},
                             {"_NET_WM_WINDOW_TYPE", &a.netWmWindowType},
                             {"_NET_WM_WINDOW_TYPE_NORMAL", &a.netWmWindowTypeNormal},
                             {"_NET_WM_WINDOW_TYPE_DIALOG", &a.netWmWindowTypeDialog},
                             {"_NET_WM_STATE", &a.netWmState},
                             {"_NET_WM_STATE_SKIP_TASKBAR", &a.netWmStateSkipTaskbar},
                             {"_GTK_APPLICATION_ID", &a.gtkApplicationId},
                             {"WM_CHANGE_STATE", &a.wmChangeState},
                             {"WM_STATE", &a.wmState}});

    m_hideWait.setSingleShot(true);
    m_hideWait.setInterval(kHideWaitMs);
    connect(&m_hideWait, &QTimer::timeout, this, &X11Workspace::finishHiding);

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Workspace::processEvents);

    readActiveWindow();
    drainLater();
}

X11Workspace::~X11Workspace()
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11Workspace::disconnectFromDisplay(const QString &why)
{
    m_notifier.reset();
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
    m_front.reset();
    m_hiding.clear();
    m_activateAfterHide = false;
    m_hideWait.stop();
    logNoDisplayOnce(why);
}

void X11Workspace::drainLater() const
{
    // Waiting for a reply, or flushing requests, may read events off the socket
    // into xcb's queue, where the socket notifier will not announce them again.
    QTimer::singleShot(0, const_cast<X11Workspace *>(this), &X11Workspace::processEvents);
}

void X11Workspace::processEvents()
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const uint8_t type = event->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (notify->window == m_root && notify->atom == m_atoms->netActiveWindow) {
                readActiveWindow();
            } else if (notify->atom == m_atoms->wmState && m_hiding.contains(notify->window)) {
                const quint32 state = notify->state == XCB_PROPERTY_DELETE
                                          ? kWithdrawnState
                                          : cardinal(notify->window, m_atoms->wmState);
                if (state == kIconicState || state == kWithdrawnState)
                    windowHidden(notify->window);
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            windowHidden(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
        } else if (type == XCB_DESTROY_NOTIFY) {
            windowHidden(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
        }
        std::free(event);
        if (!m_connection)
            return;
    }
    if (xcb_connection_has_error(m_connection))
        disconnectFromDisplay(QStringLiteral("the connection was lost"));
}

QByteArray X11Workspace::property(quint32 window, quint32 atom, int maxBytes) const
{
    if (!m_connection || atom == XCB_NONE)
        return {};
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t((maxBytes + 3) / 4)),
        nullptr);
    if (!reply)
        return {};
    const int length = std::min(xcb_get_property_value_length(reply), maxBytes);
    QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply)), std::max(length, 0));
    const bool is32 = reply->format == 32;
    std::free(reply);
    if (is32)
        bytes.resize(bytes.size() - bytes.size() % 4);
    return bytes;
}

quint32 X11Workspace::cardinal(quint32 window, quint32 atom) const
{
    const QByteArray bytes = property(window, atom, 4);
    if (bytes.size() < 4)
        return 0;
    quint32 value = 0;
    std::memcpy(&value, bytes.constData(), 4);
    return value;
}

QList<quint32> X11Workspace::clientWindows() const
{
    const QByteArray bytes = property(m_root, m_atoms->netClientList, kMaxClientWindows * 4);
    QList<quint32> windows;
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        quint32 w = 0;
        std::memcpy(&w, bytes.constData() + i, 4);
        windows << w;
    }
    return windows;
}

qint64 X11Workspace::windowPid(quint32 window) const
{
    const quint32 claimed = cardinal(window, m_atoms->netWmPid);
    // _NET_WM_PID is whatever the window's client wrote; one that claims to be us
    // is believed only when the server agrees (or when the window is one of ours).
    if (claimed != 0 && qint64(claimed) != QCoreApplication::applicationPid())
        return claimed;
    if (claimed != 0 && isOwnWindow(window))
        return claimed;
    return serverPid(window);
}

qint64 X11Workspace::serverPid(quint32 window) const
{
    // The server knows which local process opened the connection that made the window.
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    xcb_res_query_client_ids_reply_t *reply =
        xcb_res_query_client_ids_reply(m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr);
    if (!reply)
        return 0;
    qint64 pid = 0;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && xcb_res_client_id_value_value_length(it.data) >= 1) {
            pid = *xcb_res_client_id_value_value(it.data);
            break;
        }
    }
    std::free(reply);
    return pid;
}

QWindow *X11Workspace::ownWindow(quint32 window) const
{
    // Our windows are X windows only when Qt itself runs on X11 (under Wayland it
    // may run natively: its window ids are then no X windows).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    for (QWindow *own : QGuiApplication::allWindows()) {
        // Only windows that exist on the display: winId() would create the others.
        if (own->handle() && quint32(own->winId()) == window)
            return own;
    }
    return nullptr;
}

bool X11Workspace::isOwnWindow(quint32 window) const
{
    return ownWindow(window) != nullptr;
}

bool X11Workspace::isRegularWindow(quint32 window) const
{
    const QByteArray types = property(window, m_atoms->netWmWindowType, 64);
    if (!types.isEmpty()) {
        bool regular = false;
        for (int i = 0; i + 4 <= types.size(); i += 4) {
            quint32 type = 0;
            std::memcpy(&type, types.constData() + i, 4);
            regular = regular || type == m_atoms->netWmWindowTypeNormal || type == m_atoms->netWmWindowTypeDialog;
        }
        if (!regular)
            return false;
    }
    const QByteArray states = property(window, m_atoms->netWmState, 128);
    for (int i = 0; i + 4 <= states.size(); i += 4) {
        quint32 state = 0;
        std::memcpy(&state, states.constData() + i, 4);
        if (state == m_atoms->netWmStateSkipTaskbar)
            return false;
    }
    return true;
}

AppIdentity X11Workspace::identify(quint32 window) const
{
    AppIdentity app;
    app.window = window;
    if (!m_connection || window == XCB_NONE)
        return app;
    app.pid = windowPid(window);

    if (isOwnWindow(window) || app.pid == QCoreApplication::applicationPid()) {
        app.pid = QCoreApplication::applicationPid();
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

    WindowFacts facts;
    facts.gtkApplicationId = boundedText(property(window, m_atoms->gtkApplicationId, kMaxPropertyBytes),
                                         DesktopEntry::kMaxIdLength + 1);
    const QList<QByteArray> wmClass = property(window, XCB_ATOM_WM_CLASS, kMaxPropertyBytes).split('\0');
    if (wmClass.size() >= 1)
        facts.wmClassInstance = boundedText(wmClass.at(0), DesktopEntry::kMaxNameLength);
    if (wmClass.size() >= 2)
        facts.wmClass = boundedText(wmClass.at(1), DesktopEntry::kMaxNameLength);
    if (app.pid > 0) {
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(app.pid));
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(int(qstrlen(" (deleted)")));
        facts.executable = exe;
    }

    const std::shared_ptr<const DesktopEntryIndex> index = m_catalog.index();
    const QString localeName = Localizer::instance().appLocale().name();
    if (const auto entry = index->resolve(facts)) {
        app.desktopId = entry->id;
        app.name = entry->localizedName(localeName);
        app.categories = entry->categories;
        app.iconName = entry->icon;
    } else {
        // An application without a .desktop file: its own id when it names one.
        if (DesktopEntry::isValidId(facts.gtkApplicationId))
            app.desktopId = facts.gtkApplicationId;
        app.name = DesktopEntry::displayText(
            !facts.wmClass.isEmpty() ? facts.wmClass
                                     : boundedText(property(window, m_atoms->netWmName, kMaxPropertyBytes),
                                                   DesktopEntry::kMaxNameLength));
    }
    return app;
}

void X11Workspace::readActiveWindow()
{
    const quint32 window = cardinal(m_root, m_atoms->netActiveWindow);
    if (window == XCB_NONE) {
        // No window has the focus: the desktop itself, or (under a Wayland
        // compositor) a native Wayland window, which the X server knows nothing of.
        // Either way no application is in front.
        if (m_front) {
            m_front.reset();
            Q_EMIT nothingInFront();
        }
        return;
    }
    // Our alert over the screen taking the focus leaves the front application as it was.
    if (const QWindow *own = ownWindow(window); own && own->property(kPassiveWindowProperty).toBool())
        return;
    const AppIdentity app = identify(window);
    if (m_front && m_front->sameApplication(app)) {
        m_front->window = window;
        return;
    }
    m_front = app;
    Q_EMIT frontApplicationChanged(app);
}

std::optional<AppIdentity> X11Workspace::frontmostApplication() const
{
    return m_front;
}

QList<AppIdentity> X11Workspace::runningApplications() const
{
    QList<AppIdentity> apps;
    if (!m_connection)
        return apps;
    QSet<QString> seen;
    for (const quint32 window : clientWindows()) {
        if (!isRegularWindow(window))
            continue;
        const AppIdentity app = identify(window);
        const QString key = app.desktopId.isEmpty() ? QStringLiteral("pid:%1").arg(app.pid) : app.desktopId;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        apps << app;
    }
    drainLater();
    return apps;
}

void X11Workspace::sendToRoot(quint32 window, quint32 type, quint32 d0, quint32 d1, quint32 d2) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    event.data.data32[0] = d0;
    event.data.data32[1] = d1;
    event.data.data32[2] = d2;
    xcb_send_event(m_connection, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

void X11Workspace::hide(const AppIdentity &app)
{
    if (!m_connection || app.isOwnApplication)
        return;
    const qint64 ownPid = QCoreApplication::applicationPid();
    QList<quint32> targets;
    for (const quint32 window : clientWindows()) {
        const qint64 pid = windowPid(window);
        if (pid == ownPid)
            continue;
        if ((app.pid > 0 && pid == app.pid) || (app.window != 0 && window == app.window))
            targets << window;
    }
    if (targets.isEmpty() && app.window != 0)
        targets << quint32(app.window);
    // Iconify through the window manager, as a user's minimise would, watching
    // each window to learn when the window manager has done it.
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    for (const quint32 window : targets) {
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &watch);
        m_hiding.insert(window);
    }
    for (const quint32 window : targets)
        sendToRoot(window, m_atoms->wmChangeState, kIconicState);
    if (!targets.isEmpty())
        m_hideWait.start();
    xcb_flush(m_connection);
    drainLater();
}

void X11Workspace::windowHidden(quint32 window)
{
    if (!m_hiding.remove(window))
        return;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
    if (m_hiding.isEmpty())
        finishHiding();
}

void X11Workspace::finishHiding()
{
    m_hideWait.stop();
    if (m_connection) {
        const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        for (const quint32 window : std::as_const(m_hiding))
            xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &none);
        xcb_flush(m_connection);
    }
    m_hiding.clear();
    if (!m_activateAfterHide)
        return;
    // Once: this activation is not itself waiting on anything.
    m_activateAfterHide = false;
    activateOwnWindow();
}

void X11Workspace::activateOwnWindow()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QList<QWindow *> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const Qt::WindowType type = window->type();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && !window->property(kPassiveWindowProperty).toBool())
            windows << window;
    }
    // The focus window (else the first) last, so it ends up active.
    QWindow *main = QGuiApplication::focusWindow() && windows.contains(QGuiApplication::focusWindow())
                        ? QGuiApplication::focusWindow()
                        : (windows.isEmpty() ? nullptr : windows.first());
    if (main) {
        windows.removeOne(main);
        windows << main;
    }
    // Qt on Wayland: its windows are no X windows, Qt brings them forward itself.
    const bool x11Windows = QGuiApplication::platformName() == QLatin1String("xcb");
    for (QWindow *window : windows) {
        if (m_connection && x11Windows) {
            // As a pager asks: the window manager honours it even when it would
            // refuse an application stealing the focus.
            sendToRoot(quint32(window->winId()), m_atoms->netActiveWindow, kSourcePager, XCB_CURRENT_TIME, 0);
        } else {
            if (window->windowState() & Qt::WindowMinimized)
                window->showNormal();
            window->raise();
            window->requestActivate();
        }
    }
    if (m_connection && x11Windows) {
        xcb_flush(m_connection);
        drainLater();
    }
    m_activateAfterHide = !m_hiding.isEmpty();
}

void X11Workspace::beep()
{
    if (!m_connection)
        return;
    xcb_bell(m_connection, 0);
    xcb_flush(m_connection);
    drainLater();
}

} // namespace vr
