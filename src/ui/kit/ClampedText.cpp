#include "ui/kit/ClampedText.h"

#include "ui/kit/ElidedText.h"

#include <QFontMetricsF>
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

QStringList cutLines(const QString &text, const QFont &font, qreal width, int maxLines);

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
                break;
            }
            const QString ellipsis(QChar(0x2026));
            const qreal left = line.cursorToX(start);
            int fit = line.xToCursor(left + room - QFontMetricsF(font).horizontalAdvance(ellipsis),
                                     QTextLine::CursorBetweenCharacters);
            fit = std::clamp(fit, start, end);
            // Never past room: step back a grapheme while the cut reaches beyond it.
            while (fit > start && line.cursorToX(fit) - left > room - QFontMetricsF(font).horizontalAdvance(ellipsis) + 0.5)
                fit = layout.previousCursorPosition(fit);
            out.append(flowing.mid(start, fit - start) + ellipsis);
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
    for (const QString &line : lines) {
        painter.drawText(QPointF(topLeft.x(), y), line);
        y += fm.height() + lineSpacing;
    }
    painter.restore();
}

} // namespace vr
