#include "ui/shell/BubbleParticlesView.h"

#include "ui/kit/ScreenPresence.h"

#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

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
    m_frameTimer->setInterval(kFrameIntervalMs);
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
        m_frameTimer->start();
        update();
    } else {
        m_frameTimer->stop();
    }
}

void BubbleParticlesView::advanceFrame()
{
    // Only where the bubbles were and where they are now.
    QRegion dirty;
    for (const QRectF &rect : std::as_const(m_lastRects))
        dirty += rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    m_frameTime = now();
    const QList<QRectF> next = bubbleRects(size(), m_frameTime);
    for (const QRectF &rect : next)
        dirty += rect.toAlignedRect().adjusted(-1, -1, 1, 1);
    m_lastRects = next;
    if (!dirty.isEmpty())
        update(dirty);
}

void BubbleParticlesView::paintEvent(QPaintEvent *event)
{
    if (m_layerOpacity <= 0.0)
        return;
    const QList<QRectF> rects = bubbleRects(size(), m_frameTime);
    m_lastRects = rects;
    if (rects.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRegion(event->region());
    painter.setOpacity(m_layerOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubbleColor());
    for (const QRectF &rect : rects)
        painter.drawEllipse(rect);
}

} // namespace vr
