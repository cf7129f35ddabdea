#include "platform/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace vr {

QString modulePath(const QString &fileName)
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral(VOSKEN_MODULE_DIR_FROM_BIN "/") + fileName);
}

void *moduleFunction(const QString &fileName, const char *symbol, QString *why, QLibrary::LoadHints hints)
{
    // Kept for the life of the process, like the modules themselves.
    static auto *opened = new QHash<QString, QLibrary *>;
    QLibrary *&module = (*opened)[fileName];
    if (!module) {
        module = new QLibrary(modulePath(fileName));
        module->setLoadHints(hints | QLibrary::PreventUnloadHint);
    }
    void *function = reinterpret_cast<void *>(module->resolve(symbol));
    if (!function && why)
        *why = module->errorString();
    return function;
}

} // namespace vr
