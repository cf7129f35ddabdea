// The application built whole on fakes over a real store: start-up, the launch log
// line, the wiring on every appearance, the update command, the screen switch with
// its fresh and kept screens, a deleted project leaving the selection, and the
// order and click-through of the layers, the work left until after the first paint.
#include "AppVersion.h"
#include "app/AfterFirstPaint.h"
#include "app/FirstPaintReport.h"
#include "app/SingleInstance.h"
#include "app/VoskenRararApp.h"
#include "AppFixture.h"

#include "core/Localizer.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "services/AICoachService.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/ImmersionService.h"
#include "services/PomodoroTimerService.h"
#include "services/UpdaterService.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanCardView.h"
#include "ui/board/KanbanColumnView.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/shell/CoachOverlayView.h"
#include "ui/shell/BubbleParticlesView.h"
#include "ui/shell/ImmersionOverlayView.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/StoreNoticeBar.h"
#include "ui/shell/PomodoroTimerView.h"
#include "ui/shell/ProjectBoard.h"
#include "ui/shell/ScreenPlaceholder.h"
#include "ui/shell/TrayController.h"
#include "ui/shell/WelcomeView.h"

#include "support/FakeAccessibility.h"
#include "support/FakeBrowserTabs.h"
#include "support/FakeAmbientPlayer.h"
#include "support/FakeIdleTimeSource.h"
#include "support/FakeUpdateBackend.h"
#include "support/FakeWorkspace.h"
#include "support/ManualClock.h"
#include "support/NoRoomToWrite.h"
#include "support/RecordingAudioOutput.h"
#include "support/RecordingEffectPlayer.h"
#include "support/RecordingNotifier.h"
#include "support/Records.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace vr;

using Fixture = test::AppFixture;

class TestVoskenRararApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void launchLogsAccessibility_data();
    void launchLogsAccessibility();
    void windowAtStart();
    void leastSizeOnAScreen_data();
    void leastSizeOnAScreen();
    void laptopScreenReachesEveryBottom();
    void activeTaskCardShowsItsBlocks_data();
    void activeTaskCardShowsItsBlocks();
    void dropLeavesTheViewWhereItWas_data();
    void dropLeavesTheViewWhereItWas();
    void afterTheFirstPaint_data();
    void afterTheFirstPaint();
    void firstPaintReportedBeforeTheWorkAfterIt();
    void wiringOnEveryAppearance();
    void workPhaseTracksUsage();
    void updateCommandFollowsBackend();
    void aboutBoxShowsTheVersion();
    void eachSelectionBuildsItsScreen();
    void statisticsAfreshBoardKept();
    void deletedProjectLeavesSelection();
    void projectMadeOnAFullDisk();
    void floatingTimerFollowsSelectionAndTimer();
    void overlayOrderAndClicks();
    void sessionOverlaysInTheWindow();
    void singleInstance();
    void singleInstanceHearsOnlyAWholeRequest_data();
    void singleInstanceHearsOnlyAWholeRequest();
    void singleInstanceTakesOverALeftSocket();
    void secondStartOfTheProgramHandsOver();
};

void TestVoskenRararApp::launchLogsAccessibility_data()
{
    QTest::addColumn<bool>("trusted");
    QTest::newRow("refused") << false;
    QTest::newRow("granted") << true;
}

void TestVoskenRararApp::launchLogsAccessibility()
{
    QFETCH(bool, trusted);
    LogCapture log;
    Fixture f(trusted);
    QSignalSpy checked(f.app.get(), &VoskenRararApp::accessibilityChecked);
    f.app->launch();
    QTRY_COMPARE(checked.count(), 1);
    const QString expected = QStringLiteral("VoskenPlannerApp: Accessibility permissions granted: ")
        + (trusted ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(log.lines().count(expected), 1);
    QCOMPARE(f.accessibility.queries, 1);
}

void TestVoskenRararApp::workPhaseTracksUsage()
{
    // The timer of the running application drives the real usage tracker, which
    // stores its stretches in the application's store.
    Fixture f;
    f.app->launch();
    QTRY_VERIFY(f.app->appearanceCount() >= 1);
    f.app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 60);
    f.workspace.activate(test::FakeWorkspace::app(QStringLiteral("org.gnome.Calculator"), QStringLiteral("Calculator"), 77));
    f.clock.advanceSeconds(20);
    QCOMPARE(f.app->usageService().getCurrentMetrics().distracted, 20);
    f.app->timerService().stopSession();
    const QList<AppUsageSession> usage = f.app->modelContext().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(usage.size(), 1);
    QCOMPARE(usage.first().bundleID, QStringLiteral("org.gnome.Calculator"));
    QCOMPARE(usage.first().durationSeconds, 20);
}

void TestVoskenRararApp::leastSizeOnAScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("least");
    // A 25-point frame and a 21-point menu bar.
    QTest::newRow("large screen: the design's") << QSize(1920, 1050) << QSize(1200, 820);
    QTest::newRow("exactly enough") << QSize(1202, 866) << QSize(1200, 820);
    QTest::newRow("1280 x 800 laptop") << QSize(1280, 770) << QSize(1200, 724);
    QTest::newRow("1366 x 768 laptop") << QSize(1366, 740) << QSize(1200, 694);
    QTest::newRow("1920 x 1080 at 150 %") << QSize(1280, 690) << QSize(1200, 644);
    QTest::newRow("narrow screen") << QSize(1024, 740) << QSize(1022, 694);
}

void TestVoskenRararApp::leastSizeOnAScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, least);
    QCOMPARE(MainWindow::minimumContentSize(available, QSize(2, 25), 21), least);
}

// In a window the size of a 1280 x 720 screen, the bottom of each screen is within
// reach: the sidebar's profile row shows, and the deep work screen scrolls to its
// task section.
void TestVoskenRararApp::laptopScreenReachesEveryBottom()
{
    Fixture f;
    f.app->launch();
    MainWindow &w = f.app->mainWindow();
    w.setMinimumSize(0, 0);
    w.centralWidget()->setMinimumSize(0, 0);
    w.resize(1280, 644 + w.menuBar()->sizeHint().height());
    MainSplitView &content = *w.content();
    QTRY_COMPARE(content.height(), 644);
    QWidget *profile = content.sidebar()->findChild<QWidget *>(QStringLiteral("profileRow"));
    QVERIFY(profile);
    QVERIFY(profile->isVisible());
    QVERIFY(profile->mapTo(&content, QPoint(0, profile->height())).y() <= content.height());
    content.navigationSelection().select(NavigationItem::deepWork());
    QTRY_VERIFY(content.currentScreen());
    QScrollArea *scroll = content.screenScroll();
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QWidget *section = nullptr;
    for (QWidget *each : content.currentScreen()->findChildren<QWidget *>(QStringLiteral("taskSection")))
        if (each->isVisibleTo(content.currentScreen()))
            section = each;
    QVERIFY(section);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QRect shown(section->mapTo(scroll->viewport(), QPoint(0, 0)), section->size());
    QVERIFY(scroll->viewport()->rect().contains(shown));
}

void TestVoskenRararApp::activeTaskCardShowsItsBlocks_data()
{
    QTest::addColumn<QSize>("content"); // the window's content below its menu bar
    QTest::newRow("1280 x 720") << QSize(1280, 644);
    QTest::newRow("1600 x 1000") << QSize(1600, 924);
}

// A work phase on four queued tasks with 60-character titles, the first with two
// open subtasks as long: on a laptop's screen as on a large one, the active task
// card shows all its blocks (the first three open tasks, the current one with its
// first two open subtasks), each row whole in the card and in sight on the screen
// (the detail area scrolled to the card where it is lower than the screen).
void TestVoskenRararApp::activeTaskCardShowsItsBlocks()
{
    QFETCH(QSize, content);
    Fixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("fr"));
    ModelContext &store = f.app->modelContext();
    Project *project = f.addProject(QStringLiteral("Refonte du site"));
    const QStringList titles = {
        QStringLiteral("Rédiger l'introduction du rapport annuel et relire la suite."),
        QStringLiteral("Préparer la présentation du comité de pilotage trimestriel :"),
        QStringLiteral("Corriger les retours de relecture du chapitre méthodologique"),
        QStringLiteral("Mettre à jour toute la documentation d'installation du site."),
    };
    QList<TaskItem *> queue;
    for (const QString &title : titles) {
        QCOMPARE(title.size(), 60);
        queue << test::addTask(store, {.title = title, .project = project});
    }
    for (const char *title : {"Vérifier chaque chiffre du rapport avec sa source d'origine.",
                              "Envoyer une version propre à toute l'équipe avant vendredi 9"}) {
        QCOMPARE(QString::fromUtf8(title).size(), 60);
        test::addTask(store, {.title = QString::fromUtf8(title), .parent = queue.first()});
    }
    store.save();
    f.app->launch();
    MainWindow &w = f.app->mainWindow();
    MainSplitView &shell = *w.content();
    for (TaskItem *task : std::as_const(queue))
        f.app->timerService().addTaskToQueue(task);
    f.app->timerService().startSession(queue.first(), PomodoroTimerService::PomodoroPhase::work, 1500);
    shell.navigationSelection().select(NavigationItem::deepWork());
    QWidget *card = nullptr;
    QTRY_VERIFY((card = shell.findChild<QWidget *>(QStringLiteral("activeTaskCard"))) && card->isVisible());
    // Once the setup block has left (its room goes to the session block).
    QWidget *setup = shell.currentScreen()->findChild<QWidget *>(QStringLiteral("setupBlock"));
    QVERIFY(setup);
    QTRY_VERIFY(setup->isHidden());
    // The window as that screen holds it (the offscreen screen is smaller than the
    // largest, and would keep it taller).
    w.setMinimumSize(0, 0);
    w.centralWidget()->setMinimumSize(0, 0);
    w.resize(content.width(), content.height() + w.menuBar()->sizeHint().height());
    QTRY_COMPARE(shell.size(), content);
    QTest::qWait(100); // laid out again

    // The rows the card shows, each whole in the card and on screen (the detail
    // area scrolled to the card, as a person reading it would).
    QScrollArea *scroll = shell.screenScroll();
    scroll->ensureWidgetVisible(card, 0, 0);
    const QRect seen(QPoint(0, 0), scroll->viewport()->size());
    QStringList shown;
    for (QWidget *row : card->findChildren<QWidget *>()) {
        if (row->objectName() != QLatin1String("taskRow") && row->objectName() != QLatin1String("subtaskRow"))
            continue;
        if (!row->isVisibleTo(card))
            continue;
        const QRect inCard(row->mapTo(card, QPoint(0, 0)), row->size());
        const QString title = static_cast<QAbstractButton *>(row)->text();
        QVERIFY2(card->rect().contains(inCard), qPrintable(title));
        const QRect onScreen(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        QVERIFY2(seen.contains(onScreen), qPrintable(title));
        shown << title;
    }
    // The current task first, whatever the room.
    QVERIFY2(!shown.isEmpty() && shown.first() == titles.first(), qPrintable(shown.join(QStringLiteral(" | "))));
    // The rows of the blocks: three tasks and two subtasks, nothing left out.
    QCOMPARE(shown.size(), 5);
    QWidget *more = card->findChild<QWidget *>(QStringLiteral("moreLine"));
    QVERIFY(!more || !more->isVisibleTo(card));
}

void TestVoskenRararApp::dropLeavesTheViewWhereItWas_data()
{
    QTest::addColumn<bool>("screenAtEnd"); // the detail area scrolled to its end first
    // The card dropped is the last one whole in sight, the next one cut: by the
    // window's bottom edge, and by the column's.
    QTest::newRow("detail area at its top") << false;
    QTest::newRow("detail area at its end") << true;
}

// A card dragged from a board shorter than the design's height (a laptop's screen,
// the detail area scrolling) onto the next column: the card that held the keyboard
// focus leaves its column, the card taking its place there gets the focus, and
// nothing moves under the pointer: neither the detail area (it jumped 59 to 79 px to
// bring that card into view) nor either column.
void TestVoskenRararApp::dropLeavesTheViewWhereItWas()
{
    QFETCH(bool, screenAtEnd);
    Fixture f;
    ModelContext &store = f.app->modelContext();
    Project *project = f.addProject(QStringLiteral("Refonte du site"));
    for (int t = 0; t < 40; ++t) {
        f.clock.advance(1000);
        test::addTask(store, {.title = QStringLiteral("Tâche %1 au titre d'une longueur ordinaire").arg(t),
                              .status = TaskStatus(t % 2), .project = project});
    }
    store.save();
    f.app->launch();
    MainWindow &w = f.app->mainWindow();
    MainSplitView &shell = *w.content();
    // Active and placed first: either would give the window its least size again.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::qWait(300);
    w.setMinimumSize(0, 0);
    w.centralWidget()->setMinimumSize(0, 0);
    w.resize(1280, 644 + w.menuBar()->sizeHint().height());
    QTRY_COMPARE(shell.height(), 644);
    shell.navigationSelection().select(NavigationItem::project(project));
    KanbanBoardView *board = nullptr;
    QTRY_VERIFY((board = qobject_cast<KanbanBoardView *>(shell.currentScreen())) && board->isVisible());
    KanbanColumnView *todo = board->column(TaskStatus::todo);
    KanbanColumnView *doing = board->column(TaskStatus::inProgress);
    QTRY_VERIFY(todo->cards().size() >= 6);
    QScrollBar *screen = shell.screenScroll()->verticalScrollBar();
    QVERIFY(screen->maximum() > 0);
    screen->setValue(screenAtEnd ? screen->maximum() : 0);
    QTest::qWait(50);

    // What can be seen of the column: its list within the window.
    QScrollArea *todoScroll = todo->scrollArea();
    const QRect window(shell.screenScroll()->viewport()->mapTo(&w, QPoint(0, 0)),
                       shell.screenScroll()->viewport()->size());
    const QRect list(todoScroll->viewport()->mapTo(&w, QPoint(0, 0)), todoScroll->viewport()->size());
    const QRect seen = window & list;
    const auto whole = [&](QWidget *card) {
        return seen.contains(QRect(card->mapTo(&w, QPoint(0, 0)), card->size()));
    };
    const QList<KanbanCardView *> cards = todo->cards();
    qsizetype dropped = -1;
    for (qsizetype i = 0; i + 1 < cards.size(); ++i)
        if (whole(cards.at(i)) && !whole(cards.at(i + 1)))
            dropped = i;
    QVERIFY(dropped >= 0);
    KanbanCardView *card = cards.at(dropped);
    TaskItem *moved = card->task();
    TaskItem *next = cards.at(dropped + 1)->task();
    // Pressed, as the drag starts.
    card->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), card);
    QTest::qWait(20);
    const int screenBefore = screen->value();
    const int todoBefore = todoScroll->verticalScrollBar()->value();
    const int doingBefore = doing->scrollArea()->verticalScrollBar()->value();

    QVERIFY(doing->dropTexts({KanbanCardView::dragPayload(*moved)}));
    QTRY_VERIFY(!todo->tasks().contains(moved));
    QTest::qWait(50);
    QCOMPARE(shell.height(), 644);
    QCOMPARE(screen->value(), screenBefore);
    QCOMPARE(todoScroll->verticalScrollBar()->value(), todoBefore);
    QCOMPARE(doing->scrollArea()->verticalScrollBar()->value(), doingBefore);
    auto *focused = qobject_cast<KanbanCardView *>(QApplication::focusWidget());
    QVERIFY(focused);
    QCOMPARE(focused->task(), next);
}

void TestVoskenRararApp::windowAtStart()
{
    Fixture f;
    f.app->launch();
    MainWindow &w = f.app->mainWindow();
    QVERIFY(w.isVisible());
    QVERIFY(!f.app->tray()); // not before the window is on screen
    QCOMPARE(w.windowTitle(), QStringLiteral("Vosken Rarar"));
    // The minimum is the content's, below the menu bar: 1200 x 820 within what the
    // screen's free area holds (this test screen is smaller); made as small as it
    // goes, the window gives its content that much, and no more.
    const QSize least = MainWindow::minimumContentSize(w.screen()->availableGeometry().size(),
                                                       w.frameGeometry().size() - w.geometry().size(),
                                                       w.menuBar()->sizeHint().height());
    QVERIFY(least.width() <= 1200 && least.height() <= 820);
    w.resize(100, 100);
    QTRY_COMPARE(w.centralWidget()->size(), least);
    // There the screen keeps the design's height and scrolls; in a window large
    // enough nothing scrolls and the screen takes the whole detail area.
    MainSplitView &content = *w.content();
    QCOMPARE(content.currentScreen()->height(), MainSplitView::kScreenMinimumHeight);
    QVERIFY(content.screenScroll()->verticalScrollBar()->maximum() > 0);
    w.resize(1400, 1000);
    QTRY_COMPARE(content.screenScroll()->verticalScrollBar()->maximum(), 0);
    QTRY_COMPARE(content.currentScreen()->size(), content.screenScroll()->viewport()->size());
    QCOMPARE(content.screenScroll()->viewport()->size(), content.screenScroll()->size());
    QCOMPARE(w.palette().color(QPalette::Window), Palette::bgBase());
    QCOMPARE(w.locale().language(), QLocale::French); // "app_language" absent
    // No tray host offscreen: the panel is reachable from the application menu,
    // once the window is on screen.
    QTRY_VERIFY(f.app->tray());
    QVERIFY(f.app->tray()->panelAction());
    QVERIFY(w.applicationMenu()->actions().contains(f.app->tray()->panelAction()));
    QVERIFY(!f.app->tray()->panel()); // built when first opened
    QCOMPARE(f.selection().selection(), NavigationSelection(NavigationItem::deepWork()));
    QCOMPARE(f.shell().currentScreen()->objectName(), QStringLiteral("deepWorkScreen"));
    // The store's notices have their place above the screen, empty while all is well.
    auto *notices = f.shell().detailArea()->findChild<StoreNoticeBar *>();
    QVERIFY(notices);
    QVERIFY(notices->isHidden());

    f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("de"));
    QTRY_COMPARE(w.locale().language(), QLocale::German);

    const Qt::WindowFlags styled = VoskenRararApp::styledWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    QVERIFY(styled.testFlag(Qt::WindowStaysOnTopHint)); // what it had stays
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint})
        QVERIFY(styled.testFlag(hint));
}

void TestVoskenRararApp::afterTheFirstPaint_data()
{
    QTest::addColumn<QString>("window"); // "shown", "never shown", "context gone"
    QTest::newRow("shown") << QStringLiteral("shown");
    QTest::newRow("never shown") << QStringLiteral("never shown");
    QTest::newRow("context gone") << QStringLiteral("context gone");
}

// The deferred work waits for the window's paint, runs once, and runs all the same
// when no paint comes; never once its context is gone.
void TestVoskenRararApp::afterTheFirstPaint()
{
    QFETCH(QString, window);
    QWidget shown;
    shown.resize(200, 100);
    auto *context = new QObject;
    auto deleteContext = qScopeGuard([&context] { delete context; });
    int runs = 0;
    bool paintedFirst = false;
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                seen = true;
            return false;
        }
    } paint;
    shown.installEventFilter(&paint);
    AfterFirstPaint::run(&shown, context, [&] {
        ++runs;
        paintedFirst = paint.seen;
    });
    QElapsedTimer clock;
    clock.start();
    if (window == QLatin1String("shown")) {
        shown.show();
        QCOMPARE(runs, 0); // nothing before the event loop paints
        QTRY_COMPARE(runs, 1);
        QVERIFY(paintedFirst);
        shown.update();
        QTest::qWait(AfterFirstPaint::kLatestMs + 100); // neither a second paint nor the latest time
        QCOMPARE(runs, 1);
    } else if (window == QLatin1String("never shown")) {
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, AfterFirstPaint::kLatestMs * 3);
        QVERIFY(clock.elapsed() >= AfterFirstPaint::kLatestMs - 50);
        QVERIFY(!paintedFirst);
    } else {
        delete context;
        context = nullptr;
        shown.show();
        QTest::qWait(AfterFirstPaint::kLatestMs + 100);
        QCOMPARE(runs, 0);
    }
}

// The start-up benchmark's report of the first paint comes once the window and its
// widgets have painted, and before the work queued for after that paint, although
// that work's filters (installed later, as the launch installs them) see the paint
// first: the report measures the wait for the window, not what follows it.
void TestVoskenRararApp::firstPaintReportedBeforeTheWorkAfterIt()
{
    QWidget window;
    window.resize(200, 100);
    struct PaintedChild : QWidget {
        using QWidget::QWidget;
        QStringList *order = nullptr;
        void paintEvent(QPaintEvent *) override { *order << QStringLiteral("child painted"); }
    };
    QStringList order;
    auto *child = new PaintedChild(&window);
    child->order = &order;
    child->setGeometry(10, 10, 50, 50);
    QObject context;
    FirstPaintReport::watch(&window, [&order] { order << QStringLiteral("reported"); });
    AfterFirstPaint::run(&window, &context, [&order] { order << QStringLiteral("after the paint"); });
    AfterFirstPaint::run(&window, &context, [&order] { order << QStringLiteral("after the paint"); });
    window.show();
    QTRY_COMPARE(order.size(), 4);
    QCOMPARE(order, QStringList({QStringLiteral("child painted"), QStringLiteral("reported"),
                                 QStringLiteral("after the paint"), QStringLiteral("after the paint")}));
    window.update();
    QTest::qWait(50);
    QCOMPARE(order.count(QStringLiteral("reported")), 1); // the first paint only
}

void TestVoskenRararApp::wiringOnEveryAppearance()
{
    Fixture f;
    PomodoroTimerService &timer = f.app->timerService();
    QCOMPARE(timer.modelContext(), nullptr);
    QSignalSpy styled(f.app.get(), &VoskenRararApp::windowStyled);
    f.app->launch();
    QCOMPARE(f.app->appearanceCount(), 1);
    QCOMPARE(timer.modelContext(), &f.app->modelContext());
    QCOMPARE(timer.tickSoundService(), &f.app->tickSoundService());
    QCOMPARE(styled.count(), 0); // a later turn
    QTRY_COMPARE(styled.count(), 1);

    // Hidden and shown again (as a restored window is): the wiring runs again.
    f.app->mainWindow().hide();
    f.app->mainWindow().show();
    QCOMPARE(f.app->appearanceCount(), 2);
    QTRY_COMPARE(styled.count(), 2);
    QCOMPARE(timer.modelContext(), &f.app->modelContext());

    // Two appearances, still one coach message per blocked application and per
    // interruption.
    AICoachService &coach = f.app->coachService();
    Q_EMIT f.app->appBlocker().blockedAppAttempt(QStringLiteral("Mail"));
    QTRY_COMPARE(coach.messages().size(), 1);
    QVERIFY(coach.messages().last().text.contains(QStringLiteral("Mail")));
    timer.stopSession(); // "stop" is sent in every state
    QTRY_COMPARE(coach.messages().size(), 2);
    QTest::qWait(50);
    QCOMPARE(coach.messages().size(), 2);
}

void TestVoskenRararApp::updateCommandFollowsBackend()
{
    Fixture f;
    MainWindow &w = f.app->mainWindow();
    QCOMPARE(f.updates.starts, 1);
    QAction *about = w.aboutAction();
    QAction *check = w.checkForUpdatesAction();
    const QList<QAction *> actions = w.applicationMenu()->actions();
    QCOMPARE(w.applicationMenu()->title(), QStringLiteral("Vosken Rarar"));
    QCOMPARE(actions.indexOf(check), actions.indexOf(about) + 1);
    QCOMPARE(check->text(), QStringLiteral("Rechercher des mises à jour…"));
    QVERIFY(!check->isEnabled());

    f.updates.setCanCheck(true);
    QTRY_VERIFY(check->isEnabled());
    check->trigger();
    QCOMPARE(f.updates.checks, 1);
    f.updates.setCanCheck(false);
    QTRY_VERIFY(!check->isEnabled());
}

// The version given once in CMake, in the interface language.
void TestVoskenRararApp::aboutBoxShowsTheVersion()
{
    Fixture f;
    f.env.preferences().setAppLanguage(QStringLiteral("pt"));
    QString title, text;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    f.app->mainWindow().aboutAction()->trigger();
    QCOMPARE(title, QStringLiteral("Sobre o Vosken Rarar"));
    QCOMPARE(text, QStringLiteral("<b>Vosken Rarar</b><br>Versão %1").arg(QString::fromLatin1(kAppVersion)));
    QVERIFY(QString::fromLatin1(kAppVersion).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
}

void TestVoskenRararApp::eachSelectionBuildsItsScreen()
{
    Fixture f;
    Project *project = f.addProject(QStringLiteral("Thèse"));
    struct Case
    {
        NavigationSelection selection;
        const char *screen;
    };
    const QList<Case> cases{
        {NavigationItem::agenda(), "agendaScreen"},
        {NavigationItem::allProjects(), "allProjectsScreen"},
        {NavigationItem::project(project), "projectBoardScreen"},
        {NavigationItem::statistics(), "statisticsScreen"},
        {NavigationItem::settings(), "settingsScreen"},
        {NavigationItem::profile(), "profileScreen"},
        {NavigationItem::feedback(), "feedbackScreen"},
        {std::nullopt, "welcomeView"},
        {NavigationItem::deepWork(), "deepWorkScreen"},
    };
    for (const Case &c : cases) {
        QPointer<QWidget> before = f.shell().currentScreen();
        f.selection().setSelection(c.selection);
        QWidget *screen = f.shell().currentScreen();
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QString::fromLatin1(c.screen));
        QCOMPARE(f.shell().screenScroll()->widget(), screen);
        QVERIFY(f.shell().detailArea()->isAncestorOf(screen));
        QVERIFY(screen != before.data());
        QTRY_VERIFY(!before); // the screen that was left is discarded
    }
    f.selection().clear();
    auto *welcome = qobject_cast<WelcomeView *>(f.shell().currentScreen());
    QVERIFY(welcome);
    auto *title = welcome->findChild<QLabel *>(QStringLiteral("welcomeTitle"));
    QCOMPARE(title->text(), QStringLiteral("Bienvenue dans Vosken Rarar"));
    // Fixed texts, whatever the interface language.
    f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
    QCOMPARE(title->text(), QStringLiteral("Bienvenue dans Vosken Rarar"));
}

void TestVoskenRararApp::statisticsAfreshBoardKept()
{
    Fixture f;
    f.selection().select(NavigationItem::statistics());
    QPointer<QWidget> first = f.shell().currentScreen();
    const QUuid firstRefresh = first->property("refreshID").toUuid();
    QVERIFY(!firstRefresh.isNull());
    QCOMPARE(first->property("selectedTab").toInt(), int(StatsTab::today));
    f.selection().select(NavigationItem::statistics()); // the same selection: kept
    QCOMPARE(f.shell().currentScreen(), first.data());
    f.selection().select(NavigationItem::agenda());
    f.selection().select(NavigationItem::statistics());
    QWidget *second = f.shell().currentScreen();
    QVERIFY(second != first.data());
    QVERIFY(second->property("refreshID").toUuid() != firstRefresh);

    Project *a = f.addProject(QStringLiteral("A"));
    Project *b = f.addProject(QStringLiteral("B"));
    f.selection().select(NavigationItem::project(a));
    auto *board = qobject_cast<ProjectBoard *>(f.shell().currentScreen());
    QVERIFY(board);
    QCOMPARE(board->project(), a);
    f.selection().select(NavigationItem::project(b));
    QCOMPARE(f.shell().currentScreen(), board); // the same board, handed the other project
    QCOMPARE(board->project(), b);
    auto *name = board->findChild<QAbstractButton *>(QStringLiteral("projectName"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("B"));
}

void TestVoskenRararApp::deletedProjectLeavesSelection()
{
    Fixture f;
    Project *kept = f.addProject(QStringLiteral("Kept"));
    Project *doomed = f.addProject(QStringLiteral("Doomed"));
    f.selection().select(NavigationItem::project(doomed));
    f.app->modelContext().deleteRecord(kept); // another project: nothing moves
    QCOMPARE(f.selection().selection()->projectRecord(), doomed);

    f.app->modelContext().deleteRecord(doomed);
    QCOMPARE(f.selection().selection(), NavigationSelection(NavigationItem::allProjects()));
    QCOMPARE(f.shell().currentScreen()->objectName(), QStringLiteral("allProjectsScreen"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A selection of a project already gone lands on the overview too.
    Project *gone = f.addProject(QStringLiteral("Gone"));
    const NavigationItem stale = NavigationItem::project(gone);
    f.app->modelContext().deleteRecord(gone);
    f.selection().select(NavigationItem::agenda());
    f.selection().select(stale);
    QCOMPARE(f.selection().selection(), NavigationSelection(NavigationItem::allProjects()));
}

void TestVoskenRararApp::projectMadeOnAFullDisk()
{
    // It showed in the sidebar, was never stored and was gone after quitting, with
    // nothing in the window to say so.
    Fixture f;
    f.app->launch();
    ModelContext &context = f.app->modelContext();
    auto *notices = f.shell().detailArea()->findChild<StoreNoticeBar *>();
    QVERIFY(notices);
    QUuid id;
    {
        test::NoRoomToWrite full;
        id = f.addProject(QStringLiteral("Thèse"))->id();
        QVERIFY(!context.save());
        QVERIFY(notices->isVisible());
        QVERIFY(context.saveProblem());
        QVERIFY2(notices->saveNoticeText().contains(localized(context.saveProblem()->causeKey)),
                 qPrintable(notices->saveNoticeText()));
        f.clock.advance(60 * 1000); // tried again meanwhile, in vain
        QVERIFY(context.hasChanges());
        QVERIFY(notices->isVisible());
    }
    // Room again: the next try stores it and the notice goes.
    f.clock.advance(60 * 1000);
    QVERIFY(!context.hasChanges());
    QVERIFY(notices->isHidden());
    f.app.reset();
    auto reopened = ModelContext::open(f.storeDir.path(), f.clock);
    QVERIFY(reopened.ok());
    QVERIFY(reopened.context->find<Project>(id));
}

void TestVoskenRararApp::floatingTimerFollowsSelectionAndTimer()
{
    Fixture f;
    int built = 0;
    // A stand-in card, to see the layer come and go.
    ScreenFactory screens;
    screens.miniTimer = [&built](QSize, QWidget *parent) {
        ++built;
        auto *card = new QPushButton(QStringLiteral("timer"), parent);
        card->setFixedSize(300, 180);
        return card;
    };
    ModelContext::OpenResult store = ModelContext::open(f.storeDir.path() + QStringLiteral("/2"), f.clock);
    MainSplitView shell(store.context.get(), f.app->timerService(), screens);
    shell.resize(1200, 820);
    // On screen: a card that nobody can see comes and goes at once.
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));
    PomodoroTimerService &timer = f.app->timerService();

    QVERIFY(!shell.floatingTimer());
    shell.navigationSelection().select(NavigationItem::agenda());
    QVERIFY(!shell.floatingTimer()); // idle, no task
    timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime);
    QVERIFY(shell.floatingTimer());
    QCOMPARE(shell.floatingTimer()->geometry(), QRect(1200 - 24 - 300, 820 - 24 - 180, 300, 180));
    QPointer<QWidget> first = shell.floatingTimer();
    shell.navigationSelection().select(NavigationItem::deepWork());
    QVERIFY(!shell.floatingTimer());
    // Called back while it fades out, the same card turns round.
    shell.navigationSelection().clear(); // no selection counts as another screen
    QCOMPARE(shell.floatingTimer(), first.data());
    QCOMPARE(built, 1);
    timer.stopSession();
    QVERIFY(!shell.floatingTimer());
    // Gone once its exit has played; the next session builds a new card.
    QTRY_VERIFY(!first);
    timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime);
    QVERIFY(shell.floatingTimer());
    QCOMPARE(built, 2);
    timer.stopSession();
}

void TestVoskenRararApp::overlayOrderAndClicks()
{
    Fixture f;
    ScreenFactory screens;
    int screenClicks = 0;
    screens.agenda = [&screenClicks](QWidget *parent) {
        auto *button = new QPushButton(QStringLiteral("screen"), parent);
        button->setObjectName(QStringLiteral("screenButton"));
        QObject::connect(button, &QPushButton::clicked, [&screenClicks] { ++screenClicks; });
        return button;
    };
    screens.miniTimer = [](QSize, QWidget *parent) {
        auto *card = new QPushButton(QStringLiteral("timer"), parent);
        card->setObjectName(QStringLiteral("timerCard"));
        card->setFixedSize(300, 180);
        return card;
    };
    screens.coachOverlay = [](QWidget *parent) {
        auto *card = new QPushButton(QStringLiteral("coach"), parent);
        card->setObjectName(QStringLiteral("coachCard"));
        card->setFixedSize(420, 90);
        return card;
    };
    ModelContext::OpenResult store = ModelContext::open(f.storeDir.path() + QStringLiteral("/2"), f.clock);
    auto *shell = new MainSplitView(store.context.get(), f.app->timerService(), screens);
    UpdaterService updater(f.updates);
    MainWindow window(shell, updater);
    auto *immersion = new QWidget;
    immersion->setObjectName(QStringLiteral("immersion"));
    window.setImmersionOverlay(immersion);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    shell->navigationSelection().select(NavigationItem::agenda());
    f.app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::breakTime);
    QWidget *timerCard = shell->floatingTimer();
    QWidget *coachCard = shell->coachOverlay();
    QVERIFY(timerCard && coachCard);

    // Back to front: detail area, timer card, coach card; the immersion layer on top
    // of everything, filling the window.
    const QObjectList order = shell->children();
    const qsizetype detail = order.indexOf(shell->detailArea());
    QVERIFY(detail < order.indexOf(timerCard));
    QVERIFY(order.indexOf(timerCard) < order.indexOf(coachCard));
    QCOMPARE(immersion->parentWidget()->children().last(), immersion);
    QCOMPARE(immersion->size(), window.centralWidget()->size());

    // The cards are the size of their card: a click beside them reaches the screen.
    QCOMPARE(timerCard->size(), QSize(300, 180));
    QCOMPARE(coachCard->size(), QSize(420, 90));
    auto clickAt = [&window](QWidget *target) {
        const QPoint inWindow = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow);
    };
    auto *screenButton = shell->currentScreen();
    clickAt(screenButton); // through the immersion layer, away from the cards
    QCOMPARE(screenClicks, 1);
    int coachClicks = 0;
    connect(static_cast<QPushButton *>(coachCard), &QPushButton::clicked, this, [&coachClicks] { ++coachClicks; });
    clickAt(coachCard); // the coach card is above the timer where they overlap
    QCOMPARE(coachClicks, 1);
    f.app->timerService().stopSession();
}

// The real overlays in the running window: the mini timer stays where it was
// dragged when the window changes size, the coach's card sits 24 px from the bottom
// and trailing edges above the timer and grows with a long message, and the
// immersion layer covers the window while submerged and is hidden otherwise (shown
// empty, it would take part in every repaint of the window).
void TestVoskenRararApp::sessionOverlaysInTheWindow()
{
    Motion::setInstant(true);
    Fixture f;
    f.app->launch();
    MainWindow &window = f.app->mainWindow();
    window.resize(1200, 820);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    MainSplitView &shell = f.shell();
    auto *immersion = qobject_cast<ImmersionOverlayView *>(window.immersionOverlay());
    QVERIFY(immersion);
    QVERIFY(!immersion->isVisible());
    f.app->immersionService().enterDeepDive();
    QVERIFY(immersion->isVisible());
    QCOMPARE(immersion->geometry(), window.centralWidget()->rect());
    QVERIFY(immersion->bubbles()->isAnimating());
    f.app->immersionService().surface();
    QVERIFY(!immersion->isVisible());

    f.selection().select(NavigationItem::agenda());
    f.app->timerService().startSession(nullptr, PomodoroTimerService::PomodoroPhase::work);
    auto *timerCard = qobject_cast<PomodoroTimerView *>(shell.floatingTimer());
    QVERIFY(timerCard);
    QTRY_COMPARE(timerCard->containerSize(), QSizeF(shell.size()));
    QCOMPARE(QPointF(timerCard->pos()), timerCard->cardPosition());

    QTest::mousePress(timerCard, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint target = timerCard->mapToGlobal(QPoint(-295, -195));
    QTest::mouseMove(timerCard, QPoint(-295, -195));
    QTest::mouseRelease(timerCard, Qt::LeftButton, {}, timerCard->mapFromGlobal(target)); // it moved along
    QCOMPARE(f.app->timerService().floatingOffset(), QSizeF(-300, -200));
    const QPoint dragged = timerCard->pos();
    window.resize(window.size() + QSize(100, 80)); // the content grows by as much
    QTRY_COMPARE(timerCard->containerSize(), QSizeF(shell.size()));
    QCoreApplication::processEvents();
    // Still 300 px left of and 200 px above its resting place in the larger window.
    QCOMPARE(QPointF(timerCard->pos()), timerCard->cardPosition());
    QCOMPARE(timerCard->pos(), dragged + QPoint(100, 80));

    f.app->timerService().pauseSession(); // the coach speaks up
    auto *coachCard = qobject_cast<CoachOverlayView *>(shell.coachOverlay());
    QVERIFY(coachCard);
    QTRY_VERIFY(coachCard->isVisible());
    auto bottomTrailingInset = [&shell](QWidget *card) {
        return QPoint(shell.width() - card->geometry().right() - 1, shell.height() - card->geometry().bottom() - 1);
    };
    QTRY_COMPARE(bottomTrailingInset(coachCard), QPoint(24, 24));
    QCOMPARE(coachCard->width(), CoachOverlayView::kCardWidth);
    const QObjectList order = shell.children();
    QVERIFY(order.indexOf(timerCard) < order.indexOf(coachCard));

    const int shortHeight = coachCard->height();
    f.app->coachService().addMessage(CoachMessage{QUuid::createUuid(),
                                                  QStringLiteral("Une longue phrase qui revient à la ligne. ").repeated(6),
                                                  f.clock.now(), CoachMessage::MessageType::info});
    QTRY_VERIFY(coachCard->height() > shortHeight + 40);
    QCOMPARE(coachCard->width(), CoachOverlayView::kCardWidth);
    QCOMPARE(bottomTrailingInset(coachCard), QPoint(24, 24));
    f.app->timerService().stopSession();
    Motion::setInstant(false);
}

void TestVoskenRararApp::singleInstance()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    SingleInstance first(name);
    QVERIFY(!first.notifyRunningInstance());
    QVERIFY(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activationRequested);

    // The second start runs its client while the first keeps serving.
    QThread *second = QThread::create([name] {
        SingleInstance again(name);
        QVERIFY(again.notifyRunningInstance());
    });
    second->start();
    QTRY_COMPARE(spy.count(), 1);
    second->wait();
    delete second;
}

namespace {

// A client of the running copy's socket, written byte by byte as another program might.
class RawClient
{
public:
    explicit RawClient(const QString &path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_connected; }
    bool send(const QByteArray &bytes) { return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size(); }
    void endWriting() { ::shutdown(m_fd, SHUT_WR); }
    // The other side has closed the connection.
    bool closedByPeer() const
    {
        char byte;
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int m_fd;
    bool m_connected = false;
};

} // namespace

void TestVoskenRararApp::singleInstanceHearsOnlyAWholeRequest_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("activations");
    QTest::newRow("the request") << QByteArrayList{"activate\n"} << 1;
    QTest::newRow("in pieces") << QByteArrayList{"acti", "vate", "\n"} << 1;
    QTest::newRow("with more after it") << QByteArrayList{"activate\nactivate\n"} << 1;
    QTest::newRow("no end of line") << QByteArrayList{"activate"} << 0;
    QTest::newRow("another word") << QByteArrayList{"quit\n"} << 0;
    QTest::newRow("longer than a request") << QByteArrayList{QByteArray(200, 'a') + "\n"} << 0;
    QTest::newRow("nothing") << QByteArrayList{} << 0;
}

void TestVoskenRararApp::singleInstanceHearsOnlyAWholeRequest()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, activations);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    SingleInstance first(name);
    QVERIFY(first.listen());
    QSignalSpy spy(&first, &SingleInstance::activationRequested);
    RawClient client(name);
    QVERIFY(client.connected());
    for (const QByteArray &piece : pieces) {
        QVERIFY(client.send(piece));
        QTest::qWait(30); // the running copy reads each piece apart
    }
    client.endWriting();
    QTRY_VERIFY(client.closedByPeer());
    QCOMPARE(spy.count(), activations);
    // It still listens for the next start.
    SingleInstance again(name);
    QVERIFY(again.notifyRunningInstance());
    QTRY_COMPARE(spy.count(), activations + 1);
}

// A copy that ended abruptly leaves its socket file; the next one to listen takes its
// place, and the file goes when that copy ends.
void TestVoskenRararApp::singleInstanceTakesOverALeftSocket()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(name);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    QVERIFY(QFileInfo::exists(name));
    {
        SingleInstance first(name);
        QVERIFY(!first.notifyRunningInstance());
        QVERIFY(first.listen());
        QCOMPARE(QFileInfo(name).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                                   | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QSignalSpy spy(&first, &SingleInstance::activationRequested);
        SingleInstance again(name);
        QVERIFY(again.notifyRunningInstance());
        QTRY_COMPARE(spy.count(), 1);
    }
    QVERIFY(!QFileInfo::exists(name));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The program itself, started while a copy runs with the same runtime folder: it asks
// that copy to come forward and ends at once, before it could open the store. This
// test stands for the running copy, holding the socket the program looks for.
void TestVoskenRararApp::secondStartOfTheProgramHandsOver()
{
    SingleInstance first;
    QVERIFY(!first.notifyRunningInstance());
    QVERIFY(first.listen());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    const QString store = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                              .filePath(QStringLiteral("vosken-rarar/VoskenRarar.sqlite"));
    QVERIFY(!QFileInfo::exists(store));

    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QStringLiteral(VOSKEN_BIN_DIR "/vosken-rarar"), {}); // same environment, same runtime folder
    QVERIFY2(second.waitForStarted(), qPrintable(second.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 10000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE(asked.count(), 1);
    QVERIFY(!QFileInfo::exists(store));
}

QTEST_MAIN(TestVoskenRararApp)
#include "TestVoskenRararApp.moc"
