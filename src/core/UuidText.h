#pragma once

#include <QUuid>
#include <QUtf8StringView>

namespace vr {

// An id read back from its stored text. The store writes every id in the 36-character
// form without braces; that form, and the same in braces, is read here digit by digit,
// a third of what QUuid::fromString takes (a long-used store reads some 8,000 ids
// before the window first shows). Any other text is handed to QUuid::fromString, so
// the result is always what it gives.
QUuid uuidFromText(QUtf8StringView text);

} // namespace vr
