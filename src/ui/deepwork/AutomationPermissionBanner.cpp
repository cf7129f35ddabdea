#include "ui/deepwork/AutomationPermissionBanner.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kPadH = 8;
constexpr qreal kPadV = 4;
constexpr qreal kSpacing = 6;
constexpr qreal kGlobe = 10;
constexpr qreal kArrow = 9;

QFont textFont()
{
    return appFont(10, QFont::DemiBold, FontDesign::rounded);
}

} // namespace

AutomationPermissionBanner::AutomationPermissionBanner(OpenUrl openUrl, QWidget *parent)
    : DeepWorkButton(parent)
    , m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
    setObjectName(QStringLiteral("automationPermissionBanner"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("focusRingRadius", -1);
    // Nothing is said when the page does not open: the banner stays, as before.
    connect(this, &QAbstractButton::clicked, this, [this] { m_openUrl(helpPageUrl()); });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AutomationPermissionBanner::retranslate);
    retranslate();
}

QUrl AutomationPermissionBanner::helpPageUrl()
{
    Localizer &l = Localizer::instance();
    const QString page = QString::fromLatin1(kHelpPage);
    const QString own = l.appBundlePath() + QLatin1Char('/') + page;
    if (QFileInfo::exists(own))
        return QUrl::fromLocalFile(own);
    return QUrl::fromLocalFile(l.moduleBundlePath() + QStringLiteral("/fr.lproj/") + page);
}

void AutomationPermissionBanner::retranslate()
{
    setText(localized(QStringLiteral("automation_permission_required")));
    setToolTip(localized(QStringLiteral("automation_permission_help")));
    updateGeometry();
    update();
}

QSize AutomationPermissionBanner::sizeHint() const
{
    const QFontMetricsF fm(textFont());
    const qreal w = kPadH + kGlobe + kSpacing + fm.horizontalAdvance(text()) + kSpacing + kArrow + kPadH;
    return {int(std::ceil(w)), int(std::ceil(std::max(fm.height(), kGlobe) + 2 * kPadV))};
}

QPainterPath AutomationPermissionBanner::outline() const
{
    return Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void AutomationPermissionBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QColor warning = Palette::warning();
    const QPainterPath capsule = Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5));
    p.fillPath(capsule, withAlpha(warning, isHovered() ? 0.16 : 0.1));
    p.setPen(QPen(withAlpha(warning, 0.3), 1));
    p.drawPath(capsule);

    const qreal cy = box.center().y();
    qreal x = kPadH;
    IconMap::paint(p, QRectF(x, cy - kGlobe / 2, kGlobe, kGlobe), QStringLiteral("globe.badge.chevron.backward"),
                   warning);
    x += kGlobe + kSpacing;
    const QFontMetricsF fm(textFont());
    const qreal textWidth = fm.horizontalAdvance(text());
    p.setFont(textFont());
    p.setPen(warning);
    p.drawText(QRectF(x, 0, textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text());
    x += textWidth + kSpacing;
    IconMap::paint(p, QRectF(x, cy - kArrow / 2, kArrow, kArrow), QStringLiteral("arrow.up.right"),
                   withAlpha(warning, 0.7));
    paintFocusRing(p);
}

} // namespace vr
