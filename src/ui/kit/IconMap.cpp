#include "ui/kit/IconMap.h"

#include "ui/kit/StartUpPictures.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <cmath>

// The generated resource lives in a static library: it must be registered by name.
static void initIconResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(vosken_icons);
        return true;
    }();
    Q_UNUSED(done);
}

namespace vr {

namespace {

QString resourcePath(const QString &symbol)
{
    return QStringLiteral(":/icons/") + symbol + QStringLiteral(".svg");
}

// Raw SVG text per symbol, read once.
const QByteArray &rawSvg(const QString &symbol)
{
    static QHash<QString, QByteArray> cache;
    static const QByteArray empty;
    if (symbol.isEmpty() || symbol.contains(QLatin1Char('/')))
        return empty;
    initIconResources();
    auto it = cache.find(symbol);
    if (it == cache.end()) {
        QFile file(resourcePath(symbol));
        QByteArray data;
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
        it = cache.insert(symbol, data);
    }
    return it.value();
}

} // namespace

bool IconMap::contains(const QString &symbol)
{
    return !rawSvg(symbol).isEmpty();
}

QStringList IconMap::symbols()
{
    initIconResources();
    QStringList names;
    const QStringList files = QDir(QStringLiteral(":/icons")).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        names << file.chopped(4);
    names.sort();
    return names;
}

QByteArray IconMap::tintedSvg(const QString &symbol, const QColor &color)
{
    QByteArray svg = rawSvg(symbol);
    if (svg.isEmpty())
        return svg;
    return svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
}

QPixmap IconMap::pixmap(const QString &symbol, const QSize &size, const QColor &color,
                        qreal devicePixelRatio)
{
    if (size.isEmpty() || !contains(symbol))
        return {};
    const QSize devSize(qMax(1, qRound(size.width() * devicePixelRatio)),
                        qMax(1, qRound(size.height() * devicePixelRatio)));
    const QString key = QStringLiteral("vr-icon|%1|%2|%3x%4")
                            .arg(symbol, color.name(QColor::HexArgb))
                            .arg(devSize.width())
                            .arg(devSize.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;

    // The first paint's symbols come from the last start's, when it kept them.
    StartUpPictures *kept = StartUpPictures::current();
    if (kept) {
        const QImage image = kept->find(key);
        if (!image.isNull()) {
            pm = QPixmap::fromImage(image);
            pm.setDevicePixelRatio(devicePixelRatio);
            QPixmapCache::insert(key, pm);
            return pm;
        }
    }

    QSvgRenderer renderer(tintedSvg(symbol, color));
    QImage image(devSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QSizeF svgSize = renderer.defaultSize();
        if (svgSize.isEmpty())
            svgSize = QSizeF(16, 16);
        const QSizeF fitted = svgSize.scaled(QSizeF(devSize), Qt::KeepAspectRatio);
        const QRectF target((devSize.width() - fitted.width()) / 2.0,
                            (devSize.height() - fitted.height()) / 2.0, fitted.width(),
                            fitted.height());
        p.setOpacity(color.alphaF());
        renderer.render(&p, target);
    }
    if (kept)
        kept->keep(key, image);
    pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pm);
    return pm;
}

void IconMap::paint(QPainter &painter, const QRectF &rect, const QString &symbol,
                    const QColor &color)
{
    if (rect.isEmpty() || !contains(symbol))
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rendered at the painter's scale so icons stay sharp inside scaled drawings.
    const qreal scale = std::sqrt(std::abs(painter.transform().determinant()));
    const qreal factor = dpr * (scale > 0 ? scale : 1.0);
    const QSize logical(qMax(1, qCeil(rect.width())), qMax(1, qCeil(rect.height())));
    const QPixmap pm = pixmap(symbol, logical, color, factor);
    const QRectF target(rect.center().x() - logical.width() / 2.0,
                        rect.center().y() - logical.height() / 2.0, logical.width(),
                        logical.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
    painter.restore();
}

void IconMap::paintFilled(QPainter &painter, const QRectF &rect, const QString &symbol, const QBrush &brush)
{
    if (rect.isEmpty() || !contains(symbol))
        return;
    // The symbol as a mask whose colour becomes the brush, in the rectangle's own
    // coordinates so a gradient given for rect lands where the symbol is.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize logical(qMax(1, qCeil(rect.width())), qMax(1, qCeil(rect.height())));
    QImage image(logical * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        QPainter mask(&image);
        mask.setRenderHint(QPainter::Antialiasing);
        paint(mask, QRectF(QPointF(0, 0), QSizeF(logical)), symbol, Qt::white);
        mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
        mask.translate(-rect.topLeft());
        mask.fillRect(QRectF(rect.topLeft(), QSizeF(logical)), brush);
    }
    painter.drawImage(QRectF(rect.topLeft(), QSizeF(logical)), image);
}

QIcon IconMap::icon(const QString &symbol, const QColor &color)
{
    QIcon icon;
    for (int side : {16, 20, 24, 32, 48, 64}) {
        const QPixmap pm = pixmap(symbol, QSize(side, side), color);
        if (!pm.isNull())
            icon.addPixmap(pm);
    }
    return icon;
}

} // namespace vr
