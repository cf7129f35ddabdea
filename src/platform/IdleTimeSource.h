#pragma once

#include <optional>

namespace vr {

// How long the user has left the keyboard and the pointer alone.
class IdleTimeSource
{
public:
    virtual ~IdleTimeSource() = default;

    // Seconds since the last input event of the session; none when the system
    // cannot tell (no display to ask).
    virtual std::optional<double> idleSeconds() = 0;
};

} // namespace vr
