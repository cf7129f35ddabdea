#include "ui/deepwork/AutomationPermissionBanner.h"

#include "core/Localizer.h"

namespace vr {

AutomationPermissionBanner::AutomationPermissionBanner(OpenUrl openUrl, QWidget *parent)
    : HelpPageBanner({VR_KEY("automation_permission_required"), VR_KEY("automation_permission_help"),
                      QStringLiteral("globe.badge.chevron.backward"), QString::fromLatin1(kHelpPage)},
                     std::move(openUrl), parent)
{
    setObjectName(QStringLiteral("automationPermissionBanner"));
}

ShellExtensionBanner::ShellExtensionBanner(OpenUrl openUrl, QWidget *parent)
    : HelpPageBanner({VR_KEY("gnome_extension_required"), VR_KEY("gnome_extension_help"),
                      QStringLiteral("puzzlepiece.extension"), QString::fromLatin1(kHelpPage)},
                     std::move(openUrl), parent)
{
    setObjectName(QStringLiteral("shellExtensionBanner"));
}

} // namespace vr
