#include "core/Localizer.h"
#include "core/Preferences.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/MediaBackend.h"
#include "ui/kit/AppStyle.h"
#include "ui/shell/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

namespace {

// Qt's own dialog texts (buttons of message boxes, file dialogs) in the chosen language.
void followLanguageWithQtTranslations(QApplication &app, vr::Localizer &localizer)
{
    auto *translator = new QTranslator(&app);
    auto load = [&app, &localizer, translator] {
        QCoreApplication::removeTranslator(translator);
        if (translator->load(localizer.appLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
    };
    load();
    QObject::connect(&localizer, &vr::Localizer::languageChanged, &app, load);
}

} // namespace

int main(int argc, char *argv[])
{
    QString why;
    if (!vr::displayAvailable(&why)) {
        std::fprintf(stderr, "vosken-rarar: %s\n", qPrintable(why));
        return 1;
    }

    vr::selectMediaBackend(); // before anything touches Qt Multimedia

    QApplication::setApplicationName(QStringLiteral("vosken-rarar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vosken Rarar"));
    QApplication::setDesktopFileName(QStringLiteral("vosken-rarar"));
    QApplication app(argc, argv);

    vr::Preferences preferences(vr::Preferences::defaultFilePath());
    vr::Localizer &localizer = vr::Localizer::instance();
    localizer.install(&preferences);
    localizer.moduleBundlePath(); // stops here, with a clear message, when the bundle is missing

    vr::applyAppStyle(app);
    followLanguageWithQtTranslations(app, localizer);

    vr::MainWindow window;
    window.show();
    return app.exec();
}
