#pragma once

#include "platform/AudioBufferOutput.h"

#include <QStringList>

#include <vector>

namespace vr::test {

// An audio output that keeps what is scheduled on it (also after a stop). It can be
// told to fail its start (no device) or to stop as an outside interruption would.
class RecordingAudioOutput final : public AudioBufferOutput
{
public:
    bool start(QString *error) override
    {
        ++startCalls;
        if (failStart) {
            if (error)
                *error = failureText;
            return false;
        }
        running = true;
        return true;
    }
    void stop() override
    {
        ++stopCalls;
        running = false;
    }
    bool isRunning() const override { return running; }
    void schedule(std::vector<float> samples) override { buffers.push_back(std::move(samples)); }
    bool isPlaying() const override { return playing; }
    void play() override
    {
        ++playCalls;
        playing = true;
    }

    bool failStart = false;
    QString failureText = QStringLiteral("no audio output device");
    bool running = false;
    bool playing = false;
    int startCalls = 0;
    int stopCalls = 0;
    int playCalls = 0;
    std::vector<std::vector<float>> buffers;
};

} // namespace vr::test
