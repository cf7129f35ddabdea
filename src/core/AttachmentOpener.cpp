#include "core/AttachmentOpener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace vr {

namespace {

// Contents the desktop would run (or install) rather than show.
bool isProgramType(const QMimeType &type)
{
    // Scripts are programs too: their types derive from application/x-executable.
    static const char *const kPrograms[] = {
        "application/x-executable",       "application/x-sharedlib",
        "application/x-pie-executable",   "application/x-desktop",
        "application/x-ms-dos-executable", "application/x-msdownload",
        "application/vnd.microsoft.portable-executable", "application/x-appimage",
        "application/vnd.flatpak.ref",    "application/vnd.flatpak",
    };
    for (const char *name : kPrograms) {
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    }
    return false;
}

} // namespace

AttachmentOpener::Refusal AttachmentOpener::check(const QUrl &url)
{
    if (!url.isValid() || !url.isLocalFile())
        return Refusal::notLocal;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (!info.exists())
        return Refusal::missing;
    // Links are judged by what they lead to.
    const QFileInfo target(info.canonicalFilePath());
    if (target.filePath().isEmpty() || !target.isFile())
        return Refusal::notRegularFile;
    if (target.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0
        || info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
        return Refusal::desktopEntry;
    if (target.isExecutable())
        return Refusal::executable;
    const QMimeDatabase mimes;
    const QMimeType type = mimes.mimeTypeForFile(target, QMimeDatabase::MatchContent);
    if (type.inherits(QStringLiteral("application/x-desktop")))
        return Refusal::desktopEntry;
    if (isProgramType(type) || isProgramType(mimes.mimeTypeForFile(target, QMimeDatabase::MatchExtension)))
        return Refusal::executable;
    return Refusal::none;
}

bool AttachmentOpener::open(const QUrl &url)
{
    if (!mayOpen(url))
        return false;
    const QString canonical = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(canonical));
}

} // namespace vr
