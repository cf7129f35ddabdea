#include "ui/deepwork/HelpPageBanner.h"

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
constexpr qreal kSymbol = 10;
constexpr qreal kArrow = 9;

QFont textFont()
{
    return appFont(10, QFont::DemiBold, FontDesign::rounded);
}

} // namespace

HelpPageBanner::HelpPageBanner(const Content &content, OpenUrl openUrl, QWidget *parent)
    : DeepWorkButton(parent)
    , m_content(content)
    , m_openUrl(openUrl ? std::move(openUrl) : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setProperty("focusRingRadius", -1);
    // Nothing is said when the page does not open: the banner stays, as before.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_openUrl(helpPageUrl(m_content.helpPage)); });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &HelpPageBanner::retranslate);
    retranslate();
}

QUrl HelpPageBanner::helpPageUrl(const QString &page)
{
    Localizer &l = Localizer::instance();
    const QString own = l.appBundlePath() + QLatin1Char('/') + page;
    if (QFileInfo::exists(own))
        return QUrl::fromLocalFile(own);
    return QUrl::fromLocalFile(l.moduleBundlePath() + QStringLiteral("/fr.lproj/") + page);
}

void HelpPageBanner::retranslate()
{
    setText(localized(m_content.textKey));
    setToolTip(localized(m_content.toolTipKey));
    updateGeometry();
    update();
}

QSize HelpPageBanner::sizeHint() const
{
    const QFontMetricsF fm(textFont());
    const qreal w = kPadH + kSymbol + kSpacing + fm.horizontalAdvance(text()) + kSpacing + kArrow + kPadH;
    return {int(std::ceil(w)), int(std::ceil(std::max(fm.height(), kSymbol) + 2 * kPadV))};
}

QPainterPath HelpPageBanner::outline() const
{
    return Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void HelpPageBanner::paintEvent(QPaintEvent *)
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
    IconMap::paint(p, QRectF(x, cy - kSymbol / 2, kSymbol, kSymbol), m_content.symbol, warning);
    x += kSymbol + kSpacing;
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
