#pragma once

#include "services/AmbientSoundService.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "services/ImmersionService.h"
#include "support/FakeAmbientPlayer.h"
#include "support/FakeBrowserTabs.h"
#include "support/FakeWorkspace.h"
#include "support/TimerFixture.h"
#include "ui/shell/ScreenServices.h"

#include <QTemporaryDir>

namespace vr::test {

// The timer fixture with what the deep work screen takes besides: the immersion
// state, the guard's usage tracker over a fake workspace and fake browser tabs, the
// ambient sounds over fake players and a sound folder of the test's own, and the
// screen services over all of it.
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
        services.usage = &usage;
        services.ambientSounds = &ambient;
        services.blocker = &appBlocker;
        services.workspace = &workspace;
    }

    ImmersionService immersion;
    FakeWorkspace workspace;
    AppBlockerService appBlocker{env.preferences(), workspace, QStringLiteral("vosken-rarar")};
    FakeBrowserTabs tabs;
    BrowserAlertService alert{workspace, nullptr};
    AppUsageService usage{clock, appBlocker, workspace, tabs, alert, nullptr, QStringLiteral("vosken-rarar")};
    QTemporaryDir soundFolder;
    FakeAmbientPlayerFactory players;
    AmbientSoundService ambient{env.preferences(), players, QStringList{soundFolder.path()}};
    ScreenServices services;
};

} // namespace vr::test
