#include "ui/shell/OverlayButton.h"

#include "core/Palette.h"
#include "ui/kit/IconMap.h"

#include <QPainter>

#include <cmath>

namespace vr {

OverlayButton::OverlayButton(const QString &symbol, qreal symbolSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(Palette::textPrimary())
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setProperty("focusRingRadius", -1);
}

void OverlayButton::setSymbol(const QString &symbol)
{
    if (m_symbol == symbol)
        return;
    m_symbol = symbol;
    update();
}

void OverlayButton::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void OverlayButton::setBrandGradient(bool gradient)
{
    m_gradient = gradient;
    update();
}

QSize OverlayButton::sizeHint() const
{
    const int side = int(std::ceil(m_symbolSize * 1.2));
    return {side, side};
}

void OverlayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown())
        painter.setOpacity(0.7);
    const qreal side = m_symbolSize;
    const QRectF target(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
    if (!m_gradient) {
        IconMap::paint(painter, target, m_symbol, m_color);
        return;
    }
    // The symbol as a mask, filled with the brand gradient; made once per symbol.
    const QSize size(int(std::ceil(side)), int(std::ceil(side)));
    m_filled.paint(painter, target.topLeft(), size, m_symbol, [this, side](QPainter &mask) {
        mask.setRenderHint(QPainter::Antialiasing);
        IconMap::paint(mask, QRectF(0, 0, side, side), m_symbol, Qt::white);
        mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mask.fillRect(QRectF(0, 0, side, side), Palette::brandGradient(QRectF(0, 0, side, side)));
    });
}

} // namespace vr
