#pragma once

#include <QBrush>
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vr {

// The system symbols the screens name ("checkmark.circle.fill", "brain.head.profile",
// ...) drawn from the icons compiled into the resources (bootstrap-icons and a few
// drawings of our own). Every icon is a monochrome SVG tinted at paint time; a name
// that is not in the map draws nothing.
class IconMap final
{
public:
    static bool contains(const QString &symbol);
    // Every mapped symbol name, sorted.
    static QStringList symbols();

    // The SVG of a symbol with its colour replaced by color (opaque part only; the
    // colour's alpha is applied by the painter). Empty for an unknown symbol.
    static QByteArray tintedSvg(const QString &symbol, const QColor &color);

    // Draws the symbol fitted into rect (aspect kept, centred) in color.
    static void paint(QPainter &painter, const QRectF &rect, const QString &symbol,
                      const QColor &color);
    // Draws the symbol fitted into rect, its shape filled with brush (a gradient).
    static void paintFilled(QPainter &painter, const QRectF &rect, const QString &symbol,
                            const QBrush &brush);
    // A tinted pixmap of size logical pixels at the given device pixel ratio; a null
    // pixmap for an unknown symbol.
    static QPixmap pixmap(const QString &symbol, const QSize &size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
    static QIcon icon(const QString &symbol, const QColor &color);
};

} // namespace vr
