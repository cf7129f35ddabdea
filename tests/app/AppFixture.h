#pragma once

// The whole application, as main() composes it, on the platform doubles over a real
// store in a temporary folder.
#include "app/VoskenRararApp.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "ui/shell/MainSplitView.h"

#include "support/PlatformDoubles.h"

#include <QTemporaryDir>
#include <QUuid>

#include <memory>

namespace vr::test {

struct AppFixture : PlatformDoubles
{
    // apps: the installed applications the block lists' picker scans, none when null;
    // occlusion: the judge of covered windows, none (never covered) when null.
    explicit AppFixture(bool trusted = false, AppCatalog *apps = nullptr, WindowOcclusion *occlusion = nullptr)
        : PlatformDoubles(trusted)
    {
        platform.appCatalog = apps;
        platform.occlusion = occlusion;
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

    QTemporaryDir storeDir;
    std::unique_ptr<VoskenRararApp> app;
};

} // namespace vr::test
