#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace vr {

// A coloured glow around a widget's painted content. Steady: colour at 40 %, blur
// radius. Animated: it starts at 30 % and radius and, once the widget is shown,
// swings to 70 % and 1.5 x radius and back, 1.8 s each way (ease in, ease out), for
// as long as the widget lives. The glow is a layer of the widget's
// LayeredShadowEffect, so it stacks with the widget's own shadow.
class GlowEffect final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool pulsing READ pulsing NOTIFY pulsingChanged)
public:
    // Applies a glow to widget (replacing a glow it already has) and returns it; the
    // glow belongs to the widget.
    static GlowEffect *apply(QWidget *widget, const QColor &color, qreal radius,
                             bool animate = false);

    QColor color() const { return m_color; }
    qreal radius() const { return m_radius; }
    bool animate() const { return m_animate; }
    bool pulsing() const { return m_pulsing; }

    // Where the glow is now: its opacity and blur radius.
    qreal currentOpacity() const;
    qreal currentRadius() const;

Q_SIGNALS:
    void pulsingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GlowEffect(QWidget *widget, const QColor &color, qreal radius, bool animate);
    void startPulsing();
    void applyLayer();

    QPointer<QWidget> m_widget;
    QColor m_color;
    qreal m_radius = 0;
    bool m_animate = false;
    bool m_pulsing = false;
    qreal m_phase = 0; // 0 at rest, 1 at the bright end of the swing
    QVariantAnimation *m_animation = nullptr;
};

} // namespace vr
