#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QStringList>

class QPainter;

namespace vr {

// Plain text broken at word boundaries (inside a word when one word is wider than
// the line) into at most maxLines lines of a width, for cards that paint their
// texts. When the text needs more lines, the last line shown ends with an ellipsis.
// Line breaks in the text start new lines. The text is never read as markup.
struct ClampedText final
{
    // The lines shown; an empty text gives no line.
    static QStringList lines(const QString &text, const QFont &font, qreal width, int maxLines);
    // The height of a number of lines, with extra space between them.
    static qreal height(int lineCount, const QFont &font, qreal lineSpacing = 0);
    // Draws lines from a top-left point, one under the other.
    static void paint(QPainter &painter, const QPointF &topLeft, const QStringList &lines, const QFont &font,
                      const QColor &color, qreal lineSpacing = 0);
};

} // namespace vr
