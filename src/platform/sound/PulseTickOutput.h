#pragma once

#include "platform/AudioBufferOutput.h"

#include <QElapsedTimer>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace vr {

// Buffers played on the sound server's default output through a PulseAudio stream of
// our own (PipeWire serves it too), 44 100 Hz mono float. A buffer is written to the
// stream as it is scheduled; between buffers the stream runs dry and waits, silent,
// for the next one, and nothing passes between program and server. (A QAudioSink
// keeps a 20 ms timer and timing queries going while it is open: some fifty wakeups
// a second for one tick a second.) stop() lets the server go. With no sound server,
// start() fails quickly with a description; nothing blocks or crashes.
class PulseTickOutput final : public AudioBufferOutput
{
public:
    // The stream waits for this much before it plays again after running dry; a
    // shorter buffer is padded with silence to it.
    static constexpr int kStartFrames = kSampleRate / 100; // 10 ms

    PulseTickOutput();
    ~PulseTickOutput() override;
    PulseTickOutput(const PulseTickOutput &) = delete;
    PulseTickOutput &operator=(const PulseTickOutput &) = delete;

    bool start(QString *error) override;
    void stop() override;
    bool isRunning() const override;
    void schedule(std::vector<float> samples) override;
    bool isPlaying() const override { return m_playing; }
    void play() override { m_playing = true; }

private:
    bool waitUntilReady(QString *error);

    pa_threaded_mainloop *m_mainloop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    bool m_playing = false;
};

} // namespace vr
