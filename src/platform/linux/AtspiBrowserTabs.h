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
// A read finds the browser's accessible application by pid, the frame of its
// window in front (by that window's title and place on the display, since a
// browser may leave another frame marked active; no frame bearing the title means
// the browser has not put that window on the bus yet) and the showing web
// document, and gives the document's address (DocURL in Firefox, URI in Chromium),
// else the text of an address field; a frame without any document is a browser
// that does not expose its pages. The document found is kept, and the tree is
// walked again when the window, its title or its tab changes (a document that left
// the window's tree, or no longer shows) or when the kept frame no longer bears
// the title of the window in front. A close never closes a window's last tab
// (the window, and perhaps the browser, would go with it): it presses the close
// button of the selected tab, else types Ctrl+W through XTest when the browser's
// window is still the active one (otherwise the keys would reach another program).
class AtspiBrowserTabs final : public BrowserTabs
{
    Q_OBJECT
public:
    explicit AtspiBrowserTabs(QObject *parent = nullptr);
    ~AtspiBrowserTabs() override;

    // Until the bus has answered, accessibility counts as on (no warning before any
    // reason for one); accessibilityEnabledChanged brings the answer.
    bool isAccessibilityEnabled() const override { return m_accessibilityEnabled; }
    bool isAccessibilityChecked() const { return m_accessibilityChecked; }
    void readFrontTab(const AppIdentity &app) override;
    void closeFrontTab(const AppIdentity &app) override;

private:
    void accessibilityChecked(bool enabled);
    void dispatchRead(const AppIdentity &app);
    void readDone(const AppIdentity &app, const BrowserTabRead &read);
    void closeDone(const AppIdentity &app, bool closed, const QString &how);

    QThread m_thread;
    AtspiTabWorker *m_worker = nullptr;
    bool m_accessibilityEnabled = true;
    bool m_accessibilityChecked = false;
    bool m_readInFlight = false;
    std::optional<AppIdentity> m_queuedRead;
    bool m_closeInFlight = false;
};

} // namespace vr
