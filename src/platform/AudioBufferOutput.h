#pragma once

#include <QString>

#include <vector>

namespace vr {

// Plays mono 44 100 Hz floating-point buffers one after the other: an engine (an open
// stream to the sound server) and a player that plays what is scheduled on it, in
// order.
class AudioBufferOutput
{
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannelCount = 1;

    virtual ~AudioBufferOutput() = default;

    // Starts the engine; on failure returns false and describes why in *error.
    virtual bool start(QString *error) = 0;
    // Stops the engine and lets the sound server go; buffers still queued are
    // dropped. A later start() opens it again.
    virtual void stop() = 0;
    // The engine runs (it may stop after an outside interruption, such as the
    // audio device going away).
    virtual bool isRunning() const = 0;

    // Queues one buffer after any buffer still queued. The output owns it from here on.
    virtual void schedule(std::vector<float> samples) = 0;
    virtual bool isPlaying() const = 0;
    // Starts playing what is queued, and whatever is queued later.
    virtual void play() = 0;
};

} // namespace vr
