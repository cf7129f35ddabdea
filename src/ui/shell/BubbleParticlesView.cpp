#include "ui/shell/BubbleParticlesView.h"

#include "ui/kit/BreathingPulse.h"
#include "ui/kit/DirectFrames.h"
#include "ui/kit/ScreenPresence.h"

#include <QBackingStore>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QVarLengthArray>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <utility>

namespace vr {

BubbleParticlesView::BubbleParticlesView(QWidget *parent)
    : QWidget(parent)
    , WindowOverlay(this)
    , m_frameTimer(new QTimer(this))
    , m_presence(new ScreenPresence(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Each frame is due on the beat the breathing glows keep: a glow's frame and the
    // bubbles' are woken for once. The timer repeats, once set on the beat: a
    // precise timer's next time out is the last one plus its interval, so it stays
    // on the beat without being stopped and started again at every frame.
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_frameTimer, &QTimer::timeout, this, &BubbleParticlesView::advanceFrame);
    connect(m_presence, &ScreenPresence::onScreenChanged, this, &BubbleParticlesView::followPresence);
}

BubbleParticlesView::~BubbleParticlesView() = default;

namespace {

// What each bubble keeps from frame to frame: where its sway starts (sin and cos of
// 123.45 i) and its size, |cos i| x 4 + 2.
struct BubbleConstants
{
    double sinStart;
    double cosStart;
    double size;
};

const std::array<BubbleConstants, BubbleParticlesView::kBubbleCount> &bubbleConstants()
{
    static const auto constants = [] {
        std::array<BubbleConstants, BubbleParticlesView::kBubbleCount> c{};
        for (int i = 0; i < BubbleParticlesView::kBubbleCount; ++i)
            c[i] = {std::sin(123.45 * i), std::cos(123.45 * i), std::abs(std::cos(double(i))) * 4.0 + 2.0};
        return c;
    }();
    return constants;
}

} // namespace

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
    // sin(123.45 i + 0.2 t) as sin(123.45 i) cos(0.2 t) + cos(123.45 i) sin(0.2 t):
    // 0.2 t of a date since 1970 is some hundred million radians, which the C
    // library reduces the slow way, so once a frame rather than twenty times.
    const double sway = 0.2 * t;
    const double sinSway = std::sin(sway);
    const double cosSway = std::cos(sway);
    const auto &constants = bubbleConstants();
    rects.reserve(kBubbleCount);
    for (int i = 0; i < kBubbleCount; ++i) {
        const BubbleConstants &c = constants[i];
        const double x = ((c.sinStart * cosSway + c.cosStart * sinSway) * 0.8 + 0.1) * width;
        // 50 px a second over a day of seconds since 1970 is far beyond 32 bits.
        const qint64 m = static_cast<qint64>(100.0 * i + 50.0 * t);
        qint64 r = m % h;
        if (r < 0)
            r += h;
        const double y = height - static_cast<double>(r);
        rects << QRectF(x, y, c.size, c.size);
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
        startServerDrawing();
        scheduleFrame();
        update();
    } else {
        m_frameTimer->stop();
        // Without frames to draw, the copy of the picture beneath (the size of the
        // window) only takes memory; the repaint that starts them again takes it anew.
        // Bubbles the server drew stay where they are, and the usual repaint draws
        // them there from now on.
        m_beneath.clear();
        m_server.reset();
    }
}

void BubbleParticlesView::setServerDrawing(bool allowed)
{
    if (allowed == m_serverAllowed)
        return;
    m_serverAllowed = allowed;
    m_server.reset();
    if (isAnimating())
        startServerDrawing();
    update();
}

void BubbleParticlesView::startServerDrawing()
{
    if (!m_serverAllowed || (m_server && m_server->fits(this)))
        return;
    m_server = XRenderLayer::create(this);
    if (m_server) {
        m_beneath.clear();
        followExposures(window()->windowHandle());
    }
}

// The bubbles where they were last drawn, as the server draws them: each one's
// picture and where it goes in the window.
QList<XRenderLayer::Placement> BubbleParticlesView::placements() const
{
    QList<XRenderLayer::Placement> out;
    out.reserve(m_lastRects.size());
    const int ratio = int(devicePixelRatioF());
    const QPoint origin = mapTo(window(), QPoint(0, 0)) * ratio;
    for (const QRectF &rect : m_lastRects) {
        QPoint at;
        const QImage &image = sprite(rect, ratio, at);
        out.append({image, at + origin});
    }
    return out;
}

// Everything beneath the bubbles has just been painted within region (this widget's
// coordinates) into picture (the window's), the bubbles not yet: the server's copy
// takes it as what lies beneath.
void BubbleParticlesView::takeFromWindow(const QImage &picture, const QRegion &region)
{
    m_server->keep(picture, region, placements());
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
    QVarLengthArray<QRect, 2 * kBubbleCount> pieces;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QRect was = i < before.size() ? around(before[i]) : QRect();
        const QRect is = i < after.size() ? around(after[i]) : QRect();
        const QRect both = was | is;
        if (area(both) <= 2 * (area(was) + area(is))) {
            pieces.append(both & within);
        } else {
            pieces.append(was & within);
            pieces.append(is & within);
        }
    }
    // Added from the top down, a piece that starts below all the others is appended
    // to the region as it is; in any other order most of them went through the
    // region's full union, which took as long as the rest of the frame but sending it.
    std::sort(pieces.begin(), pieces.end(), [](const QRect &a, const QRect &b) {
        return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
    });
    QRegion region;
    for (const QRect &piece : pieces)
        region += piece;
    return region;
}

void BubbleParticlesView::scheduleFrame()
{
    // On the beat (to a couple of milliseconds, a frame woken a little late) the
    // timer goes on as it is; off it (frames just started, or held up) it is set on
    // it again, and at the frame it then wakes for, set to repeat from there.
    const int since = BreathingPulse::msSinceBeat();
    const bool onBeat = since <= kBeatSlackMs || since >= kFrameIntervalMs - kBeatSlackMs;
    if (m_frameTimer->isActive() && m_frameTimer->interval() == kFrameIntervalMs && onBeat)
        return;
    m_frameTimer->start(onBeat && m_frameTimer->isActive() ? kFrameIntervalMs : kFrameIntervalMs - since);
}

void BubbleParticlesView::advanceFrame()
{
    scheduleFrame();
    // Only where the bubbles were and where they are now.
    m_frameTime = now();
    const QList<QRectF> before = std::exchange(m_lastRects, bubbleRects(size(), m_frameTime));
    if (before.isEmpty() && m_lastRects.isEmpty())
        return;
    // The server puts back and draws by rectangles of its own: the region a repaint
    // would take is worked out only when it is repainted after all.
    if (m_server && m_server->fits(this)) {
        if (m_server->frame(placements(), quint32(qRound(m_layerOpacity * 255.0)))) {
            ++m_serverFrames;
            m_serverAhead = true;
            return;
        }
        // Where the server's copy does not reach yet, the usual repaint, which it takes.
        ++m_repaintedFrames;
        update(frameRegion(before, m_lastRects, rect()));
        return;
    }
    const QRegion dirty = frameRegion(before, m_lastRects, rect());
    if (dirty.isEmpty())
        return;
    if (paintFrameDirectly(dirty)) {
        ++m_directFrames;
        return;
    }
    ++m_repaintedFrames;
    update(dirty);
}

// A bubble frame touches a few dozen rectangles of a few pixels each: copied and
// blended by hand, it costs a fraction of what a painter takes just to start on the
// window's picture and to set up each of its draws.
bool BubbleParticlesView::paintFrameDirectly(const QRegion &dirty)
{
    if (!(dirty - m_beneath.known).isEmpty())
        return false;
    QBackingStore *store = directBackingStore(this);
    if (!store || m_beneath.offset != mapTo(window(), QPoint(0, 0)))
        return false;
    const QRegion inWindow = dirty.translated(m_beneath.offset);
    QImage *frame = m_beneath.putBack(store, dirty);
    if (!frame) {
        m_beneath.known = QRegion();
        return false;
    }
    QImage &picture = *frame;
    const int ratio = int(m_beneath.pixels.devicePixelRatio());
    const QPoint origin = m_beneath.offset * ratio;
    // Every bubble lies within the region just put back, so only the widget's own
    // edges bound the bubbles.
    blendBubbles(picture, origin, ratio, QRect(origin, size() * ratio));
    store->endPaint();
    store->flush(inWindow, window()->windowHandle());
    return true;
}

// Something beneath was drawn straight into the window (a frame of a breathing glow):
// that is what lies beneath now, and the bubbles there are drawn over it again.
void BubbleParticlesView::redrawOver(QImage &picture, const QRegion &inWindow)
{
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    const QRegion region = inWindow.translated(-offset) & rect();
    if (!Pixels::blendsInto(picture)) {
        m_beneath.known -= region;
        m_server.reset();
        return;
    }
    if (m_server)
        takeFromWindow(picture, region);
    else if (isAnimating())
        m_beneath.keep(picture, this, region);
    else
        m_beneath.known -= region;
    const int ratio = int(devicePixelRatioF());
    const QPoint origin = offset * ratio;
    // The region's rectangles do not overlap: a bubble across two is blended once in
    // each part.
    for (const QRect &r : region)
        blendBubbles(picture, origin, ratio, QRect(r.topLeft() * ratio + origin, r.size() * ratio));
}

bool BubbleParticlesView::drawsOnServer() const
{
    return m_server && m_server->fits(this);
}

// A frame of a breathing glow beneath, composed by the X server: the server's copy
// takes it as what lies beneath, and the bubbles are drawn over it where they are.
void BubbleParticlesView::showFromServer(uint32_t pixmap, const QPoint &origin, const QRegion &inWindow)
{
    if (!m_server)
        return;
    const int ratio = int(devicePixelRatioF());
    QRegion pixels;
    for (const QRect &r : inWindow)
        pixels += QRect(r.topLeft() * ratio, r.size() * ratio);
    m_server->takeFromServer(pixmap, origin, pixels);
    m_serverAhead = true;
}

// Qt shows its own picture of the window where the window shows again: the bubbles in
// it lie where Qt last drew them, not where the server drew them since, and a frame
// puts back only where the server drew. That part is repainted, the bubbles where
// they are.
void BubbleParticlesView::exposed(const QRegion &inWindow)
{
    if (!m_serverAhead || !isVisible())
        return;
    const QRegion there = inWindow.translated(-mapTo(window(), QPoint(0, 0))) & rect();
    if (!there.isEmpty())
        update(there);
}

// The bubbles where they were last drawn, laid over the window's picture (the widget's
// top-left corner at origin, in device pixels) within clip.
void BubbleParticlesView::blendBubbles(QImage &picture, const QPoint &origin, int ratio, const QRect &clip) const
{
    if (m_layerOpacity <= 0.0)
        return;
    const auto opacity = quint32(qRound(m_layerOpacity * 255.0));
    for (const QRectF &rect : std::as_const(m_lastRects)) {
        QPoint at;
        const QImage &image = sprite(rect, ratio, at);
        Pixels::blendOver(picture, image, at + origin, clip, opacity);
    }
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
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    for (const QRectF &rect : rects) {
        QPoint at;
        const QImage &image = sprite(rect, dpr, at);
        painter.drawImage(QPointF(at) / dpr, image);
    }
}

// Each bubble is a small picture drawn once for its size and its place within a
// pixel (to a kSpriteSteps-th of one: its edge lies at most an eighth of a pixel
// from where it would be drawn), then only copied: antialiasing twenty discs anew at
// every frame cost as much as the rest of the frame but sending it. at is where the
// picture's top-left corner goes, in device pixels.
const QImage &BubbleParticlesView::sprite(const QRectF &rect, qreal dpr, QPoint &at) const
{
    if (dpr != m_spriteRatio) {
        m_sprites.clear();
        m_spriteRatio = dpr;
    }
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
    at = whole.toPoint();
    const quint64 key = (quint64(std::lround(rect.width() * 256.0)) << 32)
                        | (quint64(std::lround(rect.height() * 256.0)) << 8) | quint64(within.x() * kSpriteSteps + within.y());
    auto it = m_sprites.constFind(key);
    if (it == m_sprites.constEnd())
        it = m_sprites.insert(key, bubbleSprite(rect.size(), within, dpr));
    return *it;
}

void BubbleParticlesView::paintEvent(QPaintEvent *event)
{
    if (WindowOverlay::leftOut())
        return;
    // Only a repaint of the window itself shows what lies beneath; one into a picture
    // of the widget (a grab) does not, and leaves the window as it was.
    QPoint shift;
    const QPaintDevice *target = redirected(&shift);
    QBackingStore *store = directBackingStore(this);
    const bool intoWindow = store && target == store->paintDevice();
    const QList<QRectF> rects = bubbleRects(size(), m_frameTime);
    m_lastRects = rects;
    // Everything beneath the bubbles has been painted for the region and the bubbles
    // not yet: that part of the window's picture is kept (by the server, only what
    // the bubbles cover, the rest it takes from the screen).
    const bool intoWindowPicture = intoWindow && target && target->devType() == QInternal::Image
                                   && -shift == mapTo(window(), QPoint(0, 0));
    if (m_server && (!intoWindowPicture || !m_server->fits(this)
                     || !Pixels::blendsInto(*static_cast<const QImage *>(target)))) {
        if (intoWindow || !target || !store)
            m_server.reset();
    }
    if (intoWindow && (QRegion(rect()) - event->region()).isEmpty())
        m_serverAhead = false;
    if (m_server && intoWindowPicture)
        takeFromWindow(*static_cast<const QImage *>(target), event->region());
    else if (intoWindowPicture && isAnimating())
        m_beneath.keep(*static_cast<const QImage *>(target), this, event->region());
    else if (intoWindow || !target || !store)
        m_beneath.known -= event->region();
    if (m_layerOpacity <= 0.0 || rects.isEmpty())
        return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    paintBubbles(painter, rects);
}

void BubbleParticlesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_beneath.known = QRegion();
}

void BubbleParticlesView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_beneath.known = QRegion();
}

// Hidden, the window may change beneath without a repaint reaching this widget.
void BubbleParticlesView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_sprites.clear();
    m_beneath.clear();
    m_server.reset();
}

} // namespace vr

