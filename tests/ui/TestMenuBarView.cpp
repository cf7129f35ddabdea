#include "core/Localizer.h"
#include "support/TimerFixture.h"
#include "ui/kit/Motion.h"
#include "ui/shell/MenuBarView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;

Q_DECLARE_METATYPE(State)

class TestMenuBarView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void statusKeys()
    {
        QCOMPARE(MenuBarView::statusKey(State::idle, Phase::breakTime), QStringLiteral("ready_to_work"));
        QCOMPARE(MenuBarView::statusKey(State::running, Phase::work), QStringLiteral("rarar"));
        QCOMPARE(MenuBarView::statusKey(State::running, Phase::breakTime), QStringLiteral("break_time"));
        QCOMPARE(MenuBarView::statusKey(State::running, Phase::rearming), QStringLiteral("rearming"));
        QCOMPARE(MenuBarView::statusKey(State::paused, Phase::work), QStringLiteral("suspended"));
        QCOMPARE(MenuBarView::statusKey(State::completed, Phase::work), QStringLiteral("completed"));
    }

    // Rows and buttons through the four states, from a quick start at 45 minutes.
    void rowsAndButtonsPerState()
    {
        test::TimerFixture f;
        QWidget main;
        MenuBarView panel(f.timer, &main);
        panel.show();

        QCOMPARE(panel.statusText(), localized(QStringLiteral("ready_to_work")));
        QVERIFY(!panel.showsTime());
        QVERIFY(panel.showsQuickStart());
        QCOMPARE(panel.visibleButtons(),
                 QStringList({"start15", "start25", "start45", "start60", "openRow", "quitRow"}));
        QCOMPARE(panel.width(), 240);

        QSignalSpy actions(&panel, &MenuBarView::actionTriggered);
        panel.findChild<QPushButton *>(QStringLiteral("start45"))->click();
        QCOMPARE(actions.count(), 1);
        QCOMPARE(f.timer.selectedDuration(), 45);
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.phase(), Phase::work);
        QCOMPARE(f.timer.initialDuration(), 2700);
        QVERIFY(!f.timer.activeTask());
        QCOMPARE(panel.statusText(), localized(QStringLiteral("rarar")));
        QVERIFY(panel.showsTime());
        QCOMPARE(panel.timeText(), QStringLiteral("45:00"));
        QVERIFY(!panel.showsQuickStart());
        QVERIFY(!panel.showsTaskRow());
        QCOMPARE(panel.visibleButtons(), QStringList({"pauseButton", "stopButton", "openRow", "quitRow"}));
        f.runSeconds(5);
        QCOMPARE(panel.timeText(), QStringLiteral("44:55"));

        panel.findChild<QPushButton *>(QStringLiteral("pauseButton"))->click();
        QCOMPARE(f.timer.state(), State::paused);
        QCOMPARE(panel.statusText(), localized(QStringLiteral("suspended")));
        QCOMPARE(panel.timeText(), QStringLiteral("44:55"));
        f.runSeconds(30);
        QCOMPARE(panel.timeText(), QStringLiteral("44:55"));
        QCOMPARE(panel.visibleButtons(), QStringList({"resumeButton", "stopButton", "openRow", "quitRow"}));
        panel.findChild<QPushButton *>(QStringLiteral("resumeButton"))->click();
        QCOMPARE(f.timer.state(), State::running);
        QCOMPARE(f.timer.phase(), Phase::work);

        f.runSeconds(2696);
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(panel.statusText(), localized(QStringLiteral("completed")));
        QVERIFY(panel.showsTime());
        QCOMPARE(panel.timeText(), QStringLiteral("00:00"));
        QCOMPARE(panel.visibleButtons(), QStringList({"stopButton", "openRow", "quitRow"}));
        panel.findChild<QPushButton *>(QStringLiteral("stopButton"))->click();
        QCOMPARE(f.timer.state(), State::idle);
        QVERIFY(panel.showsQuickStart());
    }

    // What each shown button reads, in French (the default language), by state.
    void buttonTextsPerState_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<QStringList>("texts");
        const QStringList rows{"Ouvrir Vosken Rarar", "Quitter"};
        QTest::newRow("idle") << State::idle << QStringList{"15", "25", "45", "60"} + rows;
        QTest::newRow("running") << State::running << QStringList{"Pause", "Arrêter"} + rows;
        QTest::newRow("paused") << State::paused << QStringList{"Reprendre", "Arrêter"} + rows;
        QTest::newRow("completed") << State::completed << QStringList{"Arrêter"} + rows;
    }

    void buttonTextsPerState()
    {
        QFETCH(State, state);
        QFETCH(QStringList, texts);
        test::TimerFixture f;
        MenuBarView panel(f.timer, nullptr);
        if (state != State::idle)
            f.timer.startSession(nullptr, Phase::work, 60);
        if (state == State::paused)
            f.timer.pauseSession();
        if (state == State::completed)
            f.runSeconds(61);
        QCOMPARE(f.timer.state(), state);
        QStringList shown;
        for (const QString &name : panel.visibleButtons())
            shown << panel.findChild<QPushButton *>(name)->text();
        QCOMPARE(shown, texts);
    }

    void quickStartNeverReplacesAPhase()
    {
        test::TimerFixture f;
        MenuBarView panel(f.timer, nullptr);
        f.timer.startSession(nullptr, Phase::breakTime, std::nullopt);
        panel.quickStart(15);
        QCOMPARE(f.timer.phase(), Phase::breakTime);
        QCOMPARE(f.timer.selectedDuration(), 25);
    }

    void taskRowShowsTheTitleOnOneLine()
    {
        test::TimerFixture f;
        MenuBarView panel(f.timer, nullptr);
        const QString title = QStringLiteral("Prepare the long review of every quarterly planning document\nagain");
        f.timer.startSession(f.newTask(title), Phase::work, 600);
        QVERIFY(panel.showsTaskRow());
        QVERIFY(!panel.taskTitle().contains(QLatin1Char('\n')));
        QVERIFY(panel.taskTitle().endsWith(QChar(0x2026)));
        QVERIFY(panel.taskTitle().startsWith(QStringLiteral("Prepare")));
    }

    // The open row brings back the main window itself, also when it was hidden or
    // minimised; the quit row asks to quit.
    void openAndQuitRows()
    {
        test::TimerFixture f;
        QWidget other;
        other.setWindowTitle(QStringLiteral("Another window"));
        other.show();
        QWidget main;
        main.setWindowTitle(QStringLiteral("Vosken Rarar"));
        MenuBarView panel(f.timer, &main);
        QVERIFY(!main.isVisible());
        panel.findChild<QPushButton *>(QStringLiteral("openRow"))->click();
        QVERIFY(main.isVisible());
        main.showMinimized();
        panel.openMainWindow();
        QTRY_VERIFY(!main.isMinimized());
        QVERIFY(main.isVisible());

        QSignalSpy quit(&panel, &MenuBarView::quitRequested);
        panel.findChild<QPushButton *>(QStringLiteral("quitRow"))->click();
        QCOMPARE(quit.count(), 1);

        MenuBarView orphan(f.timer, nullptr);
        orphan.openMainWindow(); // no window: nothing happens, no crash
    }

    void followsTheLanguage()
    {
        test::TimerFixture f;
        MenuBarView panel(f.timer, nullptr);
        f.env.preferences().setAppLanguage(QStringLiteral("en"));
        const QString english = panel.statusText();
        QCOMPARE(english, localized(QStringLiteral("ready_to_work")));
        f.env.preferences().setAppLanguage(QStringLiteral("de"));
        QCOMPARE(panel.statusText(), localized(QStringLiteral("ready_to_work")));
        QVERIFY(panel.statusText() != english);
    }
};

QTEST_MAIN(TestMenuBarView)
#include "TestMenuBarView.moc"
