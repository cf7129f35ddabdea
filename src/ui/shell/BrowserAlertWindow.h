#pragma once

#include "services/BrowserAlertModel.h"

#include <QPointer>

namespace vr {

class BrowserAlertOverlay;

// The alert's window: frameless, above every other window and on every desktop
// (left to itself by the window manager), over the whole primary screen, letting
// every click through and never taking the focus. It is masked to what the overlay
// draws, so that without a compositor the rest of the screen stays visible.
class BrowserAlertWindow final : public BrowserAlertPresenter
{
public:
    BrowserAlertWindow() = default;
    ~BrowserAlertWindow() override;

    void present(BrowserAlertModel &model) override;
    void withdraw() override;

    // The window on screen, none when withdrawn.
    BrowserAlertOverlay *window() const { return m_window; }

private:
    QPointer<BrowserAlertOverlay> m_window;
};

} // namespace vr
