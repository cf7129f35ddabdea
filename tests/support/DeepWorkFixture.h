#pragma once

#include "services/ImmersionService.h"
#include "support/TimerFixture.h"
#include "ui/shell/ScreenServices.h"

namespace vr::test {

// The timer fixture with what the deep work screen takes besides: the immersion
// state and the screen services over all of it.
struct DeepWorkFixture : TimerFixture
{
    DeepWorkFixture()
    {
        services.context = &store.context();
        services.clock = &clock;
        services.preferences = &env.preferences();
        services.timer = &timer;
        services.tickSounds = &ticks;
        services.immersion = &immersion;
        services.sounds = &soundService;
    }

    ImmersionService immersion;
    ScreenServices services;
};

} // namespace vr::test
