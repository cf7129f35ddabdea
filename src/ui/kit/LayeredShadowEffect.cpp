#include "ui/kit/LayeredShadowEffect.h"

#include "ui/kit/Shadows.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vr {

LayeredShadowEffect::LayeredShadowEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

LayeredShadowEffect *LayeredShadowEffect::of(QWidget *widget)
{
    if (!widget)
        return nullptr;
    if (auto *existing = widget->graphicsEffect())
        return qobject_cast<LayeredShadowEffect *>(existing);
    auto *effect = new LayeredShadowEffect(widget);
    widget->setGraphicsEffect(effect);
    return effect;
}

void LayeredShadowEffect::setLayer(const QString &name, const Layer &layer)
{
    for (auto &entry : m_layers) {
        if (entry.first == name) {
            entry.second = layer;
            updateBoundingRect();
            update();
            return;
        }
    }
    m_layers.append({name, layer});
    updateBoundingRect();
    update();
}

void LayeredShadowEffect::removeLayer(const QString &name)
{
    for (qsizetype i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].first == name) {
            m_layers.removeAt(i);
            updateBoundingRect();
            update();
            return;
        }
    }
}

std::optional<LayeredShadowEffect::Layer> LayeredShadowEffect::layer(const QString &name) const
{
    for (const auto &entry : m_layers)
        if (entry.first == name)
            return entry.second;
    return std::nullopt;
}

void LayeredShadowEffect::setPresentation(const Presentation &presentation)
{
    m_presentation = presentation;
    updateBoundingRect();
    update();
}

QPointF LayeredShadowEffect::anchorIn(const QRectF &sourceRect) const
{
    return {sourceRect.left() + m_presentation.anchor.x() * sourceRect.width(),
            sourceRect.top() + m_presentation.anchor.y() * sourceRect.height()};
}

QRectF LayeredShadowEffect::presented(const QRectF &rect, const QRectF &sourceRect) const
{
    const QPointF anchor = anchorIn(sourceRect);
    const qreal s = m_presentation.scale;
    const QRectF scaled(anchor + (rect.topLeft() - anchor) * s, rect.size() * s);
    return scaled.translated(m_presentation.translation);
}

QRectF LayeredShadowEffect::boundingRectFor(const QRectF &sourceRect) const
{
    QRectF bounds = sourceRect;
    for (const auto &[name, layer] : m_layers) {
        // A shape is in the widget's own coordinates, whose origin is the source
        // rectangle's corner (the widget's place in its parent when Qt asks where
        // the effect paints there).
        const QRectF base = layer.shape ? layer.shape->boundingRect().translated(sourceRect.topLeft()) : sourceRect;
        const qreal reach = std::ceil(Shadows::extent(layer.radius)) + 1;
        bounds |= base.translated(layer.offset).adjusted(-reach, -reach, reach, reach);
    }
    // A card scaled up or moved reaches beyond its resting place; the area it leaves
    // is repainted by the change of this rectangle.
    if (!m_presentation.isIdentity())
        bounds |= presented(bounds, sourceRect);
    return bounds;
}

void LayeredShadowEffect::draw(QPainter *painter)
{
    const bool identity = m_presentation.isIdentity();
    if (m_layers.isEmpty() && identity) {
        drawSource(painter);
        return;
    }
    if (m_presentation.opacity <= 0.0)
        return;
    // Shadows of given shapes need nothing of the content. At rest, the widget then
    // paints straight onto the window, and only where it has to: through a pixmap
    // the whole widget is painted again at each repaint of any part of it, a bubble
    // or a ticking time passing over a corner of a card included.
    const bool shapesOnly = std::all_of(m_layers.cbegin(), m_layers.cend(), [](const auto &entry) {
        return entry.second.shape || entry.second.color.alpha() == 0;
    });
    if (identity && shapesOnly) {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        for (const auto &[name, layer] : m_layers) {
            if (layer.color.alpha() != 0)
                Shadows::paintShadow(*painter, *layer.shape, layer.color, layer.radius, layer.offset);
        }
        painter->restore();
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    if (source.isNull())
        return;
    const qreal dpr = source.devicePixelRatio();

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!identity) {
        const QPointF anchor = anchorIn(sourceBoundingRect(Qt::LogicalCoordinates));
        painter->setOpacity(painter->opacity() * m_presentation.opacity);
        painter->translate(anchor + m_presentation.translation);
        painter->scale(m_presentation.scale, m_presentation.scale);
        painter->translate(-anchor);
    }
    for (const auto &[name, layer] : m_layers) {
        if (layer.color.alpha() == 0)
            continue;
        if (layer.shape) {
            Shadows::paintShadow(*painter, *layer.shape, layer.color, layer.radius, layer.offset);
            continue;
        }
        // The shadow of the content: its alpha, padded by the blur's reach, blurred;
        // from the shadow cache while the content and the layer stay the same.
        const int reach = int(std::ceil(Shadows::extent(layer.radius) * dpr)) + 1;
        const QImage image = Shadows::contentShadow(source.toImage(), layer.color, layer.radius, dpr, reach);
        const QRectF target(QPointF(offset) + layer.offset - QPointF(reach / dpr, reach / dpr),
                            QSizeF(image.width() / dpr, image.height() / dpr));
        painter->drawImage(target, image);
    }
    painter->drawPixmap(offset, source);
    painter->restore();
}

} // namespace vr
