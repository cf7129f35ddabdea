#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

namespace vr {

// Desktop notifications through org.freedesktop.Notifications on the session bus.
// Whether a server is there is learnt asynchronously (the name has an owner, or the
// bus can start one) and kept current as servers come and go, so asking never waits
// on the bus. Notify is sent without waiting for its answer.
class DBusNotifier final : public QObject, public Notifier
{
    Q_OBJECT
public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";

    explicit DBusNotifier(const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);

    bool isServerAvailable() const override;
    void notify(const QString &title, const QString &body) override;

Q_SIGNALS:
    void serverAvailabilityChanged(bool available);

private:
    void setHasOwner(bool hasOwner);
    void setActivatable(bool activatable);
    void update(bool wasAvailable);

    QDBusConnection m_bus;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_hasOwner = false;
    bool m_activatable = false;
};

} // namespace vr
