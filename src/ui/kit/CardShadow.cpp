#include "ui/kit/CardShadow.h"

#include "ui/kit/CachedPainting.h"
#include "ui/kit/Shadows.h"

#include <QPainter>
#include <QPaintEvent>

#include <cmath>

namespace vr {

namespace {
constexpr auto kCardProperty = "vr_cardShadow";
} // namespace

CardShadow::CardShadow(QWidget *card, Shape shape)
    : Underlay(card)
    , m_shape(std::move(shape))
{
    setObjectName(card->objectName() + QStringLiteral("Shadow"));
    card->setProperty(kCardProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    follow();
}

CardShadow *CardShadow::of(const QWidget *card)
{
    if (!card)
        return nullptr;
    return qobject_cast<CardShadow *>(card->property(kCardProperty).value<QObject *>());
}

void CardShadow::setLayer(const QString &name, const Layer &layer)
{
    for (auto &entry : m_layers) {
        if (entry.first == name) {
            if (entry.second.color == layer.color && entry.second.radius == layer.radius
                && entry.second.offset == layer.offset)
                return;
            entry.second = layer;
            m_images.clear();
            follow();
            update();
            return;
        }
    }
    m_layers.append({name, layer});
    m_images.clear();
    follow();
    update();
}

std::optional<CardShadow::Layer> CardShadow::layer(const QString &name) const
{
    for (const auto &entry : m_layers)
        if (entry.first == name)
            return entry.second;
    return std::nullopt;
}

void CardShadow::setPresentation(const Presentation &presentation)
{
    m_presentation = presentation;
    follow();
    update();
}

int CardShadow::reach() const
{
    qreal reach = 0;
    for (const auto &[name, layer] : m_layers) {
        const qreal offset = std::max(std::abs(layer.offset.x()), std::abs(layer.offset.y()));
        reach = std::max(reach, std::ceil(Shadows::extent(layer.radius)) + 1 + std::ceil(offset));
    }
    return int(reach);
}

// The card and the shadows' reach, also where a scaled or moved card is drawn on its
// way in or out.
QRect CardShadow::areaFor(const QRect &cardGeometry) const
{
    const int r = reach();
    const QRectF card(cardGeometry);
    QRectF area = card.adjusted(-r, -r, r, r);
    if (!m_presentation.isIdentity()) {
        const QPointF anchor(card.left() + m_presentation.anchor.x() * card.width(),
                             card.top() + m_presentation.anchor.y() * card.height());
        const qreal s = m_presentation.scale;
        area |= QRectF(anchor + (area.topLeft() - anchor) * s, area.size() * s).translated(m_presentation.translation);
    }
    return area.toAlignedRect();
}

void CardShadow::paintEvent(QPaintEvent *event)
{
    QWidget *card = subject();
    if (!card || m_presentation.opacity <= 0.0)
        return;
    QPainter p(this);
    p.setClipRegion(event->region());
    // In the card's own coordinates.
    p.translate(subjectOffset());
    const QSizeF size = card->size();
    if (!m_presentation.isIdentity()) {
        const QPointF anchor(m_presentation.anchor.x() * size.width(), m_presentation.anchor.y() * size.height());
        p.setOpacity(m_presentation.opacity);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(anchor + m_presentation.translation);
        p.scale(m_presentation.scale, m_presentation.scale);
        p.translate(-anchor);
    }
    // The images of the layers, taken from the shadow cache once for each size.
    const qreal dpr = devicePixelRatioF();
    if (m_images.size() != m_layers.size() || m_imagesFor != size || m_imagesRatio != dpr) {
        m_images.clear();
        const QPainterPath shape = m_shape(size);
        for (const auto &[name, layer] : std::as_const(m_layers)) {
            if (layer.color.alpha() == 0 || shape.isEmpty()) {
                m_images.append(Shadows::Mask{});
                continue;
            }
            Shadows::Mask shadow = Shadows::shadowImage(shape, layer.color, layer.radius, dpr);
            shadow.topLeft += layer.offset;
            m_images.append(shadow);
        }
        m_imagesFor = size;
        m_imagesRatio = dpr;
        mergeImages(dpr);
    }
    // In bands: a shadow is as tall as its card and more, which the raster engine
    // would hand to its worker threads at every repaint beneath a breathing glow.
    if (!m_merged.image.isNull()) {
        drawInBands(p, QRectF(m_merged.topLeft, QSizeF(m_merged.image.size()) / dpr), m_merged.image,
                    m_merged.image.rect());
        return;
    }
    for (const Shadows::Mask &shadow : std::as_const(m_images)) {
        if (shadow.image.isNull())
            continue;
        drawInBands(p, QRectF(shadow.topLeft, QSizeF(shadow.image.size()) / dpr), shadow.image, shadow.image.rect());
    }
}

// Several layers become one image, so that a repaint beneath something animating
// over the card (its ring's glow, many times a second) blends one image, not one per
// layer. Layers whose images lie on whole device pixels only: drawn into the merged
// image, they land where they would land on the screen.
void CardShadow::mergeImages(qreal dpr)
{
    m_merged = Shadows::Mask{};
    QRectF bounds;
    int count = 0;
    for (const Shadows::Mask &shadow : std::as_const(m_images)) {
        if (shadow.image.isNull())
            continue;
        const QPointF at = shadow.topLeft * dpr;
        if (at != QPointF(std::round(at.x()), std::round(at.y())))
            return;
        bounds |= QRectF(shadow.topLeft, QSizeF(shadow.image.size()) / dpr);
        ++count;
    }
    if (count < 2)
        return;
    QImage merged(QSize(int(std::lround(bounds.width() * dpr)), int(std::lround(bounds.height() * dpr))),
                  QImage::Format_ARGB32_Premultiplied);
    merged.setDevicePixelRatio(dpr);
    merged.fill(Qt::transparent);
    QPainter painter(&merged);
    for (const Shadows::Mask &shadow : std::as_const(m_images)) {
        if (!shadow.image.isNull())
            painter.drawImage(QRectF(shadow.topLeft - bounds.topLeft(), QSizeF(shadow.image.size()) / dpr),
                              shadow.image);
    }
    painter.end();
    m_merged = Shadows::Mask{merged, bounds.topLeft()};
}

} // namespace vr
