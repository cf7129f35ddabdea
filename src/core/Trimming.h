#pragma once

#include <QString>

namespace vr {

// The two trimming sets of names and texts typed by the user.
//
// "Whitespaces": horizontal space only, the Unicode space separators and the tab;
// line breaks stay. Names and titles are trimmed by this set, so a name made only of
// line breaks is not blank.
QString trimmedWhitespaces(const QString &text);

// "Whitespaces and newlines": the above plus the line and paragraph breaks (LF, CR,
// VT, FF, NEL, U+2028, U+2029). Descriptions are trimmed by this set.
QString trimmedWhitespacesAndNewlines(const QString &text);

} // namespace vr
