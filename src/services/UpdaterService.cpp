#include "services/UpdaterService.h"

#include "platform/UpdateBackend.h"

namespace vr {

UpdaterService::UpdaterService(UpdateBackend &backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
    m_backend.start();
    // The backend may change its flag on any thread: each value is delivered here on
    // this object's (the main) thread, in order. The current value is taken at once.
    connect(&m_backend, &UpdateBackend::canCheckForUpdatesChanged, this,
            &UpdaterService::setCanCheckForUpdates, Qt::QueuedConnection);
    setCanCheckForUpdates(m_backend.canCheckForUpdates());
}

void UpdaterService::checkForUpdates()
{
    if (m_canCheckForUpdates)
        m_backend.checkForUpdates();
}

void UpdaterService::setCanCheckForUpdates(bool canCheck)
{
    if (m_canCheckForUpdates == canCheck)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged();
}

} // namespace vr
