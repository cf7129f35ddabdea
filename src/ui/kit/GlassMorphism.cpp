#include "ui/kit/GlassMorphism.h"

#include "core/Palette.h"
#include "ui/kit/Shapes.h"

#include <QCache>
#include <QPainter>
#include <QtMath>

namespace vr {

namespace {

// Rendered cards, by what they look like. A card is kept as a narrow slice of
// itself (its two ends and the column between them, which is the same all along
// its width), so a few hundred cards of any width fit in a few megabytes.
constexpr qsizetype kCacheBytes = 4 * 1024 * 1024;

QCache<QString, QImage> &sliceCache()
{
    static QCache<QString, QImage> cache(kCacheBytes);
    return cache;
}

quint64 &renders()
{
    static quint64 count = 0;
    return count;
}

void paintGlass(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &borderColor)
{
    const QPainterPath shape = Shapes::continuousRoundedRect(rect, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);

    QColor elevated = Palette::bgElevated();
    elevated.setAlphaF(0.7f);
    painter.fillPath(shape, elevated);

    // The frosted layer: without a blur of what lies behind, a faint cool veil that
    // lifts the card off the background the way the thin material does.
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * 0.4);
    QLinearGradient veil(rect.topLeft(), rect.bottomLeft());
    veil.setColorAt(0, QColor(120, 118, 160, 46));
    veil.setColorAt(1, QColor(70, 68, 100, 30));
    painter.fillPath(shape, veil);
    painter.setOpacity(opacity);

    if (borderColor.alpha() > 0) {
        // A 1-pixel line centred on the outline; its outer half falls under the clip.
        painter.setPen(QPen(borderColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.restore();
    ++renders();
}

qreal fraction(qreal v)
{
    return v - std::floor(v);
}

} // namespace

void GlassMorphism::paint(QPainter &painter, const QRectF &rect) const
{
    if (rect.isEmpty())
        return;
    const QTransform device = painter.deviceTransform();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A card turned or scaled (beyond the screen's pixel ratio) is drawn as it is.
    if (device.type() > QTransform::TxScale || !qFuzzyCompare(device.m11(), dpr) || !qFuzzyCompare(device.m22(), dpr)) {
        paintGlass(painter, rect, cornerRadius, borderColor);
        return;
    }

    // The card in device pixels, and where it starts inside its first pixel.
    const QRectF target = device.mapRect(rect);
    const QPoint origin(qFloor(target.left()), qFloor(target.top()));
    const qreal ox = target.left() - origin.x();
    const qreal oy = target.top() - origin.y();
    const QSize covered(qCeil(target.right()) - origin.x(), qCeil(target.bottom()) - origin.y());
    // The ends: past the corners' curves (1.28 radius) and their antialiasing.
    const int end = qCeil((1.28 * cornerRadius + 1) * dpr) + 2;
    // A card too narrow for a slice is kept whole.
    const bool sliced = target.width() >= 2 * end + 2;
    const qreal width = sliced ? 2 * end + fraction(target.width()) : target.width();

    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                            .arg(width, 0, 'f', 3)
                            .arg(target.height(), 0, 'f', 3)
                            .arg(ox, 0, 'f', 3)
                            .arg(oy, 0, 'f', 3)
                            .arg(cornerRadius, 0, 'f', 2)
                            .arg(dpr, 0, 'f', 2)
                            .arg(borderColor.name(QColor::HexArgb), Palette::bgElevated().name(QColor::HexArgb));
    QCache<QString, QImage> &cache = sliceCache();
    const QImage *image = cache.object(key);
    QImage made;
    if (!image) {
        made = QImage(qCeil(ox + width), covered.height(), QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::transparent);
        {
            QPainter p(&made);
            p.translate(ox, oy);
            p.scale(dpr, dpr);
            paintGlass(p, QRectF(0, 0, width / dpr, target.height() / dpr), cornerRadius, borderColor);
        }
        // An image larger than the whole cache is not kept (QCache refuses it).
        if (cache.insert(key, new QImage(made), qMax<qsizetype>(1, made.sizeInBytes())))
            image = cache.object(key);
        else
            image = &made;
    }

    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Device pixels to the painter's coordinates once its own transform is gone.
    const QTransform back = painter.deviceTransform().inverted();
    auto put = [&](int x, int w, int sourceX, int sourceW) {
        painter.drawImage(back.mapRect(QRectF(origin.x() + x, origin.y(), w, image->height())), *image,
                          QRectF(sourceX, 0, sourceW, image->height()));
    };
    if (!sliced) {
        put(0, image->width(), 0, image->width());
    } else {
        const int right = image->width() - end - 1;
        put(0, end, 0, end);
        put(end, covered.width() - end - right, end, 1);
        put(covered.width() - right, right, end + 1, right);
    }
    painter.restore();
}

quint64 GlassMorphism::renderCount()
{
    return renders();
}

GlassCard::GlassCard(qreal cornerRadius, const QColor &borderColor, QWidget *parent)
    : QWidget(parent)
    , m_glass{cornerRadius, borderColor}
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void GlassCard::setGlass(const GlassMorphism &glass)
{
    m_glass = glass;
    update();
}

void GlassCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_glass.paint(p, QRectF(rect()));
}

} // namespace vr
