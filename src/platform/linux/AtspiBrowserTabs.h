#pragma once

#include "platform/BrowserTabs.h"

#include <QThread>

#include <optional>

namespace vr {

class AtspiTabWorker;

// A browser's front tab through the AT-SPI accessibility tree. Every question to the
// browser is asked on a thread of its own (a busy browser never holds up the GUI
// thread); the answers are delivered on the GUI thread. One read and one close are
// in flight at most; a read asked meanwhile waits for the one in flight, a repeated
// close is dropped (the caller asks again on its next poll).
//
// A read finds the browser's accessible application by pid, its active frame and
// the showing web document, and gives the document's address (DocURL in Firefox,
// URI in Chromium), else the text of an address field. The document found is kept
// and the tree is walked again only when the window or the tab changes. A close
// presses the close button of the selected tab; when there is none, Ctrl+W is typed
// through XTest, but only when another tab stays open and the browser's window is
// still the active one (otherwise the whole window would go, or the keys would reach
// another program).
class AtspiBrowserTabs final : public BrowserTabs
{
    Q_OBJECT
public:
    explicit AtspiBrowserTabs(QObject *parent = nullptr);
    ~AtspiBrowserTabs() override;

    bool isAccessibilityEnabled() const override { return m_accessibilityEnabled; }
    void readFrontTab(const AppIdentity &app) override;
    void closeFrontTab(const AppIdentity &app) override;

private:
    void dispatchRead(const AppIdentity &app);
    void readDone(const AppIdentity &app, const BrowserTabRead &read);
    void closeDone(const AppIdentity &app, bool closed, const QString &how);

    QThread m_thread;
    AtspiTabWorker *m_worker = nullptr;
    bool m_accessibilityEnabled = false;
    bool m_readInFlight = false;
    std::optional<AppIdentity> m_queuedRead;
    bool m_closeInFlight = false;
};

} // namespace vr
