#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vr {

// The four kinds of synthesised tick, stored as their raw text.
enum class TickSoundType { clock, digital, soft, metronome };

// How one kind of tick is synthesised at 44 100 Hz.
struct TickSynthesis
{
    int frames;         // samples per tick
    double oddHz;       // pitch of an odd tick (the first, third ...)
    double evenHz;      // pitch of an even tick
    double decay;       // k of the exponential decay after the attack
};

namespace tick_sound_type {

// In order: clock, digital, soft, metronome.
QList<TickSoundType> allCases();
QString rawValue(TickSoundType type);
// Exactly the four raw texts; none for any other text.
std::optional<TickSoundType> fromRawValue(const QString &raw);
TickSynthesis synthesis(TickSoundType type);

} // namespace tick_sound_type

} // namespace vr

Q_DECLARE_METATYPE(vr::TickSoundType)
