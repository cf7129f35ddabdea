#include "ui/kit/CachedPainting.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cmath>
#include <type_traits>

namespace vr {

void CachedPainting::paint(QPainter &painter, const QPointF &origin, const QSize &size, const QString &key,
                           const std::function<void(QPainter &)> &draw)
{
    if (size.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (m_image.isNull() || key != m_key || m_image.size() != pixels || m_image.devicePixelRatio() != dpr) {
        m_image = QImage(pixels, m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(m_opaque ? Qt::black : Qt::transparent);
        QPainter p(&m_image);
        draw(p);
        m_key = key;
        ++m_draws;
        forgetPart();
    }
    const QSize imagePixels = m_image.size();
    const std::optional<QRect> wanted = repaintedPart(painter, QRectF(origin, QSizeF(size)), imagePixels);
    if (!wanted) {
        drawInBands(painter, origin, m_image);
        return;
    }
    if (wanted->isEmpty())
        return;
    auto area = [](const QRect &rect) { return qint64(rect.width()) * rect.height(); };
    if (!m_partRect.contains(*wanted) && m_lastWanted.intersects(*wanted)) {
        // The same place a second time running (give or take a few pixels, as the
        // reach of a breathing glow changes): copied out, both places together, while
        // it stays a small part of the drawing.
        const QRect joined = *wanted | m_lastWanted;
        if (area(joined) * 4 <= area(QRect(QPoint(0, 0), imagePixels))) {
            m_part = m_image.copy(joined);
            m_partRect = joined;
            ++m_partCopies;
        }
    }
    m_lastWanted = *wanted;
    const QRectF target(origin + QPointF(wanted->topLeft()) / dpr, QSizeF(wanted->size()) / dpr);
    if (m_partRect.contains(*wanted))
        drawInBands(painter, target, m_part, wanted->translated(-m_partRect.topLeft()));
    else
        drawInBands(painter, target, m_image, *wanted);
}

void CachedPainting::forgetPart()
{
    m_part = QImage();
    m_partRect = QRect();
    m_lastWanted = QRect();
}

std::optional<QRect> repaintedPart(const QPainter &painter, const QRectF &target, const QSize &pixels)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || pixels.isEmpty() || !landsOnPixels(painter, target, pixels))
        return std::nullopt;
    // The area being repainted, in device pixels; none is set when painting on a
    // picture of one's own, and then all of it may change.
    const QRegion repainted = engine->systemClip();
    if (repainted.isEmpty())
        return std::nullopt;
    const QTransform &transform = painter.deviceTransform();
    const QPoint topLeft = transform.mapRect(target).topLeft().toPoint();
    QRect area = repainted.boundingRect();
    if (painter.hasClipping())
        area &= transform.mapRect(painter.clipBoundingRect()).toAlignedRect();
    return area.translated(-topLeft) & QRect(QPoint(0, 0), pixels);
}

bool landsOnPixels(const QPainter &painter, const QRectF &target, const QSize &pixels)
{
    const QTransform &transform = painter.deviceTransform();
    const QRectF device = transform.mapRect(target);
    return transform.type() <= QTransform::TxScale && transform.m11() > 0 && transform.m22() > 0
           && device.x() == std::floor(device.x()) && device.y() == std::floor(device.y())
           && qFuzzyCompare(device.width(), qreal(pixels.width()))
           && qFuzzyCompare(device.height(), qreal(pixels.height()));
}

namespace {

template<typename Picture>
void drawPart(QPainter &painter, const QRectF &target, const Picture &picture, const QRect &source)
{
    if constexpr (std::is_same_v<Picture, QImage>)
        painter.drawImage(target, picture, source);
    else
        painter.drawPixmap(target, picture, source);
}

// Where a draw into device (the device's pixels) can land: within the area being
// repainted and the painter's clip.
QRegion landing(const QPainter &painter, const QRect &device)
{
    QRegion area(device);
    if (QPaintEngine *engine = painter.paintEngine()) {
        const QRegion repainted = engine->systemClip();
        if (!repainted.isEmpty())
            area &= repainted;
    }
    if (painter.hasClipping())
        area &= painter.deviceTransform().map(painter.clipRegion());
    return area;
}

// The source part of picture into target, row band by row band when its pixels fall
// one to one on the device's. The raster engine counts a draw's spans (a row of each
// rectangle of the clip it crosses), not its rows: a band is drawn rectangle of the
// clip by rectangle, so that a clip of many squares (a glow's) makes no more spans.
template<typename Picture>
void drawPartInBands(QPainter &painter, const QRectF &target, const Picture &picture, const QRect &source)
{
    if (source.isEmpty() || picture.isNull())
        return;
    if (!landsOnPixels(painter, target, source.size())) {
        drawPart(painter, target, picture, source);
        return;
    }
    const QTransform &transform = painter.deviceTransform();
    const QRect device = transform.mapRect(target).toRect();
    const QRegion area = landing(painter, device);
    if (area.rectCount() == 1 && area.boundingRect() == device && device.height() <= kBandRows) {
        drawPart(painter, target, picture, source);
        return;
    }
    const QTransform back = transform.inverted();
    const QPoint shift = source.topLeft() - device.topLeft();
    for (const QRect &r : area) {
        for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
            const QRect band(r.left(), top, r.width(), std::min(kBandRows, r.bottom() + 1 - top));
            drawPart(painter, back.mapRect(QRectF(band)), picture, band.translated(shift));
        }
    }
}

template<typename Picture>
void drawPictureInBands(QPainter &painter, const QPointF &origin, const Picture &picture, const QRectF &within)
{
    const qreal dpr = picture.devicePixelRatio();
    QRect source(QPoint(0, 0), picture.size());
    if (!within.isEmpty()) {
        const QRectF wanted = within.translated(-origin);
        source &= QRectF(wanted.topLeft() * dpr, wanted.size() * dpr).toAlignedRect();
    }
    drawPartInBands(painter, QRectF(origin + QPointF(source.topLeft()) / dpr, QSizeF(source.size()) / dpr), picture,
                    source);
}

} // namespace

void drawInBands(QPainter &painter, const QPointF &origin, const QImage &image, const QRectF &within)
{
    drawPictureInBands(painter, origin, image, within);
}

void drawInBands(QPainter &painter, const QPointF &origin, const QPixmap &pixmap, const QRectF &within)
{
    drawPictureInBands(painter, origin, pixmap, within);
}

void drawInBands(QPainter &painter, const QRectF &target, const QImage &image, const QRect &source)
{
    drawPartInBands(painter, target, image, source);
}

} // namespace vr
