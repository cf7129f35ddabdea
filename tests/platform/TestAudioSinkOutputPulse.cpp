// The tick output against a real sound server: a private PulseAudio daemon with a
// null sink, started by this test. Ticks played through the tick service are
// recorded from the sink's monitor: each arrives as one burst at its pitch, in
// order, a tick apart, with silence between them.
#include "platform/linux/AudioSinkOutput.h"
#include "services/TickSoundService.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {
constexpr int kRate = 44100;
constexpr int kThreshold = 300; // of 32767: well above the resampler's noise
} // namespace

class TestAudioSinkOutputPulse : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void ticksReachTheSpeaker();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_serverAddress;
};

void TestAudioSinkOutputPulse::initTestCase()
{
    const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable("parec").isEmpty())
        QSKIP("pulseaudio and parec are needed (scripts/install-deps installs them)");
    QDir(m_dir.path()).mkpath("home");
    QDir(m_dir.path()).mkpath("runtime");
    QFile::setPermissions(m_dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = m_dir.filePath("runtime/native");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", m_dir.filePath("runtime"));
    env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.remove("DISPLAY");
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.start(pulseaudio, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                "--use-pid-file=no", "--log-level=error",
                                "--load=module-null-sink sink_name=vr_ticks rate=44100 channels=1",
                                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    if (!m_server.waitForStarted(5000))
        QSKIP("the sound server cannot start here");
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QTest::qWait(50);
    if (!QFile::exists(socket) || m_server.state() != QProcess::Running)
        QSKIP("the sound server cannot run here");
    m_serverAddress = "unix:" + socket;
    // Before the first use of Qt Multimedia, which connects once.
    qputenv("PULSE_SERVER", m_serverAddress.toLocal8Bit());
}

void TestAudioSinkOutputPulse::cleanupTestCase()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

void TestAudioSinkOutputPulse::ticksReachTheSpeaker()
{
    const QString recording = m_dir.filePath("ticks.raw");
    QProcess recorder;
    recorder.setStandardOutputFile(recording);
    recorder.start("parec", {"--server=" + m_serverAddress, "-d", "vr_ticks.monitor", "--raw", "--format=s16le",
                             "--rate=44100", "--channels=1", "--latency-msec=20"});
    QVERIFY(recorder.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recording).size() > 4410, 10000);

    vr::test::TestEnvironment env;
    env.preferences().setTickSoundVolume(1.0);
    vr::AudioSinkOutput output;
    vr::TickSoundService ticks(env.preferences(), output); // clock: 1100 Hz, then 860 Hz
    QVERIFY(output.isRunning());
    QTest::qWait(300); // as in the application, the engine runs well before the first tick
    for (int i = 0; i < 3; ++i) {
        ticks.playTick();
        QTest::qWait(400);
    }
    QTest::qWait(300);
    recorder.terminate();
    QVERIFY(recorder.waitForFinished(5000));
    QVERIFY(output.isRunning());

    QFile recorded(recording);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    const QByteArray raw = recorded.readAll();
    const int n = int(raw.size() / 2);
    QList<int> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);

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
        // A 70 ms burst decaying by e^-12 stays above the threshold for about 27 ms.
        const double ms = (burst.to - burst.from) * 1000.0 / kRate;
        QVERIFY2(ms > 22 && ms < 40, qPrintable(QStringLiteral("burst %1 lasts %2 ms").arg(b).arg(ms)));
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
}

QTEST_GUILESS_MAIN(TestAudioSinkOutputPulse)
#include "TestAudioSinkOutputPulse.moc"
