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

    // How long the daemon lingers once no client is left, in seconds; -1 (the default)
    // keeps it until the object goes. A test that must not leave a daemon behind if it
    // is killed sets a time. Call before start().
    void setExitIdleTime(int seconds) { m_exitIdleTime = seconds; }

    // False, with the reason, where no daemon can run (then the test skips).
    bool start(const QString &sinkName, int rate, int channels, QString *why);
    QString address() const { return m_address; }
    QString monitor() const { return m_sinkName + QStringLiteral(".monitor"); }

    // Records the sink's monitor into a file until stopRecording(): 16-bit mono at `rate`.
    bool startRecording(const QString &file, int rate);
    // The recorded samples.
    QList<int> stopRecording();

    // How many playback streams clients hold open on the server now (-1 when it
    // cannot be asked).
    int playbackStreamCount() const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QString m_recording;
    QString m_address;
    QString m_sinkName;
    int m_exitIdleTime = -1;
};

} // namespace vr::test
