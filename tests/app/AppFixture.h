#pragma once

// The whole application, as main() composes it, on the platform fakes over a real
// store in a temporary folder; nothing of the desktop is followed or changed.
#include "app/VoskenRararApp.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "ui/shell/MainSplitView.h"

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

#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace vr::test {

struct AppFixture
{
    explicit AppFixture(bool trusted = false)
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
        ModelContext::OpenResult store = ModelContext::open(storeDir.path(), clock);
        Q_ASSERT(store.ok());
        app = std::make_unique<VoskenRararApp>(platform, std::move(store.context));
    }

    MainSplitView &shell() { return app->content(); }
    NavigationSelectionModel &selection() { return shell().navigationSelection(); }

    Project *addProject(const QString &name)
    {
        auto *p = new Project(QUuid::createUuid(), name, {}, QStringLiteral("#7c3aed"), {}, clock.now());
        app->modelContext().insert(p);
        return p;
    }

    test::TestEnvironment env;
    test::ManualClock clock;
    QTemporaryDir storeDir;
    test::RecordingEffectPlayer effects;
    test::RecordingNotifier notifier;
    test::RecordingAudioOutput tickOutput;
    test::FakeAmbientPlayerFactory ambientPlayers;
    test::FakeIdleTimeSource idleTime;
    test::FakeWorkspace workspace;
    test::FakeBrowserTabs browserTabs;
    test::FakeAccessibility accessibility;
    test::FakeUpdateBackend updates;
    VoskenRararApp::Platform platform;
    std::unique_ptr<VoskenRararApp> app;
};


} // namespace vr::test
