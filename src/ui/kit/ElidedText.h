#pragma once

#include <QFont>
#include <QString>

namespace vr {

// A user's text (a name, a title, a description) cut to what a place can show.
//
// Only the start of the text that could possibly fill the space is ever laid out,
// so a name of a megabyte costs what a name of a line does. Qt's own elision
// shapes the whole text first: a second per call for a megabyte, at every paint.
class ElidedText final
{
public:
    // On one line: line breaks and tabs read as spaces, and what does not fit in
    // width is replaced by an ellipsis at the end.
    static QString line(const QString &text, const QFont &font, qreal width);

    // On at most maxLines lines wrapped at word boundaries, joined by line breaks;
    // the last line ends in an ellipsis when text remains.
    static QString lines(const QString &text, const QFont &font, qreal width, int maxLines);

    // The start of text, cut at a character boundary, that is enough to fill
    // `lineCount` lines of width (the whole text when it is shorter).
    static QString enoughToFill(const QString &text, const QFont &font, qreal width, int lineCount = 1);
};

} // namespace vr
