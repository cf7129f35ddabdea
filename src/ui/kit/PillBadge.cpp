#include "ui/kit/PillBadge.h"

#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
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
    // A screen reader reads it as the text it shows.
    AccessibleControl::setRole(this, QAccessible::StaticText);
    AccessibleControl::setName(this, text);
}

void PillBadge::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    AccessibleControl::setName(this, text);
    updateGeometry();
    update();
}

void PillBadge::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QSizeF PillBadge::sizeFor(const QString &text)
{
    const QFontMetricsF fm(badgeFont());
    return {ElidedText::width(text, badgeFont()) + 16, fm.height() + 6};
}

QSize PillBadge::sizeHint() const
{
    const QSizeF size = sizeFor(m_text);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void PillBadge::paint(QPainter &p, const QRectF &box, const QString &text, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(float(color.alphaF() * 0.15));
    p.fillPath(Shapes::capsule(box), fill);
    QColor stroke = color;
    stroke.setAlphaF(float(color.alphaF() * 0.3));
    p.setPen(QPen(stroke, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    p.setFont(badgeFont());
    p.setPen(color);
    // A badge squeezed below its own width ends its text with an ellipsis.
    const QString shown = ElidedText::line(text, badgeFont(), box.width() - 16);
    p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine, shown);
    p.restore();
}

void PillBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_text, m_color);
}

} // namespace vr
