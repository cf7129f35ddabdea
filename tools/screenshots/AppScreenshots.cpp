// The metadata's screenshots, taken from the application itself: the whole
// application as main() composes it, over a sample store in a temporary folder, on
// the platform doubles (no desktop is followed, no sound plays), drawn offscreen.
//   app-screenshots --grab FOLDER   writes FOLDER/main-window.png and
//                                   FOLDER/focus-session.png, the files that
//                                   vosken-rarar.metainfo.xml names
#include "app/VoskenRararApp.h"
#include "common/SampleStore.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"

#include "support/PlatformDoubles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace vr;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args.at(1) != QLatin1String("--grab")) {
        std::fputs("usage: app-screenshots --grab FOLDER\n", stderr);
        return 2;
    }
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    applyAppStyle(app);
    QApplication::setWindowIcon(VoskenLogo::applicationIcon());

    test::PlatformDoubles doubles(true); // French texts, accessibility granted
    test::ManualClock &clock = doubles.clock;
    const VoskenRararApp::Platform &platform = doubles.platform;

    QTemporaryDir storeDir;
    ModelContext::OpenResult store = ModelContext::open(storeDir.path(), clock);
    if (!store.ok())
        return 1;
    ModelContext &context = *store.context;
    Project *site = tools::addSampleProject(context, QStringLiteral("Site vitrine"), QStringLiteral("🚀"),
                                            QStringLiteral("#06b6d4"), {"Design", "Build", "Ship"}, 5);
    tools::addSampleProject(context, QStringLiteral("Thèse"), QStringLiteral("📚"), QStringLiteral("#f59e0b"),
                            {"Lecture", "Rédaction"}, 12);
    tools::addSampleProject(context, QStringLiteral("Maison"), QStringLiteral("🏡"), QStringLiteral("#10b981"), {}, 3);
    context.save();

    VoskenRararApp root(platform, std::move(store.context));
    root.launch();
    MainWindow &window = root.mainWindow();

    bool ok = true;
    auto grab = [&](const QString &name) {
        ok = window.grab().save(out.filePath(name)) && ok;
    };
    QTimer::singleShot(300, &app, [&] {
        grab(QStringLiteral("main-window.png"));
        // A work phase under way, followed from another screen: the timer floats.
        root.content().navigationSelection().select(NavigationItem::project(site));
        root.timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 25 * 60);
        for (int second = 0; second < 7 * 60 + 42; ++second)
            clock.advance(1000);
        QTimer::singleShot(300, &app, [&] {
            grab(QStringLiteral("focus-session.png"));
            root.timerService().stopSession();
            app.exit(ok ? 0 : 1);
        });
    });
    return app.exec();
}
