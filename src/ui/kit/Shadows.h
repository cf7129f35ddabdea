#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace vr {

// Soft shadows and glows drawn from blurred alpha masks. A shadow "radius" is the
// design's blur radius: a Gaussian of standard deviation radius / 2, reaching about
// 1.5 radius beyond the shape.
namespace Shadows {

// How far a shadow of this radius reaches beyond its shape, in logical pixels.
qreal extent(qreal radius);

// Blurs the alpha of image (ARGB32 premultiplied) in place with a Gaussian of
// standard deviation sigma pixels (three box passes each way).
void blurAlpha(QImage &image, qreal sigma);

// A blurred mask of shape (black with alpha), in device pixels, with its top-left
// in logical coordinates; cached by shape, radius and device pixel ratio.
struct Mask
{
    QImage image;
    QPointF topLeft;
};
Mask shapeMask(const QPainterPath &shape, qreal radius, qreal devicePixelRatio);

// Paints the shadow of shape: colour color (its alpha included), blurred by radius,
// moved by offset. The shape itself is not painted.
void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color,
                 qreal radius, const QPointF &offset = {});

// Colours a mask made by shapeMask() or blurAlpha().
QImage tinted(const QImage &mask, const QColor &color);

} // namespace Shadows

} // namespace vr
