// The tick output against a real sound server: a private PulseAudio daemon with a
// null sink, started by this test. No stream is open before the first tick; ticks
// played through the tick service are recorded from the sink's monitor: each
// arrives as one burst at its pitch, in order, a tick apart, with silence between
// them, the first one too; a few seconds after the last one the stream is closed.
#include "platform/sound/PulseTickOutput.h"
#include "services/TickSoundService.h"
#include "support/PrivateSoundServer.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
constexpr int kRate = 44100;
constexpr int kThreshold = 300; // of 32767: well above the resampler's noise
} // namespace

class TestPulseTickOutputPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ticksReachTheSpeaker();

private:
    QTemporaryDir m_dir;
    vr::test::PrivateSoundServer m_server;
};

void TestPulseTickOutputPulse::initTestCase()
{
    QString why;
    if (!m_server.start(QStringLiteral("vr_ticks"), kRate, 1, &why))
        QSKIP(qPrintable(why));
}

void TestPulseTickOutputPulse::ticksReachTheSpeaker()
{
    QVERIFY(m_server.startRecording(m_dir.filePath("ticks.raw"), kRate));

    vr::test::TestEnvironment env;
    env.preferences().setTickSoundVolume(1.0);
    vr::PulseTickOutput output;
    vr::TickSoundService ticks(env.preferences(), output); // clock: 1100 Hz, then 860 Hz
    QTest::qWait(300);
    QVERIFY(!output.isRunning());
    QCOMPARE(m_server.playbackStreamCount(), 0); // idle: nothing streams
    for (int i = 0; i < 3; ++i) {
        ticks.playTick();
        QTest::qWait(400);
    }
    QTest::qWait(300);
    const QList<int> x = m_server.stopRecording();
    const int n = int(x.size());
    QVERIFY(output.isRunning());
    QCOMPARE(m_server.playbackStreamCount(), 1); // the ticks' stream

    // Bursts: stretches of sound separated by at least 100 ms of silence.
    struct Burst { int from; int to; };
    QList<Burst> bursts;
    int lastLoud = -1000000;
    for (int i = 0; i < n; ++i) {
        if (std::abs(x[i]) < kThreshold)
            continue;
        if (i - lastLoud > kRate / 10)
            bursts.append({i, i});
        bursts.last().to = i;
        lastLoud = i;
    }
    QCOMPARE(bursts.size(), 3);
    const double expectedHz[3] = {1100.0, 860.0, 1100.0};
    for (int b = 0; b < 3; ++b) {
        const Burst &burst = bursts.at(b);
        // A 70 ms burst decaying by e^-12 stays above the threshold for about 27 ms (a
        // loaded machine can cost the sound server the first few milliseconds).
        const double ms = (burst.to - burst.from) * 1000.0 / kRate;
        QVERIFY2(ms > 10 && ms < 40, qPrintable(QStringLiteral("burst %1 lasts %2 ms").arg(b).arg(ms)));
        int crossings = 0, first = -1, last = -1;
        for (int i = burst.from + 1; i <= burst.to; ++i)
            if ((x[i - 1] < 0) != (x[i] < 0)) {
                ++crossings;
                if (first < 0)
                    first = i;
                last = i;
            }
        const double hz = (crossings - 1) / 2.0 / (double(last - first) / kRate);
        QVERIFY2(std::abs(hz - expectedHz[b]) < expectedHz[b] * 0.05,
                 qPrintable(QStringLiteral("burst %1 at %2 Hz").arg(b).arg(hz)));
        if (b > 0) {
            const double gapMs = (burst.from - bursts.at(b - 1).from) * 1000.0 / kRate;
            QVERIFY2(gapMs > 250 && gapMs < 750, qPrintable(QStringLiteral("ticks %1 ms apart").arg(gapMs)));
        }
    }

    // A few seconds after the last tick the stream is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!output.isRunning(), vr::TickSoundService::kCloseAfterMs + 2000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.playbackStreamCount(), 0, 3000);
}

QTEST_GUILESS_MAIN(TestPulseTickOutputPulse)
#include "TestPulseTickOutputPulse.moc"
