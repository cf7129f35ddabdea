#pragma once

#include "core/Clock.h"
#include "services/TickSoundType.h"

#include <QObject>

#include <memory>
#include <optional>
#include <vector>

namespace vr {

class AudioBufferOutput;
class Preferences;

// Synthesised clock ticks: a short decaying sine burst per tick, with the settings
// as they are at that tick, played through the audio output. Two kinds
// alternate a higher and a lower pitch on successive ticks. The kind, the switch and
// the volume are preferences, written at every change.
//
// The output is ready from the start but opened only for a tick: the first tick
// opens it, and it is closed again a few seconds after the last one, so no stream of
// silence runs while no phase ticks (a sound server keeps waking a program that
// holds an open stream).
class TickSoundService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vr::TickSoundType selectedType READ selectedType WRITE setSelectedType NOTIFY selectedTypeChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(qint64 tickCount READ tickCount NOTIFY tickCountChanged)
public:
    static constexpr int kAttackFrames = 132; // 3 ms
    // How long the output stays open after a tick: ticks a second apart keep it open.
    static constexpr int kCloseAfterMs = 3000;

    // Reads the three preferences (without writing them back); the output stays
    // closed until the first tick.
    TickSoundService(Preferences &preferences, AudioBufferOutput &output, Clock &clock = Clock::system(),
                     QObject *parent = nullptr);
    ~TickSoundService() override;

    TickSoundType selectedType() const { return m_selectedType; }
    void setSelectedType(TickSoundType type);
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled);
    // A loudness factor applied to the samples, 0 to 1 from the slider; not clamped.
    double volume() const { return m_volume; }
    void setVolume(double volume);
    // Ticks generated since the service was created; never reset.
    qint64 tickCount() const { return m_tickCount; }

    static constexpr double sampleRate() { return 44100.0; }

    // Plays one tick now, when ticks are enabled.
    void playTick();

Q_SIGNALS:
    void selectedTypeChanged();
    void isEnabledChanged();
    void volumeChanged();
    void tickCountChanged();

private:
    bool setupEngine();
    void closeEngine();
    std::optional<std::vector<float>> tickBuffer(TickSoundType type, bool isOdd);
    std::optional<std::vector<float>> generateBuffer(TickSoundType type, bool isOdd) const;

    Preferences &m_preferences;
    AudioBufferOutput &m_output;
    std::unique_ptr<Timer> m_closeTimer;
    bool m_startFailureLogged = false;
    TickSoundType m_selectedType = TickSoundType::clock;
    bool m_isEnabled = true;
    double m_volume = 0.5;
    qint64 m_tickCount = 0;
    // The last even and odd ticks synthesised, with what they were made for.
    struct SynthesisedTick
    {
        std::optional<std::vector<float>> samples;
        TickSoundType type = TickSoundType::clock;
        float volume = 0.0f;
    };
    SynthesisedTick m_kept[2];
};

} // namespace vr

