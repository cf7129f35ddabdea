#pragma once

#include "platform/Workspace.h"

#include <QMetaType>
#include <QObject>
#include <QString>

namespace vr {

// The outcome of one look at a browser's front tab.
struct BrowserTabRead
{
    enum class Outcome {
        // The showing document's address (or the address field's text).
        address,
        // The browser is on the accessibility bus but shows no address.
        noAddress,
        // The browser does not expose its tree (accessibility off in it), or it is
        // on the bus but exposes no page for its window in front (a browser that
        // needs a start option to expose its pages).
        notExposed,
        // The accessibility bus could not be asked at all.
        failed,
    };
    enum class Source { none, document, addressField };

    Outcome outcome = Outcome::failed;
    Source source = Source::none;
    QString address; // bounded in length
    int windowCount = 0;
    QString error; // why it failed, for the log
};

// Reading and closing a browser's front tab. Both requests answer through a
// signal on the object's thread; the answer may come before the call returns (a
// fake) or later (a backend that asks the browser off the GUI thread). No call may
// keep the caller waiting on the browser.
class BrowserTabs : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the desktop's accessibility is switched on (answer kept from start;
    // a backend that asks the bus without waiting for it says when the answer came
    // with accessibilityEnabledChanged).
    virtual bool isAccessibilityEnabled() const = 0;
    // Reads the address of the front tab of app's active window; answers with frontTabRead.
    virtual void readFrontTab(const AppIdentity &app) = 0;
    // Closes app's front tab; answers with frontTabClosed (false: the tab is still
    // there and the caller should hide the browser).
    virtual void closeFrontTab(const AppIdentity &app) = 0;

Q_SIGNALS:
    void accessibilityEnabledChanged(bool enabled);
    void frontTabRead(const vr::AppIdentity &app, const vr::BrowserTabRead &read);
    void frontTabClosed(const vr::AppIdentity &app, bool closed);
};

} // namespace vr

Q_DECLARE_METATYPE(vr::BrowserTabRead)
