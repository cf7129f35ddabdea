// The shell's pure rules: the menu-bar symbol and time for each timer state, and
// when the floating mini timer shows.
#include "core/NavigationItem.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MenuBarLabel.h"

#include <QtTest>

using namespace vr;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;

class TestShellRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void menuBarLabel_data();
    void menuBarLabel();
    void floatingTimer_data();
    void floatingTimer();
};

void TestShellRules::menuBarLabel_data()
{
    QTest::addColumn<State>("state");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("showsTime");
    const QList<Phase> phases{Phase::work, Phase::breakTime, Phase::rearming};
    for (Phase phase : phases) {
        const int p = int(phase);
        QTest::addRow("idle %d", p) << State::idle << phase << QStringLiteral("brain") << false;
        QTest::addRow("paused %d", p) << State::paused << phase << QStringLiteral("pause.circle.fill") << true;
        QTest::addRow("completed %d", p) << State::completed << phase << QStringLiteral("checkmark.circle.fill") << false;
    }
    QTest::newRow("running work") << State::running << Phase::work << QStringLiteral("brain.head.profile") << true;
    QTest::newRow("running break") << State::running << Phase::breakTime << QStringLiteral("cup.and.saucer.fill") << true;
    QTest::newRow("running rearming") << State::running << Phase::rearming << QStringLiteral("arrow.clockwise") << true;
}

void TestShellRules::menuBarLabel()
{
    QFETCH(State, state);
    QFETCH(Phase, phase);
    QFETCH(QString, icon);
    QFETCH(bool, showsTime);
    QCOMPARE(MenuBarLabel::iconName(state, phase), icon);
    QCOMPARE(MenuBarLabel::showsTime(state), showsTime);
}

void TestShellRules::floatingTimer_data()
{
    QTest::addColumn<NavigationSelection>("selection");
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("hasActiveTask");
    QTest::addColumn<bool>("shows");

    const QList<QPair<QByteArray, NavigationSelection>> selections{
        {"deepWork", NavigationItem::deepWork()},     {"agenda", NavigationItem::agenda()},
        {"allProjects", NavigationItem::allProjects()}, {"statistics", NavigationItem::statistics()},
        {"settings", NavigationItem::settings()},     {"profile", NavigationItem::profile()},
        {"feedback", NavigationItem::feedback()},     {"project", NavigationItem::project(nullptr)},
        {"none", std::nullopt},
    };
    const QList<State> states{State::idle, State::running, State::paused, State::completed};
    for (const auto &[name, selection] : selections) {
        const bool onDeepWork = name == "deepWork";
        for (State state : states) {
            for (bool task : {false, true}) {
                const bool shows = !onDeepWork && (state != State::idle || task);
                QTest::addRow("%s state %d task %d", name.constData(), int(state), int(task))
                    << selection << state << task << shows;
            }
        }
    }
}

void TestShellRules::floatingTimer()
{
    QFETCH(NavigationSelection, selection);
    QFETCH(State, state);
    QFETCH(bool, hasActiveTask);
    QFETCH(bool, shows);
    QCOMPARE(MainSplitView::showsFloatingTimer(selection, state, hasActiveTask), shows);
}

QTEST_GUILESS_MAIN(TestShellRules)
#include "TestShellRules.moc"
