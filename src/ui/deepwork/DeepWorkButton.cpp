#include "ui/deepwork/DeepWorkButton.h"

#include "core/Palette.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/Motion.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace vr {

DeepWorkButton::DeepWorkButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QPainterPath DeepWorkButton::outline() const
{
    // Inside the control by half the ring's width: a ring drawn on its very edge
    // was half cut off, wholly where the control meets a sheet's edge (a row of
    // the task picker's lists).
    return Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8);
}

void DeepWorkButton::paintFocusRing(QPainter &painter) const
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(Palette::brandLight(), 0.9), 2));
    painter.drawPath(outline());
    painter.restore();
}

void DeepWorkButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (isEnabled())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DeepWorkButton::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void DeepWorkButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void DeepWorkButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void DeepWorkButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void DeepWorkButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // A button that goes away under the pointer gets no leave event.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setHovered(false);
}

void DeepWorkButton::setHoverSpring(const Spring &spring)
{
    delete m_hoverSpring;
    m_hoverSpring = new SpringAnimation(spring, this);
    connect(m_hoverSpring, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverAmount = v.toReal();
        hoverChanged();
    });
}

void DeepWorkButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    const qreal target = hovered ? 1.0 : 0.0;
    if (m_hoverSpring) {
        m_hoverSpring->springTo(m_hoverAmount, target);
        return;
    }
    const int ms = Motion::duration(m_hoverFadeMs);
    if (ms <= 0) {
        if (m_fade)
            m_fade->stop();
        m_hoverAmount = target;
        hoverChanged();
        return;
    }
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_hoverAmount = v.toReal();
            hoverChanged();
        });
    }
    m_fade->stop();
    m_fade->setStartValue(m_hoverAmount);
    m_fade->setEndValue(target);
    Motion::start(m_fade, m_hoverFadeMs, Motion::easeInOut());
}

} // namespace vr
