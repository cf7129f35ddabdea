#pragma once

#include "services/TickSoundType.h"

#include <QObject>

#include <optional>
#include <vector>

namespace vr {

class AudioBufferOutput;
class Preferences;

// Synthesised clock ticks: a short decaying sine burst per tick, computed anew each
// time with the current settings and played through the audio output. Two kinds
// alternate a higher and a lower pitch on successive ticks. The kind, the switch and
// the volume are preferences, written at every change.
class TickSoundService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(vr::TickSoundType selectedType READ selectedType WRITE setSelectedType NOTIFY selectedTypeChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(qint64 tickCount READ tickCount NOTIFY tickCountChanged)
public:
    static constexpr int kAttackFrames = 132; // 3 ms

    // Reads the three preferences (without writing them back) and starts the output.
    TickSoundService(Preferences &preferences, AudioBufferOutput &output, QObject *parent = nullptr);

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
    void setupEngine();
    std::optional<std::vector<float>> generateBuffer(TickSoundType type, bool isOdd) const;

    Preferences &m_preferences;
    AudioBufferOutput &m_output;
    TickSoundType m_selectedType = TickSoundType::clock;
    bool m_isEnabled = true;
    double m_volume = 0.5;
    qint64 m_tickCount = 0;
};

} // namespace vr

