// The real tick output: with no audio device (the test sandbox has no sound server)
// the start at the first tick fails quickly with a description, the tick service
// logs it once, and later ticks neither crash, hang, log again nor pile up buffers.
#include "core/Log.h"
#include "platform/sound/PulseTickOutput.h"
#include "services/TickSoundService.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QtTest>

class TestPulseTickOutput : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutDeviceFailsOnceAndCarriesOn();
};

void TestPulseTickOutput::withoutDeviceFailsOnceAndCarriesOn()
{
    vr::test::TestEnvironment env;
    vr::LogCapture log;
    QElapsedTimer elapsed;
    elapsed.start();
    vr::PulseTickOutput output;
    vr::TickSoundService ticks(env.preferences(), output);
    QVERIFY(!output.isRunning()); // nothing is opened before a tick
    QVERIFY(log.lines().isEmpty());
    ticks.playTick();
    if (output.isRunning())
        QSKIP("an audio output device is available here");
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith("TickSoundService: Audio engine failed to start: "), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().size() > int(strlen("TickSoundService: Audio engine failed to start: ")));
    for (int i = 0; i < 4; ++i) {
        ticks.playTick();
        QCoreApplication::processEvents();
    }
    QCOMPARE(ticks.tickCount(), 5);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(elapsed.elapsed() < 5000, "no audio device must not hold the caller up");
}

QTEST_GUILESS_MAIN(TestPulseTickOutput)
#include "TestPulseTickOutput.moc"
