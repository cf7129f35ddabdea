#pragma once

#include <QPainterPath>
#include <QRectF>

namespace vr {

// Outlines the design draws with. "Continuous" corners start their curve earlier
// than a circular arc and blend into the straight edge, the soft squircle look of
// the design's cards and buttons.
namespace Shapes {

QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);
// A capsule: the ends are half circles of half the shorter side.
QPainterPath capsule(const QRectF &rect);

} // namespace Shapes

} // namespace vr
