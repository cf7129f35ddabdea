#pragma once

#include "platform/IdleTimeSource.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

struct ext_idle_notification_v1;
struct org_kde_kwin_idle_timeout;

namespace vr {

class WaylandConnection;

// Idle time from the compositor, which tells when the seat has had no input for a
// set time and when input comes back (ext_idle_notifier_v1, else KDE's older
// org_kde_kwin_idle, which sway 1.7 offers). The idle time is that set time plus
// what has passed since the compositor said so, and 0 while the user is active:
// it is known to within kNoticeMs, and below kNoticeMs it reads 0.
class WaylandIdleTime final : public IdleTimeSource
{
public:
    static constexpr int kNoticeMs = 1000;

    // Null when the compositor offers neither protocol.
    static std::unique_ptr<WaylandIdleTime> create(WaylandConnection &connection);
    ~WaylandIdleTime() override;
    WaylandIdleTime(const WaylandIdleTime &) = delete;
    WaylandIdleTime &operator=(const WaylandIdleTime &) = delete;

    // The protocol that reports it.
    QString protocol() const;

    std::optional<double> idleSeconds() override;

private:
    struct Listeners;

    explicit WaylandIdleTime(WaylandConnection &connection);

    void idled();
    void resumed();

    WaylandConnection &m_connection;
    ext_idle_notification_v1 *m_notification = nullptr;
    org_kde_kwin_idle_timeout *m_kdeTimeout = nullptr;
    // Runs while the seat is idle, since the compositor said so.
    QElapsedTimer m_idleSince;
};

} // namespace vr
