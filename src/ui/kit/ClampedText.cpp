#include "ui/kit/ClampedText.h"

#include "ui/kit/ElidedText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// The last line allowed: the text up to its next break, ending with an ellipsis when
// it does not fit or more text follows (after the break, or past the end of `rest`
// when `cut`).
QString lastLine(const QString &rest, const QFont &font, qreal room, bool cut)
{
    const QFontMetricsF fm(font);
    const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
    QString segment = lineBreak < 0 ? rest : rest.left(lineBreak);
    const bool more = (lineBreak >= 0 && lineBreak + 1 < rest.size()) || cut;
    const bool fits = fm.horizontalAdvance(segment) <= room + 0.5;
    if (!fits)
        return fm.elidedText(segment, Qt::ElideRight, room);
    if (!more)
        return segment;
    // It fits, but more follows: as much of it as leaves room for the ellipsis.
    const QString ellipsis(QChar(0x2026));
    while (!segment.isEmpty() && fm.horizontalAdvance(segment + ellipsis) > room + 0.5)
        segment.chop(segment.size() >= 2 && segment.at(segment.size() - 1).isLowSurrogate() ? 2 : 1);
    return segment + ellipsis;
}

// Whether any character is written right to left.
bool hasRightToLeft(const QString &text)
{
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirR || d == QChar::DirAL || d == QChar::DirRLE || d == QChar::DirRLO
            || d == QChar::DirRLI)
            return true;
    }
    return false;
}

} // namespace

namespace {

// The lines of the texts cut lately: a card's height is worked out before the card
// is built, then the card cuts the same text at the same width to paint it.
struct CutKey
{
    QString text;
    QString font;
    qint64 width = 0;
    int maxLines = 0;
    bool operator==(const CutKey &) const = default;
};

size_t qHash(const CutKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.maxLines);
}

constexpr qsizetype kCutsKept = 1024;

// The glyphs of the lines cut lately, by line and font, placed from the left end of
// the line's baseline: painting a line cut here draws them rather than shaping the
// line again (emoji in colour decode their picture at every shaping, about 0.1 ms
// each, and a card's texts were shaped once to be cut and again to be painted).
struct LineKey
{
    QString line;
    QString font;
    bool operator==(const LineKey &) const = default;
};

size_t qHash(const LineKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.line, key.font);
}

constexpr qsizetype kLinesKept = 2048;

// On the GUI thread, where texts are painted. Emptied as the application ends,
// while the fonts the glyphs hold can still be let go of.
QHash<LineKey, QList<QGlyphRun>> &shapedLines()
{
    static auto *kept = [] {
        qAddPostRoutine([] { shapedLines().clear(); });
        return new QHash<LineKey, QList<QGlyphRun>>;
    }();
    return *kept;
}

// The glyph runs of a part of a laid-out line, moved so that the line's left end on
// its baseline is at (0, 0), then by a shift.
QList<QGlyphRun> placedRuns(const QTextLine &line, int from, int length, QPointF shift = {})
{
    QList<QGlyphRun> runs = line.glyphRuns(from, length);
    const QPointF origin = QPointF(line.cursorToX(line.textStart()), line.y() + line.ascent()) - shift;
    for (QGlyphRun &run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF &position : positions)
            position -= origin;
        run.setPositions(positions);
    }
    return runs;
}

// Keeps the glyphs a line is shown with.
void keepShaped(const QString &shown, const QFont &font, const QList<QGlyphRun> &runs)
{
    auto &kept = shapedLines();
    if (kept.size() >= kLinesKept)
        kept.clear();
    kept.insert(LineKey{shown, font.key()}, runs);
}

QStringList cutLines(const QString &text, const QFont &font, qreal width, int maxLines);

// Whether two characters of a line are shown by one glyph (a cluster).
bool sameGlyph(const QTextLine &line, int a, int b)
{
    const QList<QGlyphRun> first = line.glyphRuns(a, 1);
    const QList<QGlyphRun> second = line.glyphRuns(b, 1);
    if (first.size() != 1 || second.size() != 1 || first.first().glyphIndexes().isEmpty()
        || second.first().glyphIndexes().isEmpty())
        return false;
    return first.first().rawFont() == second.first().rawFont()
           && first.first().glyphIndexes().last() == second.first().glyphIndexes().first()
           && first.first().positions().last() == second.first().positions().first();
}

} // namespace

QStringList ClampedText::lines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0)
        return {};
    thread_local QHash<CutKey, QStringList> kept;
    const CutKey key{text, font.key(), qRound64(width * 64), maxLines};
    if (const auto it = kept.constFind(key); it != kept.cend())
        return *it;
    QStringList out = cutLines(text, font, width, maxLines);
    if (kept.size() >= kCutsKept)
        kept.clear();
    kept.insert(key, out);
    return out;
}

namespace {

QStringList cutLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const qreal room = std::max<qreal>(width, 1);
    // Only the start that can fill the lines is laid out: a title of a megabyte
    // costs what one of a few lines does.
    QString flowing = ElidedText::enoughToFill(text, font, room, maxLines);
    const bool cut = flowing.size() < text.size();
    flowing.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flowing, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    // Left-to-right text has its last line cut from the glyphs laid out here, rather
    // than shaped again and again while it is shortened: emoji in colour, whose
    // every measure decodes a picture, cost what they show.
    const bool leftToRight = !hasRightToLeft(flowing);
    QStringList out;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (out.size() == maxLines - 1 && leftToRight) {
            // The rest up to its next break, on one line.
            line.setLineWidth(1.0e6);
            const int start = line.textStart();
            int end = start + line.textLength();
            const bool breakFollows = end > start && flowing.at(end - 1) == QChar::LineSeparator;
            if (breakFollows)
                --end;
            const bool more = (breakFollows && end + 1 < flowing.size()) || cut;
            const qreal width = line.cursorToX(end) - line.cursorToX(start);
            if (width <= room + 0.5 && !more) {
                out.append(flowing.mid(start, end - start));
                keepShaped(out.last(), font, placedRuns(line, start, end - start));
                break;
            }
            const QString ellipsis(QChar(0x2026));
            const qreal left = line.cursorToX(start);
            int fit = line.xToCursor(left + room - QFontMetricsF(font).horizontalAdvance(ellipsis),
                                     QTextLine::CursorBetweenCharacters);
            fit = std::clamp(fit, start, end);
            // Between two glyphs: a flag (two letters shown as one picture) or a
            // sequence of emoji is never cut in two.
            while (fit > start && fit < end && sameGlyph(line, fit - 1, fit))
                fit = layout.previousCursorPosition(fit);
            // Never past room: step back a grapheme while the cut reaches beyond it.
            while (fit > start && line.cursorToX(fit) - left > room - QFontMetricsF(font).horizontalAdvance(ellipsis) + 0.5)
                fit = layout.previousCursorPosition(fit);
            out.append(flowing.mid(start, fit - start) + ellipsis);
            // The ellipsis as it follows the last picture or letter kept (kerned
            // against it): only that one is shaped again, with it.
            int last = fit > start ? layout.previousCursorPosition(fit) : start;
            while (last > start && sameGlyph(line, last - 1, last))
                last = layout.previousCursorPosition(last);
            QTextLayout tail(flowing.mid(last, fit - last) + ellipsis, font);
            tail.setCacheEnabled(true);
            tail.beginLayout();
            QTextLine tailLine = tail.createLine();
            tailLine.setLineWidth(1.0e6);
            tail.endLayout();
            QList<QGlyphRun> runs = placedRuns(line, start, fit - start);
            runs += placedRuns(tailLine, fit - last, int(ellipsis.size()), QPointF(line.cursorToX(last) - left, 0));
            keepShaped(out.last(), font, runs);
            break;
        }
        line.setLineWidth(room);
        if (out.size() == maxLines - 1) {
            out.append(lastLine(flowing.mid(line.textStart()), font, room, cut));
            break;
        }
        QString piece = flowing.mid(line.textStart(), line.textLength());
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        out.append(piece);
        if (leftToRight)
            keepShaped(piece, font, placedRuns(line, line.textStart(), int(piece.size())));
    }
    layout.endLayout();
    // A start that wrapped early on long words may end before the last line: the
    // text goes on all the same.
    if (cut && out.size() < maxLines && !out.isEmpty())
        out.last() = lastLine(out.last(), font, room, true);
    return out;
}

} // namespace

qreal ClampedText::height(int lineCount, const QFont &font, qreal lineSpacing)
{
    if (lineCount <= 0)
        return 0;
    const QFontMetricsF fm(font);
    return std::ceil(lineCount * fm.height() + (lineCount - 1) * lineSpacing);
}

void ClampedText::paint(QPainter &painter, const QPointF &topLeft, const QStringList &lines, const QFont &font,
                        const QColor &color, qreal lineSpacing)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF fm(font);
    qreal y = topLeft.y() + fm.ascent();
    const auto &shaped = shapedLines();
    const QString fontKey = font.key();
    for (const QString &line : lines) {
        // Drawn from the glyphs the cut laid out when it kept them.
        const auto it = shaped.constFind(LineKey{line, fontKey});
        if (it != shaped.cend()) {
            for (const QGlyphRun &run : *it)
                painter.drawGlyphRun(QPointF(topLeft.x(), y), run);
        } else {
            painter.drawText(QPointF(topLeft.x(), y), line);
        }
        y += fm.height() + lineSpacing;
    }
    painter.restore();
}

} // namespace vr
