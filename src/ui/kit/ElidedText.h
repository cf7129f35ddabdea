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
    // `lineCount` lines of width (the whole text when it is shorter). A width past
    // kWidestLine counts as kWidestLine.
    static QString enoughToFill(const QString &text, const QFont &font, qreal width, int lineCount = 1);

    // The start of text that fills the widest line, ending in an ellipsis when the
    // text goes on: all a label that wraps or measures its whole text needs.
    static QString start(const QString &text, const QFont &font);

    // The width of text on one line, up to `limit` (at most kWidestLine): a place
    // that asks how wide a name would like to be gets the limit for a longer one,
    // and only the start that reaches the limit is measured.
    static qreal width(const QString &text, const QFont &font, qreal limit = kWidestLine);

    // Wider than any screen: a line is never laid out further than this, whatever
    // width it is given (layouts ask for the height at an unbounded width).
    static constexpr qreal kWidestLine = 8192;
};

} // namespace vr
