#include "platform/HttpPoster.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace vr {

QString httpPosterModulePath()
{
    // Installed as <prefix>/lib/vosken-rarar beside <prefix>/bin; the build tree has
    // the same layout.
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral(VOSKEN_MODULE_DIR_FROM_BIN "/vosken-network.so"));
}

std::unique_ptr<HttpPoster> loadHttpPoster(QString *why)
{
    // Opened once and never closed: the posters it made may outlive any one user.
    static QLibrary *module = [] {
        auto *library = new QLibrary(httpPosterModulePath());
        library->setLoadHints(QLibrary::PreventUnloadHint);
        return library;
    }();
    const auto create = reinterpret_cast<VoskenCreateHttpPoster>(module->resolve("vosken_create_http_poster"));
    if (!create) {
        if (why)
            *why = module->errorString();
        return nullptr;
    }
    return std::unique_ptr<HttpPoster>(create());
}

} // namespace vr
