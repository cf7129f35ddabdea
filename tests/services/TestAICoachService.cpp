// The coach: messages from blocked applications and interruptions of the
// session, delivered on a later turn, shown for 8 seconds after the last one.
#include "core/Localizer.h"
#include "services/AICoachService.h"
#include "services/PomodoroTimerService.h"
#include "services/SoundService.h"
#include "support/ManualClock.h"
#include "support/RecordingEffectPlayer.h"
#include "support/RecordingGuards.h"
#include "support/RecordingNotifier.h"
#include "support/TestEnvironment.h"

#include <QSet>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;
using Phase = PomodoroTimerService::PomodoroPhase;

namespace {

// The coach beside a real timer, with recording doubles around it.
struct Fixture
{
    Fixture() { env.preferences().setAppLanguage(QStringLiteral("fr")); }

    // Lets the events queued to the coach arrive.
    void deliver() { QCoreApplication::processEvents(); }
    QStringList texts() const
    {
        QStringList out;
        for (const CoachMessage &m : coach.messages())
            out.append(m.text);
        return out;
    }

    test::ManualClock clock;
    test::TestEnvironment env;
    test::RecordingEffectPlayer player;
    SoundService soundService{player};
    test::RecordingNotifier notifier;
    QStringList calls;
    test::RecordingApplicationBlocker blocker{calls};
    test::RecordingUsageTracker tracker{calls};
    test::RecordingInactivityMonitor monitor{calls};
    PomodoroTimerService timer{clock, soundService, notifier, blocker, tracker, monitor};
    AICoachService coach{clock, blocker};
};

QString text(const char *key)
{
    return Localizer::instance().text(QLatin1String(key));
}

} // namespace

class TestAICoachService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void interruptionTexts_data();
    void interruptionTexts();
    void timerInterruptionsArriveLater();
    void distractionTexts_data();
    void distractionTexts();
    void defaultRandomChoosesAmongTheThree();
    void cardStaysEightSecondsAfterLastMessage();
    void dismissThenNewMessage();
    void repeatedSetupSubscribesOnce();
};

void TestAICoachService::interruptionTexts_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("key");
    QTest::newRow("pause") << "pause" << "coach_interrupt_pause";
    QTest::newRow("stop") << "stop" << "coach_interrupt_abandoned";
    QTest::newRow("any other reason") << "Pause" << "coach_interrupt_abandoned";
}

void TestAICoachService::interruptionTexts()
{
    QFETCH(QString, reason);
    QFETCH(QString, key);
    Fixture f;
    f.clock.advance(1234);
    f.coach.handleSessionInterruption(reason);
    QCOMPARE(f.coach.messages().size(), 1);
    const CoachMessage m = f.coach.messages().first();
    QCOMPARE(m.text, text(key.toLatin1()));
    QVERIFY(!m.text.isEmpty() && m.text != key);
    QCOMPARE(m.type, CoachMessage::MessageType::warning);
    QCOMPARE(m.timestamp, f.clock.now());
    QVERIFY(!m.id.isNull());
    QVERIFY(f.coach.isVisible());
}

void TestAICoachService::timerInterruptionsArriveLater()
{
    Fixture f;
    f.coach.setupSubscriptions(f.timer);

    // A stop while idle still sends "stop".
    f.timer.stopSession();
    QVERIFY(f.coach.messages().isEmpty()); // not within the timer's call
    f.deliver();
    QCOMPARE(f.texts(), QStringList{text("coach_interrupt_abandoned")});

    f.timer.startSession(nullptr, Phase::work, 60);
    f.clock.advance(3000);
    f.timer.pauseSession();
    f.deliver();
    QCOMPARE(f.texts().last(), text("coach_interrupt_pause"));
    f.timer.resumeSession();
    f.clock.advance(2000);
    f.timer.stopSession();
    f.deliver();
    QCOMPARE(f.texts().last(), text("coach_interrupt_abandoned"));
    QCOMPARE(f.coach.messages().size(), 3);

    // And after a completed phase.
    f.timer.startSession(nullptr, Phase::breakTime, 5);
    f.clock.advance(10000);
    QCOMPARE(f.timer.state(), PomodoroTimerService::TimerState::completed);
    f.deliver();
    QCOMPARE(f.coach.messages().size(), 3); // completion is no interruption
    f.timer.stopSession();
    f.deliver();
    QCOMPARE(f.coach.messages().size(), 4);
    QCOMPARE(f.texts().last(), text("coach_interrupt_abandoned"));
}

void TestAICoachService::distractionTexts_data()
{
    QTest::addColumn<int>("pick");
    QTest::addColumn<QString>("appName");
    QTest::newRow("first wording") << 0 << "Solitaire";
    QTest::newRow("second wording") << 1 << "Solitaire";
    QTest::newRow("third wording") << 2 << "Solitaire";
    // Names come from other programs; nothing in them is read as a format.
    QTest::newRow("name holding a placeholder") << 0 << "Evil %@ %d %1$@ %%";
    QTest::newRow("name holding markup") << 2 << "<b>Game</b> & co";
}

void TestAICoachService::distractionTexts()
{
    QFETCH(int, pick);
    QFETCH(QString, appName);
    Fixture f;
    QList<int> bounds;
    f.coach.setRandomSource([&bounds, pick](int bound) {
        bounds.append(bound);
        return pick;
    });
    f.coach.setupSubscriptions(f.timer);

    f.blocker.reportAttempt(appName);
    QVERIFY(f.coach.messages().isEmpty());
    f.deliver();
    QCOMPARE(bounds, QList<int>{3});
    QCOMPARE(f.coach.messages().size(), 1);
    const QString keys[] = {"coach_distraction_1", "coach_distraction_2", "coach_distraction_3"};
    const QString format = Localizer::instance().text(keys[pick]);
    const int at = format.indexOf(QLatin1String("%@"));
    QVERIFY(at >= 0);
    QString expected = format;
    expected.replace(at, 2, appName);
    QCOMPARE(f.coach.messages().first().text, expected);
    QCOMPARE(f.coach.messages().first().type, CoachMessage::MessageType::warning);
}

void TestAICoachService::defaultRandomChoosesAmongTheThree()
{
    Fixture f;
    f.coach.setupSubscriptions(f.timer);
    for (int i = 0; i < 60; ++i)
        f.blocker.reportAttempt(QStringLiteral("Solitaire"));
    f.deliver();
    QCOMPARE(f.coach.messages().size(), 60); // every event, no limit
    const QSet<QString> allowed = {localizedArgs("coach_distraction_1", QStringLiteral("Solitaire")),
                                   localizedArgs("coach_distraction_2", QStringLiteral("Solitaire")),
                                   localizedArgs("coach_distraction_3", QStringLiteral("Solitaire"))};
    QSet<QString> seen;
    QSet<QUuid> ids;
    for (const CoachMessage &m : f.coach.messages()) {
        QVERIFY(allowed.contains(m.text));
        seen.insert(m.text);
        ids.insert(m.id);
    }
    QVERIFY(seen.size() >= 2); // 60 draws of one third each
    QCOMPARE(ids.size(), 60);
}

void TestAICoachService::cardStaysEightSecondsAfterLastMessage()
{
    Fixture f;
    QSignalSpy visibility(&f.coach, &AICoachService::isVisibleChanged);
    f.coach.handleSessionInterruption("pause"); // at 0 s
    QVERIFY(f.coach.isVisible());
    f.clock.advance(5000);
    f.coach.handleSessionInterruption("stop"); // at 5 s
    f.clock.advance(3000); // 8 s: the first message's hide no longer counts
    f.deliver();
    QVERIFY(f.coach.isVisible());
    f.clock.advance(4999); // 12.999 s
    f.deliver();
    QVERIFY(f.coach.isVisible());
    f.clock.advance(1); // 13 s
    f.deliver();
    QVERIFY(!f.coach.isVisible());
    QCOMPARE(visibility.count(), 2); // shown once, hidden once
    QCOMPARE(f.coach.messages().size(), 2); // hiding keeps the messages
}

void TestAICoachService::dismissThenNewMessage()
{
    Fixture f;
    f.coach.handleSessionInterruption("pause");
    f.clock.advance(2000);
    f.coach.dismissMessage();
    QVERIFY(!f.coach.isVisible());

    f.clock.advance(1000);
    f.coach.handleDistraction("Solitaire");
    QVERIFY(f.coach.isVisible());
    QCOMPARE(f.coach.messages().size(), 2);
    f.clock.advance(7999); // the dismissed message's hide is gone
    f.deliver();
    QVERIFY(f.coach.isVisible());
    f.clock.advance(1);
    f.deliver();
    QVERIFY(!f.coach.isVisible());
}

void TestAICoachService::repeatedSetupSubscribesOnce()
{
    Fixture f;
    f.blocker.reportAttempt("Solitaire"); // before any subscription: unheard
    f.deliver();
    QVERIFY(f.coach.messages().isEmpty());

    // The main window's content may appear many times.
    f.coach.setupSubscriptions(f.timer);
    f.coach.setupSubscriptions(f.timer);
    f.coach.setupSubscriptions(f.timer);
    f.blocker.reportAttempt("Solitaire");
    f.timer.stopSession();
    f.deliver();
    QCOMPARE(f.coach.messages().size(), 2);

    // Events still queued when the coach goes away are dropped with it.
    auto *coach = new AICoachService(f.clock, f.blocker);
    coach->setupSubscriptions(f.timer);
    f.blocker.reportAttempt("Solitaire");
    delete coach;
    f.deliver();
    QCOMPARE(f.coach.messages().size(), 3);
}

QTEST_GUILESS_MAIN(TestAICoachService)
#include "TestAICoachService.moc"
