#pragma once

#include "platform/BrowserTabs.h"

#include <QList>

#include <optional>

namespace vr::test {

// Browser tabs the test sets up. By default a read answers within the call with the
// address set; deferred mode keeps the answers until deliver(). A successful close
// shows the next address set by setAddressAfterClose().
class FakeBrowserTabs final : public BrowserTabs
{
    Q_OBJECT
public:
    using BrowserTabs::BrowserTabs;

    void setAccessibilityEnabled(bool enabled) { m_accessibilityEnabled = enabled; }
    // The front tab shows address (read from its document).
    void setAddress(const QString &address);
    // Any other answer (no address, not exposed, failed ...).
    void setRead(const BrowserTabRead &read) { m_read = read; }
    void setCloseSucceeds(bool succeeds) { m_closeSucceeds = succeeds; }
    void setAddressAfterClose(const std::optional<QString> &address) { m_afterClose = address; }
    void setDeferred(bool deferred) { m_deferred = deferred; }
    // Sends every answer held back, in order.
    void deliver();

    bool isAccessibilityEnabled() const override { return m_accessibilityEnabled; }
    void readFrontTab(const AppIdentity &app) override;
    void closeFrontTab(const AppIdentity &app) override;

    int reads() const { return m_reads; }
    int closes() const { return m_closes; }
    int pendingAnswers() const { return int(m_pending.size()); }

private:
    bool m_accessibilityEnabled = true;
    BrowserTabRead m_read;
    bool m_closeSucceeds = true;
    std::optional<QString> m_afterClose;
    bool m_deferred = false;
    int m_reads = 0;
    int m_closes = 0;
    QList<std::pair<AppIdentity, BrowserTabRead>> m_pending;
};

} // namespace vr::test
