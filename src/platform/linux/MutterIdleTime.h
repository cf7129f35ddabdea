#pragma once

#include "platform/IdleTimeSource.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>

#include <optional>

namespace vr {

// Idle time from the compositor of a GNOME session (Mutter's idle monitor on the
// session bus), where no X server or Wayland protocol gives it to a client. The
// monitor is asked without waiting: each poll gives the last answer aged by the time
// since it came and asks again, so input shows at the next poll; only the very
// first poll waits (briefly) for its answer. None when the monitor does not answer.
class MutterIdleTime final : public QObject, public IdleTimeSource
{
    Q_OBJECT
public:
    static constexpr const char *kService = "org.gnome.Mutter.IdleMonitor";
    static constexpr const char *kPath = "/org/gnome/Mutter/IdleMonitor/Core";
    static constexpr const char *kInterface = "org.gnome.Mutter.IdleMonitor";
    static constexpr int kFirstAnswerTimeoutMs = 200;

    explicit MutterIdleTime(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    std::optional<double> idleSeconds() override;

private:
    void ask();
    void take(const QDBusMessage &reply);

    QDBusConnection m_bus;
    std::optional<quint64> m_lastMs;  // the last answer, none after a failed one
    QElapsedTimer m_since;            // since that answer came
    bool m_asked = false;
    bool m_pending = false;
};

} // namespace vr
