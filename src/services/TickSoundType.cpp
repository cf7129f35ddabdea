#include "services/TickSoundType.h"

namespace vr::tick_sound_type {

QList<TickSoundType> allCases()
{
    return {TickSoundType::clock, TickSoundType::digital, TickSoundType::soft, TickSoundType::metronome};
}

QString rawValue(TickSoundType type)
{
    switch (type) {
    case TickSoundType::clock:
        return QStringLiteral("clock");
    case TickSoundType::digital:
        return QStringLiteral("digital");
    case TickSoundType::soft:
        return QStringLiteral("soft");
    case TickSoundType::metronome:
        return QStringLiteral("metronome");
    }
    return {};
}

std::optional<TickSoundType> fromRawValue(const QString &raw)
{
    for (TickSoundType t : allCases())
        if (rawValue(t) == raw)
            return t;
    return std::nullopt;
}

TickSynthesis synthesis(TickSoundType type)
{
    switch (type) {
    case TickSoundType::clock:
        return {3087, 1100.0, 860.0, 12.0};     // 70 ms
    case TickSoundType::digital:
        return {1984, 900.0, 900.0, 18.0};      // 45 ms
    case TickSoundType::soft:
        return {3969, 520.0, 520.0, 5.0};       // 90 ms
    case TickSoundType::metronome:
        return {1543, 1450.0, 1100.0, 30.0};    // 35 ms
    }
    return {3087, 1100.0, 860.0, 12.0};
}

} // namespace vr::tick_sound_type
