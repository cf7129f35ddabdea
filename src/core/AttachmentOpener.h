#pragma once

#include <QString>
#include <QUrl>

namespace vr {

// Opening a file attached to a task in its default application. Only an existing
// local regular file is opened (a link counts as what it leads to), and never a
// program: not a file with the executable bit, a binary program or a script (by
// its content), a package or a desktop entry, whatever its name says. The file goes to the desktop's default-application service as a URL,
// never through a shell.
namespace AttachmentOpener {

// Why a location would not be opened; none when it would.
enum class Refusal { none, notLocal, missing, notRegularFile, executable, desktopEntry };

Refusal check(const QUrl &url);
inline bool mayOpen(const QUrl &url) { return check(url) == Refusal::none; }

// Opens the file when check() allows it. False when refused or when the desktop
// reports it could not open it.
bool open(const QUrl &url);

} // namespace AttachmentOpener

} // namespace vr
