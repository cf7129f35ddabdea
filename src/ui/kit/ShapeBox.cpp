#include "ui/kit/ShapeBox.h"

#include "ui/kit/Shapes.h"

#include <QPainter>

namespace vr {

ShapeBox::ShapeBox(qreal radius, const QColor &fill, const QColor &stroke, qreal strokeWidth, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_stroke(stroke)
    , m_strokeWidth(strokeWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void ShapeBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_stroke.isValid() ? m_strokeWidth / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = m_radius < 0 ? Shapes::capsule(box) : Shapes::continuousRoundedRect(box, m_radius);
    p.fillPath(path, m_fill);
    if (m_stroke.isValid() && m_stroke.alpha() > 0) {
        p.setPen(QPen(m_stroke, m_strokeWidth));
        p.drawPath(path);
    }
}

} // namespace vr
