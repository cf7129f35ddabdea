#include "ui/kit/ElidedText.h"

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// Line breaks, tabs and the other separators as plain spaces, for one line.
QString onOneLine(QString text)
{
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return text;
}

// One line of head, with an ellipsis when it does not fit or when more text
// follows it (then the ellipsis shows even where head itself would fit).
QString fitLine(const QString &head, bool more, const QFont &font, qreal width)
{
    return QFontMetricsF(font).elidedText(more ? head + QChar(0x2026) : head, Qt::ElideRight, width);
}

} // namespace

QString ElidedText::enoughToFill(const QString &text, const QFont &font, qreal width, int lineCount)
{
    // No visible character is narrower than a sixth of the font's height: that
    // many characters more than fill a line. A margin keeps a word cut at the end
    // of the last line from counting as one that fits.
    const qreal narrowest = std::max<qreal>(1.0, QFontMetricsF(font).height() / 6.0);
    const qreal room = std::clamp<qreal>(width, 0.0, kWidestLine);
    const qsizetype perLine = qsizetype(std::ceil(room / narrowest)) + 32;
    const qsizetype limit = perLine * std::max(1, lineCount);
    if (text.size() <= limit)
        return text;
    // Cut at a grapheme boundary, never inside a surrogate pair or before an accent.
    const QString head = text.left(limit + 16);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(int(limit));
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    const qsizetype cut = finder.position() > 0 ? finder.position() : limit;
    return text.left(cut);
}

QString ElidedText::start(const QString &text, const QFont &font)
{
    const QString head = enoughToFill(text, font, kWidestLine);
    return head.size() < text.size() ? head + QChar(0x2026) : head;
}

qreal ElidedText::width(const QString &text, const QFont &font, qreal limit)
{
    limit = std::min(limit, kWidestLine);
    const QString head = enoughToFill(text, font, limit);
    return std::min(QFontMetricsF(font).horizontalAdvance(onOneLine(head)), limit);
}

QString ElidedText::line(const QString &text, const QFont &font, qreal width)
{
    const QString head = enoughToFill(text, font, width);
    return fitLine(onOneLine(head), head.size() < text.size(), font, width);
}

QString ElidedText::lines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    if (maxLines <= 1)
        return line(text, font, width);
    const QString head = enoughToFill(text, font, width, maxLines);
    // Line breaks of the text break the lines here too.
    QString laidOut = head;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(width);
        if (shown.size() == maxLines - 1) {
            // The last line takes the rest, cut with an ellipsis if it does not fit.
            shown.append(fitLine(onOneLine(head.mid(l.textStart())), head.size() < text.size(), font, width));
            break;
        }
        shown.append(head.mid(l.textStart(), l.textLength()).trimmed());
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

} // namespace vr
