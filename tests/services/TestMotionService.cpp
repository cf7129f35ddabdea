// The inactivity monitor: one-second poll, threshold and switch from the
// preferences, state changes announced once per transition.
#include "core/Preferences.h"
#include "services/MotionService.h"
#include "support/FakeIdleTimeSource.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vr;
using vr::test::FakeIdleTimeSource;
using vr::test::ManualClock;

class TestMotionService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void threshold_data();
    void threshold();
    void pollsOncePerSecondAfterStart();
    void twoStartsMakeOnePoll();
    void disabledDetectorTakesEffectAtNextPoll();
    void stopResetsAtOnce();
    void oneSignalPerTransition();
    void noDisplayMeansNeverInactive();
};

void TestMotionService::threshold_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
    QTest::addColumn<double>("idle");
    QTest::addColumn<bool>("inactive");

    QTest::newRow("5 min, 299 s") << QVariant(5) << 299.0 << false;
    QTest::newRow("5 min, 299.9 s") << QVariant(5) << 299.9 << false;
    QTest::newRow("5 min, 300 s") << QVariant(5) << 300.0 << true;
    QTest::newRow("missing, 179 s") << QVariant() << 179.0 << false;
    QTest::newRow("missing, 180 s") << QVariant() << 180.0 << true;
    QTest::newRow("0, 180 s") << QVariant(0) << 180.0 << true;
    QTest::newRow("0, 179 s") << QVariant(0) << 179.0 << false;
    QTest::newRow("negative, 180 s") << QVariant(-4) << 180.0 << true;
    QTest::newRow("not a number, 180 s") << QVariant(QStringLiteral("ten")) << 180.0 << true;
    QTest::newRow("1 min, 60 s") << QVariant(1) << 60.0 << true;
    QTest::newRow("huge, long idle") << QVariant(2000000000) << 1.0e9 << false;
}

void TestMotionService::threshold()
{
    QFETCH(QVariant, stored);
    QFETCH(double, idle);
    QFETCH(bool, inactive);

    test::TestEnvironment env;
    if (stored.isValid())
        env.preferences().setValue(QLatin1String(Preferences::kInactivityThresholdMinutes), stored);
    ManualClock clock;
    FakeIdleTimeSource source;
    source.idle = idle;
    MotionService monitor(clock, env.preferences(), source);

    monitor.startMonitoring();
    clock.advance(1000);
    QCOMPARE(monitor.idleTime(), idle);
    QCOMPARE(monitor.isInactive(), inactive);
}

void TestMotionService::pollsOncePerSecondAfterStart()
{
    test::TestEnvironment env;
    ManualClock clock;
    FakeIdleTimeSource source;
    source.idle = 42.0;
    MotionService monitor(clock, env.preferences(), source);

    clock.advance(5000);
    QCOMPARE(source.queries, 0); // nothing polls before a start

    QSignalSpy idleChanges(&monitor, &MotionService::idleTimeChanged);
    monitor.startMonitoring();
    QVERIFY(monitor.isMonitoring());
    clock.advance(999);
    QCOMPARE(source.queries, 0); // the first poll comes one second later
    QCOMPARE(monitor.idleTime(), 0.0);
    clock.advance(1);
    QCOMPARE(source.queries, 1);
    QCOMPARE(monitor.idleTime(), 42.0);
    clock.advance(10000);
    QCOMPARE(source.queries, 11);
    QCOMPARE(idleChanges.count(), 11); // every poll is announced, the same value included
}

void TestMotionService::twoStartsMakeOnePoll()
{
    test::TestEnvironment env;
    ManualClock clock;
    FakeIdleTimeSource source;
    MotionService monitor(clock, env.preferences(), source);

    monitor.startMonitoring();
    clock.advance(500);
    monitor.startMonitoring(); // ignored: it neither adds a poll nor shifts the first one
    QCOMPARE(clock.activeTimerCount(), 1);
    clock.advance(500);
    QCOMPARE(source.queries, 1);
    clock.advance(3000);
    QCOMPARE(source.queries, 4);
}

void TestMotionService::disabledDetectorTakesEffectAtNextPoll()
{
    test::TestEnvironment env;
    env.preferences().setInactivityThresholdMinutes(5);
    ManualClock clock;
    FakeIdleTimeSource source;
    source.idle = 600.0;
    MotionService monitor(clock, env.preferences(), source);
    QSignalSpy changes(&monitor, &MotionService::isInactiveChanged);

    monitor.startMonitoring();
    clock.advance(1000);
    QVERIFY(monitor.isInactive());

    env.preferences().setInactivityDetectorEnabled(false);
    QVERIFY(monitor.isInactive()); // read at the poll, not on the change
    clock.advance(1000);
    QVERIFY(!monitor.isInactive());
    QCOMPARE(monitor.idleTime(), 600.0); // idle time is still published
    clock.advance(5000);
    QVERIFY(!monitor.isInactive());
    QCOMPARE(changes.count(), 2);

    // A stored value that is not a Boolean counts as switched on.
    env.preferences().setValue(QLatin1String(Preferences::kInactivityDetectorEnabled), QStringLiteral("no"));
    clock.advance(1000);
    QVERIFY(monitor.isInactive());
}

void TestMotionService::stopResetsAtOnce()
{
    test::TestEnvironment env;
    ManualClock clock;
    FakeIdleTimeSource source;
    source.idle = 200.0;
    MotionService monitor(clock, env.preferences(), source);

    monitor.startMonitoring();
    clock.advance(1000);
    QVERIFY(monitor.isInactive());

    QSignalSpy inactiveChanges(&monitor, &MotionService::isInactiveChanged);
    QSignalSpy idleChanges(&monitor, &MotionService::idleTimeChanged);
    monitor.stopMonitoring();
    QVERIFY(!monitor.isMonitoring());
    QCOMPARE(monitor.idleTime(), 0.0);
    QVERIFY(!monitor.isInactive());
    QCOMPARE(inactiveChanges.count(), 1);
    QCOMPARE(idleChanges.count(), 1);

    clock.advance(10000);
    QCOMPARE(source.queries, 1); // no poll after the stop
    QCOMPARE(monitor.idleTime(), 0.0);

    // A later start polls again, one second after it.
    monitor.startMonitoring();
    clock.advance(1000);
    QCOMPARE(source.queries, 2);
    QVERIFY(monitor.isInactive());
}

void TestMotionService::oneSignalPerTransition()
{
    test::TestEnvironment env;
    ManualClock clock;
    FakeIdleTimeSource source;
    MotionService monitor(clock, env.preferences(), source);
    QSignalSpy changes(&monitor, &MotionService::isInactiveChanged);

    monitor.startMonitoring();
    const QList<double> idle = {10, 100, 180, 181, 182, 500, 0.5, 1.5, 2.5, 180};
    for (double s : idle) {
        source.idle = s;
        clock.advance(1000);
    }
    // false → true at 180, true → false at 0.5, false → true at the last 180.
    QCOMPARE(changes.count(), 3);
    QVERIFY(monitor.isInactive());

    // A stop announces both values even when they are already at rest.
    source.idle = 0.0;
    clock.advance(1000);
    QVERIFY(!monitor.isInactive());
    QCOMPARE(monitor.idleTime(), 0.0);
    changes.clear();
    QSignalSpy idleChanges(&monitor, &MotionService::idleTimeChanged);
    monitor.stopMonitoring();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(idleChanges.count(), 1);
    monitor.stopMonitoring();
    QCOMPARE(changes.count(), 2);
    QCOMPARE(idleChanges.count(), 2);
}

void TestMotionService::noDisplayMeansNeverInactive()
{
    test::TestEnvironment env;
    env.preferences().setInactivityThresholdMinutes(1);
    ManualClock clock;
    FakeIdleTimeSource source;
    source.idle = std::nullopt;
    MotionService monitor(clock, env.preferences(), source);

    monitor.startMonitoring();
    clock.advance(600000);
    QCOMPARE(monitor.idleTime(), 0.0);
    QVERIFY(!monitor.isInactive());
}

QTEST_GUILESS_MAIN(TestMotionService)
#include "TestMotionService.moc"
