#include "ui/shell/BubbleParticlesView.h"

#include "ui/kit/BreathingPulse.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/ScreenPresence.h"

#include <QBackingStore>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace vr {

BubbleParticlesView::BubbleParticlesView(QWidget *parent)
    : QWidget(parent)
    , m_frameTimer(new QTimer(this))
    , m_presence(new ScreenPresence(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Each frame is due on the beat the breathing glows keep: a glow's frame and the
    // bubbles' are woken for once.
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer, &QTimer::timeout, this, &BubbleParticlesView::advanceFrame);
    connect(m_presence, &ScreenPresence::onScreenChanged, this, &BubbleParticlesView::followPresence);
}

QList<QRectF> BubbleParticlesView::bubbleRects(const QSizeF &size, double t)
{
    QList<QRectF> rects;
    const double width = size.width();
    const double height = size.height();
    // The rise wraps by the height in whole pixels: a canvas under one pixel high
    // has nowhere to rise and shows no bubble.
    if (!(height >= 1.0) || !std::isfinite(t))
        return rects;
    const qint64 h = static_cast<qint64>(height);
    rects.reserve(kBubbleCount);
    for (int i = 0; i < kBubbleCount; ++i) {
        const double x = (std::sin(123.45 * i + 0.2 * t) * 0.8 + 0.1) * width;
        // 50 px a second over a day of seconds since 1970 is far beyond 32 bits.
        const qint64 m = static_cast<qint64>(100.0 * i + 50.0 * t);
        qint64 r = m % h;
        if (r < 0)
            r += h;
        const double y = height - static_cast<double>(r);
        const double s = std::abs(std::cos(double(i))) * 4.0 + 2.0;
        rects << QRectF(x, y, s, s);
    }
    return rects;
}

QColor BubbleParticlesView::bubbleColor()
{
    QColor blue(10, 132, 255); // the dark-appearance system blue
    blue.setAlphaF(0.3f);
    return blue;
}

void BubbleParticlesView::setLayerOpacity(qreal opacity)
{
    opacity = qBound<qreal>(0.0, opacity, 1.0);
    if (qFuzzyCompare(opacity + 1.0, m_layerOpacity + 1.0))
        return;
    m_layerOpacity = opacity;
    followPresence();
    QRegion dirty;
    for (const QRectF &rect : std::as_const(m_lastRects))
        dirty += rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    update(dirty);
}

void BubbleParticlesView::setTimeSource(TimeSource source)
{
    m_timeSource = std::move(source);
    m_frameTime = now();
    update();
}

bool BubbleParticlesView::isAnimating() const
{
    return m_frameTimer->isActive();
}

double BubbleParticlesView::now() const
{
    if (m_timeSource)
        return m_timeSource();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Frames come only while the bubbles can be seen: some opacity, the window shown,
// not minimised and not covered.
void BubbleParticlesView::followPresence()
{
    const bool run = m_presence->isOnScreen() && m_layerOpacity > 0.0;
    if (run == m_frameTimer->isActive())
        return;
    if (run) {
        m_frameTime = now();
        scheduleFrame();
        update();
    } else {
        m_frameTimer->stop();
        // Without frames to draw, the copy of the picture beneath (the size of the
        // window) only takes memory; the repaint that starts them again takes it anew.
        m_beneath = QImage();
        m_beneathKnown = QRegion();
    }
}

QRegion BubbleParticlesView::frameRegion(const QList<QRectF> &before, const QList<QRectF> &after, const QRect &within)
{
    // A bubble moves a few pixels a frame, so where it was and where it is now lie
    // side by side: one rectangle round both is barely larger than their union, and
    // twenty such rectangles make a region of a few dozen pieces rather than the
    // hundred or so that forty overlapping ones cut each other into (each piece goes
    // to the display server as a request of its own). A bubble that jumped (back to
    // the bottom, or after frames were stopped) keeps its two places apart.
    auto around = [](const QRectF &bubble) { return bubble.toAlignedRect().adjusted(-1, -1, 1, 1); };
    auto area = [](const QRect &rect) { return qint64(rect.width()) * rect.height(); };
    QRegion region;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QRect was = i < before.size() ? around(before[i]) : QRect();
        const QRect is = i < after.size() ? around(after[i]) : QRect();
        const QRect both = was | is;
        if (area(both) <= 2 * (area(was) + area(is))) {
            region += both & within;
        } else {
            region += was & within;
            region += is & within;
        }
    }
    return region;
}

void BubbleParticlesView::scheduleFrame()
{
    m_frameTimer->start(kFrameIntervalMs - BreathingPulse::msSinceBeat());
}

void BubbleParticlesView::advanceFrame()
{
    scheduleFrame();
    // Only where the bubbles were and where they are now.
    m_frameTime = now();
    const QList<QRectF> next = bubbleRects(size(), m_frameTime);
    const QRegion dirty = frameRegion(m_lastRects, next, rect());
    m_lastRects = next;
    if (dirty.isEmpty())
        return;
    if (paintFrameDirectly(dirty)) {
        ++m_directFrames;
        return;
    }
    ++m_repaintedFrames;
    update(dirty);
}

QBackingStore *BubbleParticlesView::directStore() const
{
    QWidget *top = window();
    QWindow *handle = top->windowHandle();
    if (!isVisible() || !handle || handle->surfaceType() != QSurface::RasterSurface)
        return nullptr;
    // A native widget between would have a window of its own.
    if (nativeParentWidget() != top)
        return nullptr;
    // Device pixels of the copy then fall exactly on the window's.
    const qreal dpr = devicePixelRatioF();
    if (dpr != std::floor(dpr))
        return nullptr;
    return top->backingStore();
}

// Called at the start of each repaint, when everything beneath the bubbles has been
// painted for region and the bubbles not yet: that part of the picture is kept.
void BubbleParticlesView::keepBeneath(const QRegion &region)
{
    QBackingStore *store = directStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) {
        m_beneathKnown = QRegion();
        return;
    }
    const QImage &picture = *static_cast<QImage *>(device);
    const qreal dpr = devicePixelRatioF();
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (m_beneath.size() != pixels || m_beneath.format() != picture.format() || m_beneathOffset != offset
        || m_beneath.devicePixelRatio() != dpr) {
        m_beneath = QImage(pixels, picture.format());
        m_beneath.setDevicePixelRatio(dpr);
        m_beneathOffset = offset;
        m_beneathKnown = QRegion();
    }
    const QRect within = rect();
    QPainter keep(&m_beneath);
    keep.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &r : region) {
        const QRect part = r & within;
        if (part.isEmpty())
            continue;
        const QRectF source(QPointF(part.topLeft() + offset) * dpr, QSizeF(part.size()) * dpr);
        drawInBands(keep, QRectF(part), picture, source.toAlignedRect());
        m_beneathKnown += part;
    }
}

bool BubbleParticlesView::paintFrameDirectly(const QRegion &dirty)
{
    if (!(dirty - m_beneathKnown).isEmpty())
        return false;
    QBackingStore *store = directStore();
    if (!store || m_beneathOffset != mapTo(window(), QPoint(0, 0)))
        return false;
    const QRegion inWindow = dirty.translated(m_beneathOffset);
    store->beginPaint(inWindow);
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        store->endPaint();
        m_beneathKnown = QRegion();
        return false;
    }
    {
        const qreal dpr = m_beneath.devicePixelRatio();
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect &r : dirty)
            painter.drawImage(QRectF(r.translated(m_beneathOffset)), m_beneath,
                              QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.translate(m_beneathOffset);
        // Every bubble lies within the region just put back, so only the widget's
        // own edges need a clip: a rectangle. A clip of the region itself would have
        // the painter set up room for each of its pieces on each line of its height,
        // some hundreds of kilobytes taken from the system and given back every frame.
        painter.setClipRect(rect());
        paintBubbles(painter, m_lastRects);
    }
    store->endPaint();
    store->flush(inWindow, window()->windowHandle());
    return true;
}

QImage BubbleParticlesView::bubbleSprite(const QSizeF &size, const QPoint &within, qreal dpr)
{
    const QSizeF pixels = size * dpr;
    QImage sprite(QSize(int(std::ceil(pixels.width())) + 2, int(std::ceil(pixels.height())) + 2),
                  QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    {
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(bubbleColor());
        p.drawEllipse(QRectF(QPointF(within) / kSpriteSteps, pixels));
    }
    sprite.setDevicePixelRatio(dpr);
    return sprite;
}

void BubbleParticlesView::paintBubbles(QPainter &painter, const QList<QRectF> &rects) const
{
    if (m_layerOpacity <= 0.0)
        return;
    painter.setOpacity(m_layerOpacity);
    const QTransform &transform = painter.transform();
    const bool onWholePixels = transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx())
                               && transform.dy() == std::floor(transform.dy());
    if (!onWholePixels) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bubbleColor());
        for (const QRectF &rect : rects)
            painter.drawEllipse(rect);
        return;
    }
    // Each bubble is a small picture drawn once for its size and its place within a
    // pixel (to a kSpriteSteps-th of one: its edge lies at most an eighth of a pixel
    // from where it would be drawn), then only copied: antialiasing twenty discs
    // anew at every frame cost as much as the rest of the frame but sending it.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (dpr != m_spriteRatio) {
        m_sprites.clear();
        m_spriteRatio = dpr;
    }
    for (const QRectF &rect : rects) {
        const QPointF device = rect.topLeft() * dpr;
        QPointF whole(std::floor(device.x()), std::floor(device.y()));
        QPoint within(int(std::lround((device.x() - whole.x()) * kSpriteSteps)),
                      int(std::lround((device.y() - whole.y()) * kSpriteSteps)));
        // A fraction rounded up to a whole pixel is the next pixel's start.
        if (within.x() == kSpriteSteps) {
            whole.rx() += 1;
            within.rx() = 0;
        }
        if (within.y() == kSpriteSteps) {
            whole.ry() += 1;
            within.ry() = 0;
        }
        const quint64 key = (quint64(std::lround(rect.width() * 256.0)) << 32)
                            | (quint64(std::lround(rect.height() * 256.0)) << 8)
                            | quint64(within.x() * kSpriteSteps + within.y());
        auto it = m_sprites.constFind(key);
        if (it == m_sprites.constEnd())
            it = m_sprites.insert(key, bubbleSprite(rect.size(), within, dpr));
        painter.drawImage(whole / dpr, *it);
    }
}

void BubbleParticlesView::paintEvent(QPaintEvent *event)
{
    // Only a repaint of the window itself shows what lies beneath; one into a picture
    // of the widget (a grab) does not, and leaves the window as it was.
    QPoint shift;
    const QPaintDevice *target = redirected(&shift);
    QBackingStore *store = directStore();
    const bool intoWindow = store && target == store->paintDevice();
    if (intoWindow && target && -shift == mapTo(window(), QPoint(0, 0)) && isAnimating())
        keepBeneath(event->region());
    else if (intoWindow || !target || !store)
        m_beneathKnown -= event->region();
    const QList<QRectF> rects = bubbleRects(size(), m_frameTime);
    m_lastRects = rects;
    if (m_layerOpacity <= 0.0 || rects.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    paintBubbles(painter, rects);
}

void BubbleParticlesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_beneathKnown = QRegion();
}

void BubbleParticlesView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_beneathKnown = QRegion();
}

// Hidden, the window may change beneath without a repaint reaching this widget.
void BubbleParticlesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_sprites.clear();
    m_beneathKnown = QRegion();
    m_beneath = QImage();
}

} // namespace vr

