#include "services/TickSoundService.h"

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AudioBufferOutput.h"

#include <cmath>
#include <numbers>

namespace vr {

TickSoundService::TickSoundService(Preferences &preferences, AudioBufferOutput &output, Clock &clock,
                                   QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_output(output)
    , m_closeTimer(clock.createTimer())
{
    m_selectedType = tick_sound_type::fromRawValue(m_preferences.tickSoundType()).value_or(TickSoundType::clock);
    // A hand-edited value outside 0 to 1 would reach the samples as it is.
    m_volume = Preferences::clampedVolume(m_preferences.tickSoundVolume());
    m_isEnabled = m_preferences.tickSoundEnabled();
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer.get(), &Timer::timeout, this, &TickSoundService::closeEngine);
}

TickSoundService::~TickSoundService() = default;

// Opens the output. The first failure is reported; later ones (a tick finding no
// device again) are silent, as a restart after an outside interruption is.
bool TickSoundService::setupEngine()
{
    QString error;
    if (m_output.start(&error))
        return true;
    if (!m_startFailureLogged) {
        m_startFailureLogged = true;
        Log::line(QStringLiteral("TickSoundService: Audio engine failed to start: ") + error);
    }
    return false;
}

void TickSoundService::closeEngine()
{
    if (m_output.isRunning())
        m_output.stop();
}

void TickSoundService::setSelectedType(TickSoundType type)
{
    const bool changed = type != m_selectedType;
    m_selectedType = type;
    // Written even when unchanged.
    m_preferences.setTickSoundType(tick_sound_type::rawValue(type));
    if (changed)
        Q_EMIT selectedTypeChanged();
}

void TickSoundService::setEnabled(bool enabled)
{
    const bool changed = enabled != m_isEnabled;
    m_isEnabled = enabled;
    m_preferences.setTickSoundEnabled(enabled);
    if (changed)
        Q_EMIT isEnabledChanged();
}

void TickSoundService::setVolume(double volume)
{
    volume = Preferences::clampedVolume(volume);
    const bool changed = volume != m_volume;
    m_volume = volume;
    m_preferences.setTickSoundVolume(volume);
    if (changed)
        Q_EMIT volumeChanged();
}

void TickSoundService::playTick()
{
    if (!m_isEnabled)
        return;
    // Opened for the first tick, or again after the ticks paused or an outside
    // interruption; closed a few seconds after the last tick.
    if (!m_output.isRunning())
        setupEngine();
    m_closeTimer->start(kCloseAfterMs);
    ++m_tickCount;
    Q_EMIT tickCountChanged();
    const bool isOdd = (m_tickCount % 2) != 0;
    std::optional<std::vector<float>> buffer = tickBuffer(m_selectedType, isOdd);
    if (!buffer)
        return;
    m_output.schedule(std::move(*buffer));
    if (!m_output.isPlaying())
        m_output.play();
}

// A phase ticks the same two sounds every second: each is synthesised once for its
// kind, pitch and volume (a few thousand sines and exponentials), then copied.
std::optional<std::vector<float>> TickSoundService::tickBuffer(TickSoundType type, bool isOdd)
{
    SynthesisedTick &kept = m_kept[isOdd ? 1 : 0];
    const float volume = float(m_volume);
    if (!kept.samples || kept.type != type || kept.volume != volume) {
        kept.samples = generateBuffer(type, isOdd);
        kept.type = type;
        kept.volume = volume;
        if (!kept.samples)
            return std::nullopt;
    }
    try {
        return *kept.samples;
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

std::optional<std::vector<float>> TickSoundService::generateBuffer(TickSoundType type, bool isOdd) const
{
    const TickSynthesis s = tick_sound_type::synthesis(type);
    const int n = s.frames;
    const double frequency = isOdd ? s.oddHz : s.evenHz;
    std::vector<float> samples;
    try {
        samples.resize(size_t(n));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    const float v = float(m_volume);
    const double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < n; ++i) {
        float envelope;
        if (i < kAttackFrames)
            envelope = float(i) / float(kAttackFrames);
        else
            envelope = float(std::exp(-s.decay * double(i - kAttackFrames) / double(n - kAttackFrames)));
        const double phase = (frequency * twoPi) * (double(i) / sampleRate());
        samples[size_t(i)] = (envelope * v) * float(std::sin(phase));
    }
    return samples;
}

} // namespace vr
