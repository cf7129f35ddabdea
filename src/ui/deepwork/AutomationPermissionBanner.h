#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <QUrl>

#include <functional>

namespace vr {

// Says that a browser does not let its sites be read (so they can neither be
// counted nor closed) and opens our help page on making the browsers readable
// through the accessibility bus: accessibility for Firefox, the renderer option for
// the Chromium family, and how to make either permanent.
class AutomationPermissionBanner final : public DeepWorkButton
{
    Q_OBJECT
public:
    using OpenUrl = std::function<bool(const QUrl &)>;

    static constexpr const char *kHelpPage = "BrowserAccessibility.html";

    // openUrl: how the page is opened (the desktop's default when none).
    explicit AutomationPermissionBanner(OpenUrl openUrl = {}, QWidget *parent = nullptr);

    // The help page in the interface language, else the French one.
    static QUrl helpPageUrl();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    OpenUrl m_openUrl;
};

} // namespace vr
