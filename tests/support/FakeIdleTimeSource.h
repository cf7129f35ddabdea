#pragma once

#include "platform/IdleTimeSource.h"

namespace vr::test {

// Idle time set by the test; counts how often it is asked.
class FakeIdleTimeSource final : public IdleTimeSource
{
public:
    std::optional<double> idleSeconds() override
    {
        ++queries;
        return idle;
    }

    std::optional<double> idle = 0.0;
    int queries = 0;
};

} // namespace vr::test
