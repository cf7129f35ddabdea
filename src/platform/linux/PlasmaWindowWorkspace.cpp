#include "platform/linux/PlasmaWindowWorkspace.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/WaylandConnection.h"

#include <plasma-window-management-client-protocol.h>

namespace vr {

namespace {

using Management = org_kde_plasma_window_management;
using PlasmaWindow = org_kde_plasma_window;

constexpr uint32_t kActive = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
constexpr uint32_t kMinimized = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_MINIMIZED;
constexpr uint32_t kSkipTaskbar = ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_SKIPTASKBAR;
// The request that creates windows by uuid, and the event that offers it.
constexpr quint32 kUuidVersion = 13;
// The first version with the destroy request and the initial_state event.
constexpr quint32 kDestroyVersion = 4;

quint64 idOf(PlasmaWindow *window)
{
    return quint64(reinterpret_cast<quintptr>(window));
}

} // namespace

// The compositor's events, handed to the workspace (the listeners' data).
struct PlasmaWindowWorkspace::Listeners
{
    static PlasmaWindowWorkspace *self(void *data) { return static_cast<PlasmaWindowWorkspace *>(data); }

    static constexpr org_kde_plasma_window_management_listener management = {
        .show_desktop_changed = [](void *, Management *, uint32_t) {},
        .window =
            [](void *data, Management *management, uint32_t id) {
                // Newer versions announce each window again with its uuid.
                if (self(data)->m_version < kUuidVersion)
                    self(data)->track(org_kde_plasma_window_management_get_window(management, id));
            },
        .stacking_order_changed = [](void *, Management *, wl_array *) {},
        .stacking_order_uuid_changed = [](void *, Management *, const char *) {},
        .window_with_uuid =
            [](void *data, Management *management, uint32_t, const char *uuid) {
                self(data)->track(org_kde_plasma_window_management_get_window_by_uuid(management, uuid));
            },
    };

    static constexpr org_kde_plasma_window_listener window = {
        .title_changed =
            [](void *data, PlasmaWindow *w, const char *title) {
                self(data)->window(idOf(w)).title = DesktopEntry::displayText(QString::fromUtf8(title));
                self(data)->windowsChanged();
            },
        .app_id_changed =
            [](void *data, PlasmaWindow *w, const char *appId) {
                self(data)->window(idOf(w)).appId = boundedAppId(appId);
                self(data)->windowsChanged();
            },
        .state_changed =
            [](void *data, PlasmaWindow *w, uint32_t flags) {
                Window &win = self(data)->window(idOf(w));
                win.active = flags & kActive;
                win.minimized = flags & kMinimized;
                win.skipTaskbar = flags & kSkipTaskbar;
                self(data)->windowsChanged();
            },
        .virtual_desktop_changed = [](void *, PlasmaWindow *, int32_t) {},
        .themed_icon_name_changed = [](void *, PlasmaWindow *, const char *) {},
        .unmapped = [](void *data, PlasmaWindow *w) { self(data)->forget(w); },
        .initial_state =
            [](void *data, PlasmaWindow *w) {
                self(data)->window(idOf(w)).described = true;
                self(data)->windowsChanged();
            },
        .parent_window = [](void *, PlasmaWindow *, PlasmaWindow *) {},
        .geometry = [](void *, PlasmaWindow *, int32_t, int32_t, uint32_t, uint32_t) {},
        .icon_changed = [](void *, PlasmaWindow *) {},
        .pid_changed =
            [](void *data, PlasmaWindow *w, uint32_t pid) {
                self(data)->window(idOf(w)).pid = pid;
                self(data)->windowsChanged();
            },
        .virtual_desktop_entered = [](void *, PlasmaWindow *, const char *) {},
        .virtual_desktop_left = [](void *, PlasmaWindow *, const char *) {},
        .application_menu = [](void *, PlasmaWindow *, const char *, const char *) {},
        .activity_entered = [](void *, PlasmaWindow *, const char *) {},
        .activity_left = [](void *, PlasmaWindow *, const char *) {},
        .resource_name_changed = [](void *, PlasmaWindow *, const char *) {},
    };
};

std::unique_ptr<PlasmaWindowWorkspace> PlasmaWindowWorkspace::create(WaylandConnection &connection,
                                                                     AppCatalog &catalog, Beep beep,
                                                                     QObject *parent)
{
    quint32 version = 0;
    auto *management = static_cast<Management *>(
        connection.bind(&org_kde_plasma_window_management_interface, kVersion, &version));
    if (!management)
        return nullptr;
    return std::unique_ptr<PlasmaWindowWorkspace>(
        new PlasmaWindowWorkspace(connection, catalog, std::move(beep), parent, management, version));
}

PlasmaWindowWorkspace::PlasmaWindowWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep,
                                             QObject *parent, Management *management, quint32 version)
    : WaylandWorkspace(connection, catalog, std::move(beep), parent)
    , m_management(management)
    , m_version(version)
{
    org_kde_plasma_window_management_add_listener(m_management, &Listeners::management, this);
    m_connection.flush();
}

PlasmaWindowWorkspace::~PlasmaWindowWorkspace()
{
    for (PlasmaWindow *w : std::as_const(m_proxies))
        release(w);
    // The management object has no destructor request: only our side is freed.
    wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_management));
    m_connection.flush();
}

QString PlasmaWindowWorkspace::protocol() const
{
    return QStringLiteral("org_kde_plasma_window_management");
}

void PlasmaWindowWorkspace::track(PlasmaWindow *w)
{
    if (!w)
        return;
    m_proxies.insert(w);
    org_kde_plasma_window_add_listener(w, &Listeners::window, this);
    // Before the initial_state event existed, a window was described at once.
    window(idOf(w)).described = m_version < kDestroyVersion;
}

void PlasmaWindowWorkspace::forget(PlasmaWindow *w)
{
    removeWindow(idOf(w));
    if (m_proxies.remove(w))
        release(w);
}

void PlasmaWindowWorkspace::release(PlasmaWindow *w)
{
    // Versions before the destroy request free only our side.
    if (m_version >= kDestroyVersion)
        org_kde_plasma_window_destroy(w);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(w));
}

void PlasmaWindowWorkspace::minimizeWindows(const QList<quint64> &ids)
{
    for (const quint64 id : ids)
        org_kde_plasma_window_set_state(reinterpret_cast<PlasmaWindow *>(quintptr(id)), kMinimized, kMinimized);
}

void PlasmaWindowWorkspace::activateWindows(const QList<quint64> &ids)
{
    // Out of the minimised state too, as a click on its taskbar entry would.
    for (const quint64 id : ids)
        org_kde_plasma_window_set_state(reinterpret_cast<PlasmaWindow *>(quintptr(id)), kActive | kMinimized,
                                        kActive);
}

} // namespace vr
