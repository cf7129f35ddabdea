// The gapless looping player against a real sound server: a private PulseAudio
// daemon with a null sink, started and stopped by this test. A looped tone is
// decoded, played and recorded from the sink's monitor; the recording must be
// the tone without a gap or a jump at any wrap.
#include "platform/sound/GaplessAmbientPlayer.h"

#include "AudioTestSupport.h"
#include "platform/linux/MediaBackend.h"
#include "support/PrivateSoundServer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace vr;

namespace {
constexpr int kRate = 48000;
constexpr int kFrequency = 480;     // 100 samples a period
constexpr int kToneFrames = 12000;  // 0.25 s: 120 whole periods
constexpr int kAmplitude = 12000;
} // namespace

class TestGaplessAmbientPlayerPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void decodesTheWholeFile();
    void loopHasNoGapAtTheWrap();
    void undecodableFileFailsLater();

private:
    QString writeTone();
    QTemporaryDir m_dir;
    vr::test::PrivateSoundServer m_server;
};

void TestGaplessAmbientPlayerPulse::initTestCase()
{
    // It ends by itself once no client is left, should this test be killed. Started
    // before the first use of Qt Multimedia, which connects once.
    selectMediaBackend();
    m_server.setExitIdleTime(20);
    QString why;
    if (!m_server.start(QStringLiteral("vr_null"), kRate, 2, &why))
        QSKIP(qPrintable(why));
}

QString TestGaplessAmbientPlayerPulse::writeTone()
{
    const QString path = m_dir.filePath("Tone.m4a"); // the content decides, not the name
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(sineWav(kRate, kFrequency, kToneFrames, kAmplitude));
    return path;
}

void TestGaplessAmbientPlayerPulse::decodesTheWholeFile()
{
    QString error;
    auto player = createGaplessAmbientPlayer(QUrl::fromLocalFile(writeTone()), &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy decoded(player.get(), &GaplessAmbientPlayer::decoded);
    QSignalSpy failed(player.get(), &GaplessAmbientPlayer::failed);
    player->play();
    QVERIFY(decoded.wait(10000));
    QCOMPARE(failed.count(), 0);
    const QAudioFormat format = player->decodedFormat();
    QCOMPARE(format.sampleRate(), kRate);
    QCOMPARE(format.sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(player->decodedPcm().size(), qint64(kToneFrames) * format.bytesPerFrame());
    QTRY_VERIFY_WITH_TIMEOUT(player->isSinkActive(), 5000);
    player->stop();
    QVERIFY(!player->isSinkActive());
    player->play(); // plays again from the decoded sound, without decoding again
    QTRY_VERIFY_WITH_TIMEOUT(player->isSinkActive(), 5000);
    QCOMPARE(decoded.count(), 1);
    QCOMPARE(failed.count(), 0);
}

void TestGaplessAmbientPlayerPulse::loopHasNoGapAtTheWrap()
{
    // Straight into a file: nothing depends on this process draining a pipe in time.
    QVERIFY(m_server.startRecording(m_dir.filePath("recording.raw"), kRate));

    QString error;
    auto player = createGaplessAmbientPlayer(QUrl::fromLocalFile(writeTone()), &error);
    QVERIFY2(player, qPrintable(error));
    QSignalSpy failed(player.get(), &GaplessAmbientPlayer::failed);
    player->setVolume(1.0f);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->isSinkActive(), 10000);
    QTest::qWait(1500); // six wraps
    player->stop();
    QTest::qWait(300);
    const QList<int> x = m_server.stopRecording();
    const int n = int(x.size());
    QCOMPARE(failed.count(), 0);

    int first = 0;
    while (first < n && std::abs(x[first]) < 400)
        ++first;
    const int toneStart = first - 1; // the tone opens on a zero, then a step of ~750
    int last = n - 1;
    while (last > first && std::abs(x[last]) < 400)
        --last;
    // Leave out the first tenth of a second, where the server may still rewind and render
    // again the stream it has just started (its monitor can record that as a repeat), and
    // one period at the end, where the sound is cut. The first wrap comes a quarter of a
    // second in.
    first += kRate / 10;
    last -= 100;
    QVERIFY2(last - first > 4 * kToneFrames,
             qPrintable(QStringLiteral("only %1 samples of tone recorded").arg(last - first)));
    QVERIFY2(std::abs(*std::max_element(x.cbegin() + first, x.cbegin() + last)) > kAmplitude * 0.9,
             "the tone is recorded at its level");

    // A sine obeys x[i] = 2 cos(w) x[i-1] - x[i-2]; a gap or a jump breaks it.
    const double c = 2.0 * std::cos(2.0 * M_PI * kFrequency / kRate);
    int quietRun = 0;
    for (int i = first; i <= last; ++i) {
        const double residual = x[i] - c * x[i - 1] + x[i - 2];
        if (std::abs(residual) >= 64) {
            // Say enough to tell a gap (quiet samples follow) from a jump, and a wrap from elsewhere.
            int quiet = 0;
            while (i + quiet < n && std::abs(x[i + quiet]) < 400)
                ++quiet;
            m_dir.setAutoRemove(false);
            QFAIL(qPrintable(QStringLiteral("discontinuity at sample %1 (residual %2), %3 samples into the tone, "
                                            "%4 after its last wrap; %5 quiet samples follow; recording kept in %6")
                                 .arg(i)
                                 .arg(residual)
                                 .arg(i - toneStart)
                                 .arg((i - toneStart) % kToneFrames)
                                 .arg(quiet)
                                 .arg(m_dir.filePath("recording.raw"))));
        }
        quietRun = std::abs(x[i]) < 400 ? quietRun + 1 : 0;
        QVERIFY2(quietRun < 3, qPrintable(QStringLiteral("silence at sample %1").arg(i)));
    }
}

void TestGaplessAmbientPlayerPulse::undecodableFileFailsLater()
{
    const QString path = m_dir.filePath("Broken.m4a");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
    f.close();
    QString error;
    auto player = createGaplessAmbientPlayer(QUrl::fromLocalFile(path), &error);
    QVERIFY(player); // only decoding can tell
    QSignalSpy failed(player.get(), &GaplessAmbientPlayer::failed);
    player->play();
    QCOMPARE(failed.count(), 0);
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.count(), 1);
    QVERIFY(!failed.first().first().toString().isEmpty());
}

QTEST_GUILESS_MAIN(TestGaplessAmbientPlayerPulse)
#include "TestGaplessAmbientPlayerPulse.moc"
