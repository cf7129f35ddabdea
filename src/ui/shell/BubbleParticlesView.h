#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QTimer;

namespace vr {

class ScreenPresence;

// Twenty small blue bubbles rising from the bottom edge at 50 px a second and
// swaying sideways. Redrawn 30 times a second while they can be seen (some opacity,
// the window shown, not minimised and not covered), and not at all otherwise; each
// frame repaints only where bubbles were and where they are now. It never takes the
// pointer.
class BubbleParticlesView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBubbleCount = 20;
    // Faint dots of a few pixels: 30 frames a second move as smoothly to the eye as
    // 60, and each frame repaints everything beneath them where they pass.
    static constexpr int kFrameIntervalMs = 33;

    // Seconds since 1 January 1970, with a fraction.
    using TimeSource = std::function<double()>;

    explicit BubbleParticlesView(QWidget *parent = nullptr);

    // Where the bubbles of a canvas of this size are at time t (seconds since the
    // epoch): one circle bounding rectangle per bubble, or none when the canvas is
    // less than one pixel high.
    static QList<QRectF> bubbleRects(const QSizeF &size, double t);
    // The system blue at 30 %.
    static QColor bubbleColor();

    // The opacity the whole layer is drawn with.
    qreal layerOpacity() const { return m_layerOpacity; }
    void setLayerOpacity(qreal opacity);

    void setTimeSource(TimeSource source);
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void followPresence();
    void advanceFrame();
    double now() const;

    QTimer *m_frameTimer = nullptr;
    ScreenPresence *m_presence = nullptr;
    TimeSource m_timeSource;
    qreal m_layerOpacity = 1.0;
    double m_frameTime = 0.0;
    QList<QRectF> m_lastRects;
};

} // namespace vr
