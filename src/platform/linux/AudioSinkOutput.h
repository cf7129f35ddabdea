#pragma once

#include "platform/AudioBufferOutput.h"

#include <QObject>

#include <memory>

class QAudioSink;

namespace vr {

class AudioSampleQueue;

// Buffers played through a QAudioSink on the default output device, 44 100 Hz mono
// float. The sink pulls from a queue of scheduled buffers and plays silence between
// them, so a buffer scheduled later starts within the sink's short buffer. With no
// output device, start() fails with a description; nothing blocks or crashes.
class AudioSinkOutput final : public QObject, public AudioBufferOutput
{
    Q_OBJECT
public:
    explicit AudioSinkOutput(QObject *parent = nullptr);
    ~AudioSinkOutput() override;

    bool start(QString *error) override;
    bool isRunning() const override;
    void schedule(std::vector<float> samples) override;
    bool isPlaying() const override;
    void play() override;

private:
    std::unique_ptr<AudioSampleQueue> m_queue;
    std::unique_ptr<QAudioSink> m_sink;
};

} // namespace vr
