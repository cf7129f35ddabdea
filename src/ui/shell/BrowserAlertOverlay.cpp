#include "ui/shell/BrowserAlertOverlay.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/BrowserAlertModel.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kPadding = 40;
constexpr qreal kSpacing = 20;
constexpr qreal kTextSpacing = 8;
constexpr qreal kCircle = 80;
constexpr qreal kPillHPadding = 14;
constexpr qreal kPillVPadding = 6;
constexpr qreal kMaxPillTextWidth = 520;

QFont titleFont() { return appFont(22, QFont::Bold, FontDesign::rounded); }
QFont domainFont() { return appFont(13, QFont::DemiBold, FontDesign::monospaced); }
QFont hintFont() { return appFont(13, QFont::Medium, FontDesign::rounded); }

} // namespace

BrowserAlertOverlay::BrowserAlertOverlay(BrowserAlertModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(&model)
{
    setObjectName(QStringLiteral("browserAlertOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&model, &BrowserAlertModel::domainChanged, this, [this] {
        Q_EMIT layoutChanged();
        update();
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        Q_EMIT layoutChanged();
        update();
    });

    m_entranceAnimation = new SpringAnimation(Spring{0.45, 0.7}, this);
    connect(m_entranceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_entrance = v.toReal();
        update(cardRect().adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin).toAlignedRect());
    });
    m_pulseAnimation = new QVariantAnimation(this);
    m_pulseAnimation->setStartValue(0.0);
    m_pulseAnimation->setEndValue(1.0);
    m_pulseAnimation->setDuration(1200);
    m_pulseAnimation->setEasingCurve(QEasingCurve::OutQuad);
    m_pulseAnimation->setLoopCount(-1);
    connect(m_pulseAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_pulse = v.toReal();
        const QRectF card = cardRect();
        update(QRectF(card.center().x() - kCircle, card.top(), 2 * kCircle, kPadding + 2 * kCircle).toAlignedRect());
    });
}

QImage BrowserAlertOverlay::shieldImage(const QSize &size, qreal devicePixelRatio)
{
    const QPixmap symbol =
        IconMap::pixmap(QStringLiteral("exclamationmark.shield.fill"), size, Qt::black, devicePixelRatio);
    if (symbol.isNull())
        return {};
    QImage image = symbol.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // The symbol's shape keeps its coverage; its colour becomes the gradient.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient fill(0, 0, 0, image.height());
    fill.setColorAt(0, Palette::error());
    fill.setColorAt(1, withAlpha(Palette::error(), 0.7));
    p.fillRect(image.rect(), fill);
    p.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QString BrowserAlertOverlay::domainText() const
{
    return m_model ? m_model->domain() : QString();
}

QString BrowserAlertOverlay::shownDomain() const
{
    const QString plain = domainText().simplified();
    return QFontMetricsF(domainFont()).elidedText(plain, Qt::ElideMiddle, kMaxPillTextWidth);
}

QSizeF BrowserAlertOverlay::cardSize() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF domain(domainFont());
    const QFontMetricsF hint(hintFont());
    const QString titleText = localized("alert_non_legitimate_site");
    const QString hintText = localized("alert_stay_focused");
    const qreal pillWidth = domain.horizontalAdvance(shownDomain()) + 2 * kPillHPadding;
    const qreal pillHeight = domain.height() + 2 * kPillVPadding;
    const qreal contentWidth = std::max({kCircle, title.horizontalAdvance(titleText), pillWidth,
                                         hint.horizontalAdvance(hintText)});
    const qreal contentHeight = kCircle + kSpacing + title.height() + kTextSpacing + pillHeight + kTextSpacing
                                + hint.height();
    return {contentWidth + 2 * kPadding, contentHeight + 2 * kPadding};
}

QRectF BrowserAlertOverlay::cardRect() const
{
    const QSizeF size = cardSize();
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QRegion BrowserAlertOverlay::paintedRegion() const
{
    const QRect all = rect();
    QRegion region(all);
    region -= QRegion(all.adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth));
    region += cardRect().adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin).toAlignedRect();
    return region;
}

void BrowserAlertOverlay::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_entranceAnimation->springTo(0.0, 1.0);
    if (Motion::instant()) {
        m_entrance = 1.0;
    } else {
        m_pulseAnimation->start();
    }
    update();
}

void BrowserAlertOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    appear();
}

void BrowserAlertOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT layoutChanged();
}

void BrowserAlertOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor error = Palette::error();

    // The border of the whole screen.
    if (m_appeared) {
        p.save();
        p.setOpacity(0.9);
        QLinearGradient border(rect().topLeft(), rect().bottomRight());
        border.setColorAt(0, error);
        border.setColorAt(1, withAlpha(error, 0.6));
        QPen pen(QBrush(border), kBorderWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const qreal half = kBorderWidth / 2.0;
        p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
        p.restore();
    }

    // The card, growing in from 0.85 while it fades in.
    const QRectF card = cardRect();
    const qreal scale = 0.85 + 0.15 * m_entrance;
    p.save();
    p.setOpacity(std::clamp(m_entrance, 0.0, 1.0));
    p.translate(card.center());
    p.scale(scale, scale);
    p.translate(-card.center());

    const QPainterPath shape = Shapes::continuousRoundedRect(card, 24);
    Shadows::paintShadow(p, shape, withAlpha(error, 0.2), 40, QPointF(0, 10));
    GlassMorphism glass;
    glass.cornerRadius = 24;
    glass.borderColor = withAlpha(error, 0.3);
    glass.paint(p, card);

    qreal y = card.top() + kPadding;
    const qreal cx = card.center().x();
    // Pulsing halo and the shield.
    const qreal haloScale = 1.0 + 0.3 * m_pulse;
    const qreal haloOpacity = 0.6 * (1.0 - m_pulse);
    p.save();
    p.setOpacity(p.opacity() * haloOpacity);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(error, 0.15));
    const qreal r = kCircle / 2 * haloScale;
    p.drawEllipse(QPointF(cx, y + kCircle / 2), r, r);
    p.restore();
    {
        // Rendered at the painter's scale so the shield stays sharp while the card grows.
        const qreal scaleFactor = std::sqrt(std::abs(p.transform().determinant()));
        const qreal ratio = devicePixelRatioF() * (scaleFactor > 0 ? scaleFactor : 1.0);
        const QImage shield = shieldImage(QSize(40, 40), ratio);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(cx - 20, y + kCircle / 2 - 20, 40, 40), shield);
        p.restore();
    }
    y += kCircle + kSpacing;

    const QRectF inner(card.left() + kPadding, 0, card.width() - 2 * kPadding, 0);
    const QFontMetricsF titleMetrics(titleFont());
    p.setFont(titleFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(inner.left(), y, inner.width(), titleMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               localized("alert_non_legitimate_site"));
    y += titleMetrics.height() + kTextSpacing;

    // The domain pill, plain text only.
    const QFontMetricsF domainMetrics(domainFont());
    const QString domain = shownDomain();
    const qreal pillWidth = domainMetrics.horizontalAdvance(domain) + 2 * kPillHPadding;
    const QRectF pill(cx - pillWidth / 2, y, pillWidth, domainMetrics.height() + 2 * kPillVPadding);
    const QPainterPath pillShape = Shapes::capsule(pill);
    p.fillPath(pillShape, withAlpha(error, 0.1));
    p.setPen(QPen(withAlpha(error, 0.25), 1));
    p.drawPath(pillShape);
    p.setFont(domainFont());
    p.setPen(withAlpha(error, 0.9));
    p.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, domain);
    y += pill.height() + kTextSpacing;

    const QFontMetricsF hintMetrics(hintFont());
    p.setFont(hintFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(inner.left(), y, inner.width(), hintMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               localized("alert_stay_focused"));
    p.restore();
}

} // namespace vr
