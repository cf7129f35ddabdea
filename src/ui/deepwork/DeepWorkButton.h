#pragma once

#include <QAbstractButton>
#include "ui/kit/Motion.h"

#include <QPainterPath>

class QVariantAnimation;

namespace vr {

// What every button of the deep work screen shares: it draws itself (no platform
// chrome), takes the keyboard focus with Tab and shows it with a ring around its
// outline, is pressed with Space, Return or Enter, and knows whether the pointer is
// over it (as an amount that fades in and out when a fade is set). Its accessible
// name is its text(), set in the interface language by the owner even when the
// button shows only a symbol.
class DeepWorkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DeepWorkButton(QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // 0 away, 1 hovered; in between while the fade runs.
    qreal hoverAmount() const { return m_hoverAmount; }
    // How long the hover takes to fade in and out (0: at once).
    void setHoverFadeMs(int ms) { m_hoverFadeMs = ms; }
    // The hover moves on this spring instead (it overshoots a little and settles).
    void setHoverSpring(const Spring &spring);
    // Whether it has the focus and came to it from the keyboard (its ring shows).
    bool hasKeyboardFocus() const { return hasFocus() && m_keyboardFocus; }

protected:
    // The outline the focus ring follows, in widget coordinates.
    virtual QPainterPath outline() const;
    // Draws the ring while the button has the focus from the keyboard.
    void paintFocusRing(QPainter &painter) const;
    // The hover changed (after hoverAmount() moved).
    virtual void hoverChanged() { update(); }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
    bool m_keyboardFocus = false;
    qreal m_hoverAmount = 0;
    int m_hoverFadeMs = 0;
    QVariantAnimation *m_fade = nullptr;
    SpringAnimation *m_hoverSpring = nullptr;
};

} // namespace vr
