// The deep work screen in the states its header, live block, summary card and
// sound choices show, taken from the whole application on the platform doubles
// (a desktop the program drives, no sound plays), drawn offscreen.
//   deepwork-screens --grab FOLDER   writes into FOLDER:
//     setup.png             idle, the sound bar on its ambient tab
//     setup-ticks.png       idle, the sound bar on its tick tab
//     work-legitimate.png   a work phase, a legitimate application in front
//     work-distracted.png   a work phase, a site that does not count in front
//     work-unreadable.png   a browser whose sites cannot be read (the banner)
//     summary.png           the summary card after the phase
//     ambient-sheet.png     the ambient sound sheet
//     tick-sheet.png        the tick sound sheet
#include "app/VoskenRararApp.h"
#include "common/SampleStore.h"
#include "core/ModelContext.h"
#include "services/AmbientSoundService.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/SoundBar.h"
#include "ui/deepwork/SoundSheets.h"
#include "ui/kit/AppStyle.h"
#include "ui/shell/MainWindow.h"

#include "support/PlatformDoubles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace vr;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args.at(1) != QLatin1String("--grab")) {
        std::fputs("usage: deepwork-screens --grab FOLDER\n", stderr);
        return 2;
    }
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    applyAppStyle(app);

    test::PlatformDoubles doubles(true);
    test::ManualClock &clock = doubles.clock;
    QTemporaryDir storeDir;
    ModelContext::OpenResult store = ModelContext::open(storeDir.path(), clock);
    if (!store.ok())
        return 1;
    tools::addSampleProject(*store.context, QStringLiteral("Thèse"), QStringLiteral("📚"), QStringLiteral("#f59e0b"),
                            {"Lecture", "Rédaction"}, 6);
    store.context->save();

    VoskenRararApp root(doubles.platform, std::move(store.context));
    root.launch();
    MainWindow &window = root.mainWindow();
    window.resize(1280, 900);
    PomodoroTimerService &timer = root.timerService();
    DeepWorkView *screen = window.findChild<DeepWorkView *>();
    if (!screen)
        return 1;
    for (TaskItem *task : root.modelContext().tasks().mid(0, 3))
        timer.addTaskToQueue(task);

    const AppIdentity editor = test::FakeWorkspace::app(QStringLiteral("code"), QStringLiteral("Visual Studio Code"), 11);
    const AppIdentity firefox = test::FakeWorkspace::app(QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), 12);
    root.appBlocker().addAppToWhitelist(editor.desktopId);
    root.appBlocker().addAppToWhitelist(firefox.desktopId);
    root.appBlocker().addSiteToWhitelist(firefox.desktopId, QStringLiteral("docs.qt.io"));

    bool ok = true;
    auto seconds = [&](int n) {
        for (int s = 0; s < n; ++s)
            clock.advance(1000);
    };
    // Each step changes the screen, then the window is grabbed once it has drawn.
    QList<std::pair<QString, std::function<void()>>> steps = {
        {QStringLiteral("setup.png"), [] {}},
        {QStringLiteral("setup-ticks.png"), [&] { screen->soundBar()->setSelectedSoundTab(SoundTab::tick); }},
        {QStringLiteral("work-legitimate.png"),
         [&] {
             screen->soundBar()->setSelectedSoundTab(SoundTab::ambient);
             screen->startSession();
             doubles.workspace.activate(editor);
             seconds(6 * 60 + 12);
         }},
        {QStringLiteral("work-distracted.png"),
         [&] {
             BrowserTabRead read;
             read.outcome = BrowserTabRead::Outcome::address;
             read.address = QStringLiteral("https://www.youtube.com/watch?v=focus");
             doubles.browserTabs.setRead(read);
             doubles.workspace.activate(firefox);
             seconds(95);
         }},
        {QStringLiteral("work-unreadable.png"),
         [&] {
             BrowserTabRead refused;
             refused.outcome = BrowserTabRead::Outcome::notExposed;
             doubles.browserTabs.setRead(refused);
             seconds(2);
         }},
        {QStringLiteral("summary.png"),
         [&] {
             doubles.browserTabs.setAddress(QStringLiteral("https://docs.qt.io/qt-6/"));
             seconds(3);
             doubles.workspace.activate(editor);
             seconds(30);
             timer.pauseSession();
             timer.resumeSession();
             seconds(timer.timeRemaining() + 1);
         }},
        {QStringLiteral("ambient-sheet.png"), [&] { screen->openAmbientSettings(); }},
        {QStringLiteral("tick-sheet.png"),
         [&] {
             screen->ambientSettingsSheet()->reject();
             screen->openTickSoundSettings();
         }},
    };
    int index = 0;
    std::function<void()> next = [&] {
        if (index == steps.size()) {
            timer.stopSession();
            app.exit(ok ? 0 : 1);
            return;
        }
        steps[index].second();
        QTimer::singleShot(400, &app, [&] {
            ok = window.grab().save(out.filePath(steps[index].first)) && ok;
            if (auto *indicator = window.findChild<QWidget *>(QStringLiteral("activityStatusIndicator")))
                std::fprintf(stderr, "%s: indicator %s, %dx%d (wants %dx%d)\n", qPrintable(steps[index].first),
                             qPrintable(indicator->accessibleName()), indicator->width(), indicator->height(),
                             indicator->sizeHint().width(), indicator->sizeHint().height());
            // A sheet is a window of its own: grab it beside the window.
            for (QDialog *sheet : screen->findChildren<QDialog *>()) {
                if (sheet->isVisible())
                    ok = sheet->grab().save(out.filePath(QStringLiteral("sheet-") + steps[index].first)) && ok;
            }
            ++index;
            next();
        });
    };
    QTimer::singleShot(300, &app, next);
    return app.exec();
}
