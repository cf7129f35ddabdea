#include "platform/linux/DBusNotifier.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace vr {

DBusNotifier::DBusNotifier(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    const QString service = QString::fromLatin1(kService);
    m_watcher = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { setHasOwner(!newOwner.isEmpty()); });

    const QString busService = QStringLiteral("org.freedesktop.DBus");
    const QString busPath = QStringLiteral("/org/freedesktop/DBus");
    const QString busInterface = QStringLiteral("org.freedesktop.DBus");

    QDBusMessage hasOwner = QDBusMessage::createMethodCall(busService, busPath, busInterface, QStringLiteral("NameHasOwner"));
    hasOwner << service;
    auto *ownerWatch = new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner), this);
    connect(ownerWatch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<bool> reply = *w;
        if (!reply.isError() && reply.value())
            setHasOwner(true);
        w->deleteLater();
    });

    // A server the bus starts on the first call counts as there.
    QDBusMessage activatable = QDBusMessage::createMethodCall(busService, busPath, busInterface,
                                                              QStringLiteral("ListActivatableNames"));
    auto *activatableWatch = new QDBusPendingCallWatcher(m_bus.asyncCall(activatable), this);
    connect(activatableWatch, &QDBusPendingCallWatcher::finished, this, [this, service](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<QStringList> reply = *w;
        if (!reply.isError())
            setActivatable(reply.value().contains(service));
        w->deleteLater();
    });
}

bool DBusNotifier::isServerAvailable() const
{
    return m_hasOwner || m_activatable;
}

void DBusNotifier::setHasOwner(bool hasOwner)
{
    const bool was = isServerAvailable();
    m_hasOwner = hasOwner;
    update(was);
}

void DBusNotifier::setActivatable(bool activatable)
{
    const bool was = isServerAvailable();
    m_activatable = activatable;
    update(was);
}

void DBusNotifier::update(bool wasAvailable)
{
    if (isServerAvailable() != wasAvailable)
        Q_EMIT serverAvailabilityChanged(isServerAvailable());
}

void DBusNotifier::notify(const QString &title, const QString &body)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kService), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("vosken-rarar")}};
    call << QStringLiteral("Vosken Rarar") // app_name
         << uint(0)                          // replaces_id: always a new notification
         << QStringLiteral("vosken-rarar")  // app_icon
         << title << body
         << QStringList()                    // actions
         << hints
         << int(-1);                         // expire_timeout: the server's default
    // The answer (the notification's id, or a refusal) is not needed.
    m_bus.asyncCall(call);
}

} // namespace vr
