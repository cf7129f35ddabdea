#include "ui/kit/Shapes.h"

#include <algorithm>

namespace vr::Shapes {

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const qreal maxRadius = std::min(rect.width(), rect.height()) / 2.0;
    radius = std::clamp(radius, 0.0, maxRadius);
    if (radius <= 0) {
        path.addRect(rect);
        return path;
    }
    // The curve starts up to 1.28 radius away from the corner (less when the side is
    // too short for that), with its control points pulled towards the corner.
    const qreal a = std::min(radius * 1.28, maxRadius);
    const qreal c = a * 0.29; // control point distance from the corner
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo(l + a, t);
    path.lineTo(r - a, t);
    path.cubicTo(r - c, t, r, t + c, r, t + a);
    path.lineTo(r, b - a);
    path.cubicTo(r, b - c, r - c, b, r - a, b);
    path.lineTo(l + a, b);
    path.cubicTo(l + c, b, l, b - c, l, b - a);
    path.lineTo(l, t + a);
    path.cubicTo(l, t + c, l + c, t, l + a, t);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2.0;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace vr::Shapes
