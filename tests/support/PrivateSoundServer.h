#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vr::test {

// A PulseAudio daemon of the test's own with one null sink, reachable only through
// its socket, stopped when the object goes. start() also points this process at it
// (PULSE_SERVER), so call it before the first use of the sound server.
class PrivateSoundServer final
{
public:
    PrivateSoundServer() = default;
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // False, with the reason, where no daemon can run (then the test skips).
    bool start(const QString &sinkName, int rate, int channels, QString *why);
    QString address() const { return m_address; }
    QString monitor() const { return m_sinkName + QStringLiteral(".monitor"); }

    // Records the sink's monitor into a file until stopRecording(): 16-bit mono at `rate`.
    bool startRecording(const QString &file, int rate);
    // The recorded samples.
    QList<int> stopRecording();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QString m_recording;
    QString m_address;
    QString m_sinkName;
};

} // namespace vr::test
