#pragma once

// The platform under the whole application, all of it doubles: preferences in a
// temporary folder, a manual clock, recorded sounds and notifications, and a
// desktop that is never followed or changed.
#include "app/VoskenRararApp.h"

#include "support/FakeAccessibility.h"
#include "support/FakeAmbientPlayer.h"
#include "support/FakeBrowserTabs.h"
#include "support/FakeIdleTimeSource.h"
#include "support/FakeUpdateBackend.h"
#include "support/FakeWorkspace.h"
#include "support/ManualClock.h"
#include "support/RecordingAudioOutput.h"
#include "support/RecordingEffectPlayer.h"
#include "support/RecordingNotifier.h"
#include "support/TestEnvironment.h"

namespace vr::test {

// Only for programs that link the application's library (its header is all this needs).
struct PlatformDoubles
{
    // trusted: whether the desktop grants the accessibility permission.
    explicit PlatformDoubles(bool trusted = false)
        : accessibility(trusted)
    {
        platform.clock = &clock;
        platform.preferences = &env.preferences();
        platform.effects = &effects;
        platform.notifier = &notifier;
        platform.tickOutput = &tickOutput;
        platform.ambientPlayers = &ambientPlayers;
        platform.idleTime = &idleTime;
        platform.workspace = &workspace;
        platform.browserTabs = &browserTabs;
        platform.accessibility = &accessibility;
        platform.updates = &updates;
    }
    PlatformDoubles(const PlatformDoubles &) = delete;
    PlatformDoubles &operator=(const PlatformDoubles &) = delete;

    TestEnvironment env;
    ManualClock clock;
    RecordingEffectPlayer effects;
    RecordingNotifier notifier;
    RecordingAudioOutput tickOutput;
    FakeAmbientPlayerFactory ambientPlayers;
    FakeIdleTimeSource idleTime;
    FakeWorkspace workspace;
    FakeBrowserTabs browserTabs;
    FakeAccessibility accessibility;
    FakeUpdateBackend updates;
    VoskenRararApp::Platform platform;
};

} // namespace vr::test
