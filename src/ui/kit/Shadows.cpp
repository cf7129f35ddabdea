#include "ui/kit/Shadows.h"

#include <QCache>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vr::Shadows {

qreal extent(qreal radius)
{
    return std::max(0.0, radius) * 1.5;
}

namespace {

// One box blur pass over one line of alpha values of the given stride.
void boxLine(uchar *data, int count, int stride, int half, std::vector<int> &buffer)
{
    if (half <= 0 || count <= 0)
        return;
    buffer.resize(count);
    for (int i = 0; i < count; ++i)
        buffer[i] = data[i * stride];
    const int window = 2 * half + 1;
    int sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += (i >= 0 && i < count) ? buffer[i] : 0;
    for (int i = 0; i < count; ++i) {
        data[i * stride] = uchar((sum + window / 2) / window);
        const int out = i - half;
        const int in = i + half + 1;
        sum -= (out >= 0) ? buffer[out] : 0;
        sum += (in < count) ? buffer[in] : 0;
    }
}

// Box widths whose three passes approximate a Gaussian of standard deviation sigma.
std::array<int, 3> boxHalfWidths(qreal sigma)
{
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0)
                     / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    std::array<int, 3> halves{};
    for (int i = 0; i < 3; ++i)
        halves[i] = ((i < smaller ? lower : upper) - 1) / 2;
    return halves;
}

} // namespace

void blurAlpha(QImage &image, qreal sigma)
{
    if (image.isNull() || sigma < 0.3)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    // Work on the alpha bytes only; the colour is added when the mask is tinted.
    std::vector<uchar> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = uchar(qAlpha(line[x]));
    }
    std::vector<int> buffer;
    for (int half : boxHalfWidths(sigma)) {
        for (int y = 0; y < h; ++y)
            boxLine(alpha.data() + size_t(y) * w, w, 1, half, buffer);
        for (int x = 0; x < w; ++x)
            boxLine(alpha.data() + x, h, w, half, buffer);
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * w + x]);
    }
}

namespace {

QString shapeKey(const QPainterPath &shape, qreal radius, qreal dpr)
{
    QString key = QStringLiteral("%1|%2|").arg(radius, 0, 'f', 2).arg(dpr, 0, 'f', 2);
    key.reserve(key.size() + shape.elementCount() * 16);
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element e = shape.elementAt(i);
        key += QString::number(int(e.type)) + QLatin1Char(',')
               + QString::number(e.x, 'f', 2) + QLatin1Char(',')
               + QString::number(e.y, 'f', 2) + QLatin1Char(';');
    }
    return key;
}

} // namespace

Mask shapeMask(const QPainterPath &shape, qreal radius, qreal devicePixelRatio)
{
    static QCache<QString, Mask> cache(200);
    const QString key = shapeKey(shape, radius, devicePixelRatio);
    if (const Mask *found = cache.object(key))
        return *found;

    const qreal reach = std::ceil(extent(radius)) + 1;
    const QRectF bounds = shape.boundingRect().adjusted(-reach, -reach, reach, reach);
    const QSize size(qMax(1, qCeil(bounds.width() * devicePixelRatio)),
                     qMax(1, qCeil(bounds.height() * devicePixelRatio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(devicePixelRatio, devicePixelRatio);
        p.translate(-bounds.topLeft());
        p.fillPath(shape, Qt::black);
    }
    blurAlpha(image, radius / 2.0 * devicePixelRatio);
    auto *mask = new Mask{image, bounds.topLeft()};
    const Mask copy = *mask;
    cache.insert(key, mask, qMax(1, int(image.sizeInBytes() / 1024)));
    return copy;
}

QImage tinted(const QImage &mask, const QColor &color)
{
    QImage out = mask;
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

void paintShadow(QPainter &painter, const QPainterPath &shape, const QColor &color,
                 qreal radius, const QPointF &offset)
{
    if (shape.isEmpty() || color.alpha() == 0)
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const Mask mask = shapeMask(shape, radius, dpr);
    const QImage image = tinted(mask.image, color);
    const QRectF target(mask.topLeft + offset,
                        QSizeF(image.width() / dpr, image.height() / dpr));
    painter.drawImage(target, image);
}

} // namespace vr::Shadows
