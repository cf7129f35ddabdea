#include "ui/kit/SymbolButton.h"

#include "ui/kit/IconMap.h"

#include <QPainter>

#include <cmath>

namespace vr {

namespace {
constexpr qreal kDisabledOpacity = 0.4;
}

SymbolButton::SymbolButton(const QString &symbol, qreal symbolSize, const QColor &color,
                           const QSize &frame, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(color)
    , m_frame(frame)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, not taken by a click (the click's target keeps the keyboard).
    setFocusPolicy(Qt::TabFocus);
    setProperty("focusRingRadius", 6);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(frame);
}

void SymbolButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolButton::setCircleFill(const QColor &fill)
{
    m_fill = fill;
    setCircularHitArea(m_circular || fill.isValid());
    update();
}

void SymbolButton::setCircleStroke(const QColor &color, qreal width)
{
    m_stroke = color;
    m_strokeWidth = width;
    update();
}

void SymbolButton::setCircularHitArea(bool circular)
{
    m_circular = circular;
    setProperty("focusRingRadius", circular ? -1 : 6);
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);
    const QRectF box(rect());
    const qreal side = std::min(box.width(), box.height());
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    if (m_fill.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(circle);
    }
    if (m_stroke.isValid()) {
        const qreal inset = m_strokeWidth / 2;
        p.setPen(QPen(m_stroke, m_strokeWidth));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    const QRectF icon(box.center().x() - m_symbolSize / 2, box.center().y() - m_symbolSize / 2,
                      m_symbolSize, m_symbolSize);
    if (m_rotation != 0) {
        p.translate(icon.center());
        p.rotate(m_rotation);
        p.translate(-icon.center());
    }
    IconMap::paint(p, icon, m_symbol, m_color);
}

void SymbolButton::setSymbolRotation(qreal degrees)
{
    if (degrees == m_rotation)
        return;
    m_rotation = degrees;
    update();
}

bool SymbolButton::hitButton(const QPoint &pos) const
{
    if (!m_circular)
        return rect().contains(pos);
    const QPointF c = QRectF(rect()).center();
    const qreal r = std::min(width(), height()) / 2.0;
    return std::hypot(pos.x() + 0.5 - c.x(), pos.y() + 0.5 - c.y()) <= r;
}

} // namespace vr
