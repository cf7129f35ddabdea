#pragma once

#include <QLibrary>
#include <QString>

namespace vr {

// The program's modules: libraries beside it (<prefix>/lib/vosken-rarar; the build
// tree has the same layout) that it opens only when first needed, so the libraries
// they link (Qt's network and multimedia libraries, and theirs) cost nothing to a
// start that never uses them.

// Where the module of that file name is looked for.
QString modulePath(const QString &fileName);

// The function the module exports under symbol, opening the module the first time
// (with `hints` beside never unloading it); null, with *why set, when the module is
// missing or unusable. A module is never closed: what it made may outlive any one
// user. GUI thread only.
void *moduleFunction(const QString &fileName, const char *symbol, QString *why = nullptr,
                     QLibrary::LoadHints hints = {});

} // namespace vr
