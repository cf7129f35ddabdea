#include "ui/kit/GlassMorphism.h"

#include "core/Palette.h"
#include "ui/kit/Shapes.h"

#include <QPainter>

namespace vr {

void GlassMorphism::paint(QPainter &painter, const QRectF &rect) const
{
    if (rect.isEmpty())
        return;
    const QPainterPath shape = Shapes::continuousRoundedRect(rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);

    QColor elevated = Palette::bgElevated();
    elevated.setAlphaF(0.7f);
    painter.fillPath(shape, elevated);

    // The frosted layer: without a blur of what lies behind, a faint cool veil that
    // lifts the card off the background the way the thin material does.
    painter.setOpacity(0.4);
    QLinearGradient veil(rect.topLeft(), rect.bottomLeft());
    veil.setColorAt(0, QColor(120, 118, 160, 46));
    veil.setColorAt(1, QColor(70, 68, 100, 30));
    painter.fillPath(shape, veil);
    painter.setOpacity(1.0);

    if (borderColor.alpha() > 0) {
        // A 1-pixel line centred on the outline; its outer half falls under the clip.
        painter.setPen(QPen(borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
}

GlassCard::GlassCard(qreal cornerRadius, const QColor &borderColor, QWidget *parent)
    : QWidget(parent)
    , m_glass{cornerRadius, borderColor}
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassCard::setGlass(const GlassMorphism &glass)
{
    m_glass = glass;
    update();
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_glass.paint(p, QRectF(rect()));
}

} // namespace vr
