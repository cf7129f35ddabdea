#include "platform/linux/AtspiBrowserTabs.h"

#include "core/Log.h"
#include "platform/linux/AtspiTabWorker.h"

namespace vr {

AtspiBrowserTabs::AtspiBrowserTabs(QObject *parent)
    : BrowserTabs(parent)
{
    qRegisterMetaType<vr::AppIdentity>();
    qRegisterMetaType<vr::BrowserTabRead>();
    m_worker = new AtspiTabWorker;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &AtspiTabWorker::accessibilityChecked, this, &AtspiBrowserTabs::accessibilityChecked,
            Qt::QueuedConnection);
    connect(m_worker, &AtspiTabWorker::readDone, this, &AtspiBrowserTabs::readDone, Qt::QueuedConnection);
    connect(m_worker, &AtspiTabWorker::closeDone, this, &AtspiBrowserTabs::closeDone, Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("browser-tabs"));
    m_thread.start();
    // Asked once at start, on the worker's thread: the bus may take a while to
    // answer, and the window need not wait for it.
    QMetaObject::invokeMethod(m_worker, &AtspiTabWorker::checkAccessibility, Qt::QueuedConnection);
}

void AtspiBrowserTabs::accessibilityChecked(bool enabled)
{
    m_accessibilityChecked = true;
    m_accessibilityEnabled = enabled;
    Log::line(QStringLiteral("AtspiBrowserTabs: accessibility %1")
                  .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("not enabled")));
    Q_EMIT accessibilityEnabledChanged(enabled);
}

AtspiBrowserTabs::~AtspiBrowserTabs()
{
    // A walk in progress stops at its next element.
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
}

void AtspiBrowserTabs::readFrontTab(const AppIdentity &app)
{
    if (m_readInFlight) {
        m_queuedRead = app;
        return;
    }
    dispatchRead(app);
}

void AtspiBrowserTabs::dispatchRead(const AppIdentity &app)
{
    m_readInFlight = true;
    QMetaObject::invokeMethod(m_worker, "read", Qt::QueuedConnection, Q_ARG(vr::AppIdentity, app));
}

void AtspiBrowserTabs::closeFrontTab(const AppIdentity &app)
{
    if (m_closeInFlight)
        return;
    m_closeInFlight = true;
    QMetaObject::invokeMethod(m_worker, "close", Qt::QueuedConnection, Q_ARG(vr::AppIdentity, app));
}

void AtspiBrowserTabs::readDone(const AppIdentity &app, const BrowserTabRead &read)
{
    m_readInFlight = false;
    if (m_queuedRead) {
        const AppIdentity next = *m_queuedRead;
        m_queuedRead.reset();
        dispatchRead(next);
    }
    Q_EMIT frontTabRead(app, read);
}

void AtspiBrowserTabs::closeDone(const AppIdentity &app, bool closed, const QString &how)
{
    m_closeInFlight = false;
    Log::line(closed ? QStringLiteral("AtspiBrowserTabs: front tab of %1 closed (%2)").arg(app.pid).arg(how)
                     : QStringLiteral("AtspiBrowserTabs: front tab of %1 not closed (%2)").arg(app.pid).arg(how));
    Q_EMIT frontTabClosed(app, closed);
}

} // namespace vr
