#include "platform/linux/LogindSleepMonitor.h"

#include "core/Log.h"

#include <QDBusConnection>

namespace vr {

LogindSleepMonitor::LogindSleepMonitor(QObject *parent)
    : SleepMonitor(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    const bool ok = bus.isConnected()
                    && bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                   QStringLiteral("org.freedesktop.login1.Manager"),
                                   QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    if (!ok)
        Log::line(QStringLiteral("LogindSleepMonitor: no system bus, sleep and wake are not followed"));
}

void LogindSleepMonitor::prepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT aboutToSleep();
    else
        Q_EMIT wokeUp();
}

} // namespace vr
