#pragma once

#include "platform/SoundModule.h"

#include <QAudio>
#include <QAudioFormat>
#include <QByteArray>
#include <QObject>

#include <memory>

class QAudioDecoder;
class QAudioSink;

namespace vr {

class LoopingPcmDevice;

// Loops a sound file without a gap at the wrap: the whole file is decoded once
// into memory, then a pull-mode audio sink reads it through a device that starts
// over at the first frame as soon as the last one is read. Every failure (the
// file, the decoder, the audio output) is reported through failed() on a later
// turn, once; a player that failed stays silent. Part of the sound module.
class GaplessAmbientPlayer final : public QObject, public LoopedSound
{
    Q_OBJECT
public:
    // Longest stretch of a file that is kept in memory and looped.
    static constexpr int kMaxLoopSeconds = 15 * 60;

    explicit GaplessAmbientPlayer(const QUrl &file, QObject *parent = nullptr);
    ~GaplessAmbientPlayer() override;

    void play() override;
    void stop() override;
    void setVolume(float volume) override;
    void setFailureHandler(Failed failed) override;

    // For checks: the decoded sound, its format, and whether the sink runs.
    const QByteArray &decodedPcm() const { return m_pcm; }
    QAudioFormat decodedFormat() const { return m_format; }
    bool isDecoded() const { return m_decoded; }
    bool isSinkActive() const;

Q_SIGNALS:
    // The whole file is in memory.
    void decoded();
    // Playback cannot go on; see AmbientPlayer::failed.
    void failed(const QString &description);

private:
    void startDecoding();
    void bufferReady();
    void decodingFinished();
    void startSink();
    void sinkStateChanged(QAudio::State state);
    void fail(const QString &description);
    void releaseSink();

    QUrl m_file;
    std::unique_ptr<QAudioDecoder> m_decoder;
    QByteArray m_pcm;
    QAudioFormat m_format;
    std::unique_ptr<LoopingPcmDevice> m_loop;
    std::unique_ptr<QAudioSink> m_sink;
    float m_volume = 1.0f;
    bool m_wantsToPlay = false;
    bool m_decoding = false;
    bool m_decoded = false;
    bool m_failed = false;
};

// A player for a local file that can be read; none, with *error set, otherwise.
std::unique_ptr<GaplessAmbientPlayer> createGaplessAmbientPlayer(const QUrl &file, QString *error);

} // namespace vr
