#pragma once

#include "ui/kit/CachedPainting.h"

#include <QColor>
#include <QEasingCurve>
#include <QPointer>
#include <QRadialGradient>
#include <QWidget>

class QVariantAnimation;

namespace vr {

class BubbleParticlesView;
class ImmersionService;

// The main window's deep-dive look while a work phase runs: a dark blue tint that
// deepens towards the edges and rising bubbles, following the immersion state with
// its transitions (fading in over 2 s, out over 1 s). It covers its parent, lets
// every click and hover through to the content beneath, and is hidden (drawing and
// animating nothing) while not submerged.
class ImmersionOverlayView final : public QWidget
{
    Q_OBJECT
public:
    explicit ImmersionOverlayView(ImmersionService &immersion, QWidget *parent = nullptr);

    // The tint at depth d for a view of this size: clear inside 200 px of the
    // centre, through (0, 0.1, 0.2) at 0.4 d to (0, 0.05, 0.1) at 0.8 d at 1000 px.
    static QRadialGradient tintGradient(const QRectF &rect, double depth);
    // The bubbles' layer opacity at depth d: 0.6 d.
    static qreal bubbleLayerOpacity(double depth);

    // What is drawn now (animated values): the depth, and how far the submerged
    // look has faded in (0 to 1).
    double shownDepth() const { return m_shownDepth; }
    double shownPresence() const { return m_shownPresence; }

    BubbleParticlesView *bubbles() const { return m_bubbles; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void apply(double depth, double presence);

    ImmersionService &m_immersion;
    BubbleParticlesView *m_bubbles = nullptr;
    QVariantAnimation *m_animation = nullptr;
    double m_shownDepth = 0.0;
    double m_shownPresence = 0.0;
    // The values a transition announced before the state changed.
    int m_pendingDurationMs = 0;
    QEasingCurve m_pendingCurve;
    CachedPainting m_tint;
};

} // namespace vr
