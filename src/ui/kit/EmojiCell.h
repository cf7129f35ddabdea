#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace vr {

// A short text, most often one colour emoji, drawn centred in a cell of whole
// pixels, as QPainter::drawText(cell, Qt::AlignCenter, text) draws it. Laying out a
// colour emoji decodes its PNG picture from the font twice (its advance and its
// bearings), and neither FreeType nor Qt keeps it: a list of rows showing the same emoji
// paid that on every row at every repaint. The cell's picture is made once per
// text, font, colour, cell size and pixel ratio and then copied. A glyph copied from
// a transparent picture at a whole-pixel place blends exactly as the glyph itself
// does there; a monochrome glyph does not (onto an opaque background its coverage
// is blended otherwise than onto a transparent picture), so such a text, and a cell between device pixels
// or under a rotation, is drawn directly.
namespace EmojiCell {

// Whether text, in font, is drawn with colour glyphs only (the texts whose cells
// are copied from a picture).
bool isColourText(const QString &text, const QFont &font);

// The cell's picture (device pixels, its pixel ratio set), shared by every caller.
QPixmap picture(const QString &text, const QFont &font, const QColor &color, const QSize &cell, qreal devicePixelRatio);

// Draws text centred in cell with font and color.
void paint(QPainter &painter, const QRectF &cell, const QString &text, const QFont &font, const QColor &color);

} // namespace EmojiCell

} // namespace vr
