#pragma once

#include "ui/kit/DirectFrames.h"
#include "ui/shell/XRenderLayer.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRegion>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;
class QTimer;

namespace vr {

class ScreenPresence;

// Twenty small blue bubbles rising from the bottom edge at 50 px a second and
// swaying sideways. Redrawn 30 times a second while they can be seen (some opacity,
// the window shown, not minimised and not covered), and not at all otherwise; each
// frame repaints only where bubbles were and where they are now. It never takes the
// pointer.
//
// The bubbles float over the whole window, so a frame repainted the usual way would
// paint again every widget a bubble passes over, thirty times a second. Instead each
// repaint keeps a copy of the picture beneath the bubbles as it leaves it, and a frame
// puts back from that copy where the bubbles were, draws them where they are now and
// sends just that to the screen, straight through the window's backing store. A
// widget beneath that changes repaints as usual, and that repaint takes its part of
// the copy again; whatever the copy does not hold yet is repainted the usual way.
//
// On an X11 window with the RENDER extension, at a whole scale, the X server draws
// the frames instead (XRenderLayer): it keeps a copy of what each repaint painted
// beneath the bubbles, and each frame is a few requests that put that copy back where
// the bubbles were and composite a small picture of each where it is now. Where the
// window shows again what was hidden (uncovered, restored, back on the screen), the
// picture Qt puts there holds the bubbles where Qt last drew them: that part is
// repainted.
class BubbleParticlesView final : public QWidget, public WindowOverlay
{
    Q_OBJECT
public:
    static constexpr int kBubbleCount = 20;
    // Faint dots of a few pixels: 30 frames a second move as smoothly to the eye as
    // 60, and each frame repaints everything beneath them where they pass.
    static constexpr int kFrameIntervalMs = 33;
    // How far from the beat a frame may wake and still count as on it.
    static constexpr int kBeatSlackMs = 2;

    // Seconds since 1 January 1970, with a fraction.
    using TimeSource = std::function<double()>;

    explicit BubbleParticlesView(QWidget *parent = nullptr);
    ~BubbleParticlesView() override;

    // Where the bubbles of a canvas of this size are at time t (seconds since the
    // epoch): one circle bounding rectangle per bubble, or none when the canvas is
    // less than one pixel high.
    static QList<QRectF> bubbleRects(const QSizeF &size, double t);
    // Where a frame that moves the bubbles from before to after repaints, within an
    // area: around each bubble's old and new place, covering every pixel either drew.
    static QRegion frameRegion(const QList<QRectF> &before, const QList<QRectF> &after, const QRect &within);
    // The system blue at 30 %.
    static QColor bubbleColor();
    // A bubble of this size drawn on a picture of its own, its top-left corner
    // within the picture's first pixel at within / kSpriteSteps of a device pixel.
    static constexpr int kSpriteSteps = 4;
    static QImage bubbleSprite(const QSizeF &size, const QPoint &within, qreal dpr);

    // The opacity the whole layer is drawn with.
    qreal layerOpacity() const { return m_layerOpacity; }
    void setLayerOpacity(qreal opacity);

    void setTimeSource(TimeSource source);
    bool isAnimating() const;

    // How many frames went to the screen from the copy beneath, and how many were
    // repainted the usual way.
    int directFrames() const { return m_directFrames; }
    int repaintedFrames() const { return m_repaintedFrames; }
    // How many frames the X server drew.
    int serverFrames() const { return m_serverFrames; }
    // Whether the X server may draw the bubbles where it can (by default it may).
    void setServerDrawing(bool allowed);
    // Whether a copy of the picture beneath is held (only while frames come).
    bool keepsPictureBeneath() const { return !m_beneath.pixels.isNull(); }

    void redrawOver(QImage &picture, const QRegion &region) override;
    bool drawsOnServer() const override;
    void showFromServer(uint32_t pixmap, const QPoint &origin, const QRegion &region) override;
    void exposed(const QRegion &region) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    bool paintFrameDirectly(const QRegion &dirty);
    void blendBubbles(QImage &picture, const QPoint &origin, int ratio, const QRect &clip) const;
    void paintBubbles(QPainter &painter, const QList<QRectF> &rects) const;
    const QImage &sprite(const QRectF &rect, qreal dpr, QPoint &at) const;
    void followPresence();
    void startServerDrawing();
    QList<XRenderLayer::Placement> placements() const;
    void takeFromWindow(const QImage &picture, const QRegion &region);
    void scheduleFrame();
    void advanceFrame();
    double now() const;

    QTimer *m_frameTimer = nullptr;
    ScreenPresence *m_presence = nullptr;
    TimeSource m_timeSource;
    qreal m_layerOpacity = 1.0;
    double m_frameTime = 0.0;
    QList<QRectF> m_lastRects;
    // The picture beneath the bubbles (device pixels, this widget's area), where it
    // is known (this widget's coordinates), and where in the window it was taken.
    WindowCopy m_beneath;
    // The bubbles' pictures, by size and place within a pixel (a few hundred bytes
    // each, at most kSpriteSteps squared of each of the twenty sizes), while shown.
    mutable QHash<quint64, QImage> m_sprites;
    mutable qreal m_spriteRatio = 0.0;
    int m_directFrames = 0;
    int m_repaintedFrames = 0;
    // The X server's layer while frames come.
    std::unique_ptr<XRenderLayer> m_server;
    bool m_serverAllowed = true;
    int m_serverFrames = 0;
    // The X server drew bubbles since the widget was last painted whole: the screen
    // shows them where Qt's picture of the window does not.
    bool m_serverAhead = false;
};

} // namespace vr
