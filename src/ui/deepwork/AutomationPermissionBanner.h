#pragma once

#include "ui/deepwork/HelpPageBanner.h"

namespace vr {

// Says that a browser does not let its sites be read (so they can neither be
// counted nor closed) and opens our help page on making the browsers readable
// through the accessibility bus: accessibility for Firefox, the renderer option for
// the Chromium family, and how to make either permanent.
class AutomationPermissionBanner final : public HelpPageBanner
{
    Q_OBJECT
public:
    static constexpr const char *kHelpPage = "BrowserAccessibility.html";

    explicit AutomationPermissionBanner(OpenUrl openUrl = {}, QWidget *parent = nullptr);

    static QUrl helpPageUrl() { return HelpPageBanner::helpPageUrl(QString::fromLatin1(kHelpPage)); }
};

// Says that applications are not followed on this GNOME session because our shell
// extension is not running, and opens our help page on installing and enabling it.
class ShellExtensionBanner final : public HelpPageBanner
{
    Q_OBJECT
public:
    static constexpr const char *kHelpPage = "GnomeShellExtension.html";

    explicit ShellExtensionBanner(OpenUrl openUrl = {}, QWidget *parent = nullptr);

    static QUrl helpPageUrl() { return HelpPageBanner::helpPageUrl(QString::fromLatin1(kHelpPage)); }
};

} // namespace vr
