#pragma once

#include <functional>

namespace vr {

// Whether assistive technologies may read other applications (needed to read a
// browser's address). The answer comes back asynchronously, never blocking start-up
// for more than a short timeout.
class Accessibility
{
public:
    virtual ~Accessibility() = default;

    // Calls answer exactly once, on the calling thread, with the current state.
    virtual void queryTrusted(std::function<void(bool trusted)> answer) = 0;
};

} // namespace vr
