#pragma once

#include <QString>

namespace vr::test {

// Writes <folder>/<id>.desktop: an application entry named `name` that runs
// /usr/bin/true, as an installed application's catalogue entry. False when the file
// cannot be written.
bool writeDesktopFile(const QString &folder, const QString &id, const QString &name);

} // namespace vr::test
