#include "platform/linux/WaylandIdleTime.h"

#include "platform/linux/WaylandConnection.h"

#include <ext-idle-notify-v1-client-protocol.h>
#include <idle-client-protocol.h>

namespace vr {

struct WaylandIdleTime::Listeners
{
    static WaylandIdleTime *self(void *data) { return static_cast<WaylandIdleTime *>(data); }

    static constexpr ext_idle_notification_v1_listener notification = {
        .idled = [](void *data, ext_idle_notification_v1 *) { self(data)->idled(); },
        .resumed = [](void *data, ext_idle_notification_v1 *) { self(data)->resumed(); },
    };
    static constexpr org_kde_kwin_idle_timeout_listener kdeTimeout = {
        .idle = [](void *data, org_kde_kwin_idle_timeout *) { self(data)->idled(); },
        .resumed = [](void *data, org_kde_kwin_idle_timeout *) { self(data)->resumed(); },
    };
};

std::unique_ptr<WaylandIdleTime> WaylandIdleTime::create(WaylandConnection &connection)
{
    if (!connection.isConnected()
        || !(connection.offers("ext_idle_notifier_v1") || connection.offers("org_kde_kwin_idle")))
        return nullptr;
    wl_seat *seat = connection.seat();
    if (!seat)
        return nullptr;
    std::unique_ptr<WaylandIdleTime> idle(new WaylandIdleTime(connection));
    if (auto *notifier = static_cast<ext_idle_notifier_v1 *>(connection.bind(&ext_idle_notifier_v1_interface, 1))) {
        idle->m_notification = ext_idle_notifier_v1_get_idle_notification(notifier, kNoticeMs, seat);
        ext_idle_notification_v1_add_listener(idle->m_notification, &Listeners::notification, idle.get());
        // The notification lives on without the notifier.
        ext_idle_notifier_v1_destroy(notifier);
    } else if (auto *kde = static_cast<org_kde_kwin_idle *>(connection.bind(&org_kde_kwin_idle_interface, 1))) {
        idle->m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(kde, seat, kNoticeMs);
        org_kde_kwin_idle_timeout_add_listener(idle->m_kdeTimeout, &Listeners::kdeTimeout, idle.get());
        // The global has no destructor request: only our side is freed.
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(kde));
    }
    connection.flush();
    if (!idle->m_notification && !idle->m_kdeTimeout)
        return nullptr;
    return idle;
}

WaylandIdleTime::WaylandIdleTime(WaylandConnection &connection)
    : m_connection(connection)
{
}

WaylandIdleTime::~WaylandIdleTime()
{
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_kdeTimeout)
        org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    m_connection.flush();
}

QString WaylandIdleTime::protocol() const
{
    return m_notification ? QStringLiteral("ext_idle_notifier_v1") : QStringLiteral("org_kde_kwin_idle");
}

void WaylandIdleTime::idled()
{
    m_idleSince.start();
}

void WaylandIdleTime::resumed()
{
    m_idleSince.invalidate();
}

std::optional<double> WaylandIdleTime::idleSeconds()
{
    if (!m_connection.isConnected())
        return std::nullopt;
    if (!m_idleSince.isValid())
        return 0.0;
    return double(kNoticeMs + m_idleSince.elapsed()) / 1000.0;
}

} // namespace vr
