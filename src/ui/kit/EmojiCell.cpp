#include "ui/kit/EmojiCell.h"

#include "ui/kit/CachedPainting.h"
#include "ui/kit/StartUpPictures.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmapCache>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace vr::EmojiCell {

namespace {

void drawCell(QPainter &painter, const QRectF &cell, const QString &text, const QFont &font, const QColor &color)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(cell, Qt::AlignCenter, text);
}

// Whether a font draws its glyphs as colour bitmaps: its bitmaps in the colour
// tables of the bitmap emoji fonts (CBLC and CBDT, or sbix), for which FreeType and
// Qt hand out premultiplied colour pictures instead of coverage. Asked by its tables,
// which decodes no glyph.
bool isColourBitmapFont(const QRawFont &font)
{
    return !font.fontTable("CBLC").isEmpty() || !font.fontTable("sbix").isEmpty();
}

// Whether every glyph of text is drawn from a colour bitmap font. Only those look the
// same copied: a monochrome glyph's coverage is blended onto an opaque background
// otherwise than onto a transparent picture (up to a tenth of the range apart).
// Asked once per text and font.
bool drawnInColour(const QString &text, const QFont &font)
{
    static QHash<QString, bool> known;
    const QString key = text + QLatin1Char('|') + font.key();
    const auto found = known.constFind(key);
    if (found != known.constEnd())
        return *found;
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    const bool answer = !runs.isEmpty() && std::all_of(runs.cbegin(), runs.cend(), [](const QGlyphRun &run) {
        return isColourBitmapFont(run.rawFont());
    });
    if (known.size() > 512)
        known.clear();
    known.insert(key, answer);
    return answer;
}

} // namespace

bool isColourText(const QString &text, const QFont &font)
{
    return !text.isEmpty() && drawnInColour(text, font);
}

namespace {

QString pictureKey(const QString &text, const QFont &font, const QColor &color, const QSize &cell,
                   qreal devicePixelRatio)
{
    return QStringLiteral("vr-emoji|%1|%2|%3|%4x%5|%6")
        .arg(text, font.key(), color.name(QColor::HexArgb))
        .arg(cell.width())
        .arg(cell.height())
        .arg(devicePixelRatio);
}

} // namespace

QPixmap picture(const QString &text, const QFont &font, const QColor &color, const QSize &cell, qreal devicePixelRatio)
{
    if (cell.isEmpty() || text.isEmpty())
        return {};
    const QSize pixels(qRound(cell.width() * devicePixelRatio), qRound(cell.height() * devicePixelRatio));
    const QString key = pictureKey(text, font, color, cell, devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawCell(p, QRectF(QPointF(0, 0), QSizeF(cell)), text, font, color);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void paint(QPainter &painter, const QRectF &cell, const QString &text, const QFont &font, const QColor &color)
{
    if (text.isEmpty() || cell.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size(qRound(cell.width()), qRound(cell.height()));
    const QSize pixels(qRound(size.width() * dpr), qRound(size.height() * dpr));
    // Only colour glyphs in a cell of whole logical pixels that lands on whole device
    // pixels look the same copied as drawn.
    const bool onPixels = QSizeF(size) == cell.size() && landsOnPixels(painter, cell, pixels);
    // During the start-up, the picture the last start kept: it keeps only those drawn
    // in colour, so neither the emoji's font nor its picture is loaded for the first
    // paint.
    StartUpPictures *kept = onPixels ? StartUpPictures::current() : nullptr;
    const QString keptKey = kept ? QStringLiteral("emoji|") + pictureKey(text, font, color, size, dpr) : QString();
    if (kept) {
        const QImage image = kept->find(keptKey);
        if (!image.isNull()) {
            QPixmap pixmap;
            const QString key = pictureKey(text, font, color, size, dpr);
            if (!QPixmapCache::find(key, &pixmap)) {
                pixmap = QPixmap::fromImage(image);
                QPixmapCache::insert(key, pixmap);
            }
            painter.drawPixmap(cell.topLeft(), pixmap);
            return;
        }
    }
    if (!onPixels || !drawnInColour(text, font)) {
        painter.save();
        drawCell(painter, cell, text, font, color);
        painter.restore();
        return;
    }
    const QPixmap pixmap = picture(text, font, color, size, dpr);
    if (kept)
        kept->keep(keptKey, pixmap.toImage());
    painter.drawPixmap(cell.topLeft(), pixmap);
}

} // namespace vr::EmojiCell
