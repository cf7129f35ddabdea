#pragma once

#include <QString>

namespace vr {

// Plays a short named event sound ("Ping", "Blow", "Bottle", "Glass", "Hero", "Pop", and
// "Beep", the system beep where the display has no bell of its own).
// A name the backend does not know, a missing sound and a missing sound server are
// ignored silently. Never blocks the caller.
class EffectPlayer
{
public:
    virtual ~EffectPlayer() = default;
    // volume from 0 to 1.
    virtual void play(const QString &name, double volume) = 0;
};

} // namespace vr
