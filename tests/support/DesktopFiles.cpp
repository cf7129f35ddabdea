#include "support/DesktopFiles.h"

#include <QFile>

namespace vr::test {

bool writeDesktopFile(const QString &folder, const QString &id, const QString &name)
{
    QFile f(folder + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=/usr/bin/true\n";
    return f.write(text) == text.size();
}

} // namespace vr::test
