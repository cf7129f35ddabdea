#include "ui/kit/PillBadge.h"

#include "ui/kit/AppStyle.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {
QFont badgeFont()
{
    return appFont(11, QFont::Bold);
}
} // namespace

PillBadge::PillBadge(const QString &text, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillBadge::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSize PillBadge::sizeHint() const
{
    const QFontMetricsF fm(badgeFont());
    return {int(std::ceil(fm.horizontalAdvance(m_text) + 16)), int(std::ceil(fm.height() + 6))};
}

void PillBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QColor fill = m_color;
    fill.setAlphaF(float(m_color.alphaF() * 0.15));
    p.fillPath(Shapes::capsule(box), fill);
    QColor stroke = m_color;
    stroke.setAlphaF(float(m_color.alphaF() * 0.3));
    p.setPen(QPen(stroke, 1));
    p.drawPath(Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    p.setFont(badgeFont());
    p.setPen(m_color);
    p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace vr
