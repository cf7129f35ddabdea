#include "ui/kit/ClampedText.h"

#include "ui/kit/ElidedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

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

} // namespace

QStringList ClampedText::lines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    if (text.isEmpty() || maxLines <= 0)
        return {};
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

    QStringList out;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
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
