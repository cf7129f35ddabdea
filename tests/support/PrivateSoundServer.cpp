#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

namespace vr::test {

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.kill();
        m_recorder.waitForFinished(5000);
    }
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool PrivateSoundServer::start(const QString &sinkName, int rate, int channels, QString *why)
{
    const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
    if (pulseaudio.isEmpty() || QStandardPaths::findExecutable("parec").isEmpty()) {
        *why = QStringLiteral("pulseaudio and parec are needed (scripts/install-deps installs them)");
        return false;
    }
    m_sinkName = sinkName;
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
    m_server.start(pulseaudio, {"-n", "--daemonize=no", "--disable-shm=yes", "--use-pid-file=no",
                                "--log-level=error", QStringLiteral("--exit-idle-time=%1").arg(m_exitIdleTime),
                                QStringLiteral("--load=module-null-sink sink_name=%1 rate=%2 channels=%3")
                                    .arg(sinkName).arg(rate).arg(channels),
                                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket});
    if (!m_server.waitForStarted(5000)) {
        *why = QStringLiteral("the sound server cannot start here");
        return false;
    }
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QTest::qWait(50);
    if (!QFile::exists(socket) || m_server.state() != QProcess::Running) {
        *why = QStringLiteral("the sound server cannot run here");
        return false;
    }
    m_address = "unix:" + socket;
    qputenv("PULSE_SERVER", m_address.toLocal8Bit());
    return true;
}

bool PrivateSoundServer::startRecording(const QString &file, int rate)
{
    m_recording = file;
    m_recorder.setStandardOutputFile(file);
    m_recorder.start("parec", {"--server=" + m_address, "-d", monitor(), "--raw", "--format=s16le",
                               QStringLiteral("--rate=%1").arg(rate), "--channels=1", "--latency-msec=20"});
    if (!m_recorder.waitForStarted(5000))
        return false;
    // Recording has begun once silence arrives from the monitor.
    for (int i = 0; i < 200 && QFileInfo(file).size() <= rate / 10; ++i)
        QTest::qWait(50);
    return QFileInfo(file).size() > rate / 10;
}

QList<int> PrivateSoundServer::stopRecording()
{
    m_recorder.terminate();
    m_recorder.waitForFinished(5000);
    QFile recorded(m_recording);
    if (!recorded.open(QIODevice::ReadOnly))
        return {};
    const QByteArray raw = recorded.readAll();
    const int n = int(raw.size() / 2);
    QList<int> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    return x;
}

int PrivateSoundServer::playbackStreamCount() const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {"--server=" + m_address, "list", "short", "sink-inputs"});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return -1;
    const QByteArray out = pactl.readAllStandardOutput().trimmed();
    return out.isEmpty() ? 0 : int(out.count('\n')) + 1;
}

} // namespace vr::test
