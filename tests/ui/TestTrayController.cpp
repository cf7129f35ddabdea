#include "support/TimerFixture.h"
#include "ui/kit/Motion.h"
#include "ui/shell/MenuBarView.h"
#include "ui/shell/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QCursor>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QtTest>

using namespace vr;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;

Q_DECLARE_METATYPE(State)
Q_DECLARE_METATYPE(Phase)

namespace {

QStringList actionNames(QMenu *menu)
{
    Q_EMIT menu->aboutToShow();
    QStringList names;
    for (QAction *action : menu->actions())
        if (!action->isSeparator() && !action->objectName().isEmpty())
            names << action->objectName();
    return names;
}

} // namespace

class TestTrayController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void iconByState_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("time");
        QTest::newRow("idle") << State::idle << Phase::rearming << "brain" << false;
        QTest::newRow("work") << State::running << Phase::work << "brain.head.profile" << true;
        QTest::newRow("break") << State::running << Phase::breakTime << "cup.and.saucer.fill" << true;
        QTest::newRow("rearming") << State::running << Phase::rearming << "arrow.clockwise" << true;
        QTest::newRow("paused break") << State::paused << Phase::breakTime << "pause.circle.fill" << true;
        QTest::newRow("completed") << State::completed << Phase::work << "checkmark.circle.fill" << false;
    }
    void iconByState()
    {
        QFETCH(State, state);
        QFETCH(Phase, phase);
        QFETCH(QString, icon);
        QFETCH(bool, time);
        QCOMPARE(TrayController::iconName(state, phase), icon);
        QCOMPARE(TrayController::showsTime(state), time);
        QCOMPARE(TrayController::toolTipFor(state, QStringLiteral("12:34")).contains(QStringLiteral("12:34")), time);
    }

    // The minutes are painted into the icon: the pixmap differs from the bare symbol.
    void minutesArePainted()
    {
        const QImage bare = TrayController::iconPixmap(QStringLiteral("brain.head.profile"), std::nullopt).toImage();
        const QImage timed = TrayController::iconPixmap(QStringLiteral("brain.head.profile"), 25).toImage();
        QCOMPARE(bare.size(), QSize(64, 64));
        QVERIFY(bare != timed);
        QVERIFY(qAlpha(timed.pixel(50, 50)) > 0);
        QVERIFY(!TrayController::iconPixmap(QStringLiteral("brain"), 120).toImage().isNull());
    }

    // The context menu offers the panel's actions for the state, and they act.
    void contextMenuFollowsTheState()
    {
        test::TimerFixture f;
        QWidget main;
        TrayController tray(f.timer, &main, false);
        QCOMPARE(QApplication::quitOnLastWindowClosed(), true);
        QVERIFY(!tray.trayIcon());
        QCOMPARE(actionNames(tray.contextMenu()),
                 QStringList({"start15", "start25", "start45", "start60", "openRow", "quitRow"}));
        tray.contextMenu()->findChild<QAction *>(QStringLiteral("start60"));
        for (QAction *a : tray.contextMenu()->actions())
            if (a->objectName() == QLatin1String("start60"))
                a->trigger();
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.initialDuration(), 3600);
        QCOMPARE(actionNames(tray.contextMenu()), QStringList({"pauseButton", "stopButton", "openRow", "quitRow"}));
        for (QAction *a : tray.contextMenu()->actions())
            if (a->objectName() == QLatin1String("pauseButton"))
                a->trigger();
        QCOMPARE(f.timer.state(), State::paused);
        QCOMPARE(actionNames(tray.contextMenu()), QStringList({"resumeButton", "stopButton", "openRow", "quitRow"}));

        for (QAction *a : tray.contextMenu()->actions())
            if (a->objectName() == QLatin1String("openRow"))
                a->trigger();
        QVERIFY(main.isVisible());

        QSignalSpy quit(&tray, &TrayController::quitRequested);
        for (QAction *a : tray.contextMenu()->actions())
            if (a->objectName() == QLatin1String("quitRow"))
                a->trigger();
        QCOMPARE(quit.count(), 1);

        // Without a tray the panel opens from the main window's menu action.
        tray.panelAction()->trigger();
        QVERIFY(tray.panel()->isVisible());
        QVERIFY(tray.panel()->windowFlags() & Qt::Popup);
        tray.panel()->findChild<QPushButton *>(QStringLiteral("stopButton"))->click();
        QCOMPARE(f.timer.state(), State::idle);
        QVERIFY(!tray.panel()->isVisible());
    }

    // Chosen from a menu of the window's menu bar, the panel opens under that menu's
    // title, wherever the pointer rests.
    void panelOpensByTheMenu()
    {
        test::TimerFixture f;
        QMainWindow main;
        QMenu *menu = main.menuBar()->addMenu(QStringLiteral("Vosken Rarar"));
        main.setCentralWidget(new QWidget);
        main.resize(900, 600);
        main.move(100, 100);
        TrayController tray(f.timer, &main, false);
        menu->addAction(tray.panelAction());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCursor::setPos(main.geometry().bottomRight() - QPoint(10, 10));
        tray.panelAction()->trigger();
        QVERIFY(tray.panel()->isVisible());
        const QRect title(main.menuBar()->mapToGlobal(main.menuBar()->actionGeometry(menu->menuAction()).topLeft()),
                          main.menuBar()->actionGeometry(menu->menuAction()).size());
        const QRect panel = tray.panel()->geometry();
        QVERIFY2(panel.top() >= title.bottom() && panel.top() <= title.bottom() + 8,
                 qPrintable(QStringLiteral("panel at y %1, the menu's title ends at %2").arg(panel.top()).arg(title.bottom())));
        QVERIFY2(panel.left() <= title.center().x() && panel.right() >= title.center().x(),
                 qPrintable(QStringLiteral("panel x %1..%2, the title's centre %3").arg(panel.left()).arg(panel.right()).arg(title.center().x())));
        tray.panel()->hide();
    }

    void withATrayTheApplicationOutlivesItsWindow()
    {
        test::TimerFixture f;
        QWidget main;
        TrayController tray(f.timer, &main, true);
        QCOMPARE(QApplication::quitOnLastWindowClosed(), false);
        QVERIFY(tray.trayIcon());
        QCOMPARE(tray.trayIcon()->contextMenu(), tray.contextMenu());
        f.timer.startSession(nullptr, Phase::work, 1500);
        QVERIFY(tray.trayIcon()->toolTip().contains(QStringLiteral("25:00")));
        f.runSeconds(61);
        QVERIFY(tray.trayIcon()->toolTip().contains(QStringLiteral("23:59")));
        f.timer.stopSession();
        QCOMPARE(tray.trayIcon()->toolTip(), QStringLiteral("Vosken Rarar"));
    }
};

QTEST_MAIN(TestTrayController)
#include "TestTrayController.moc"
