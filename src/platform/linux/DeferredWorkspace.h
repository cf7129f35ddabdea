#pragma once

#include "platform/IdleTimeSource.h"
#include "platform/Workspace.h"

#include <QObject>

#include <functional>
#include <memory>

namespace vr {

// The workspace of a session whose compositor has not yet said what it offers (it
// may take seconds: KDE Plasma first reads the program's whole executable). Until
// then nothing is followed; the backend chosen once the compositor has listed its
// globals is adopted, and from then on this workspace is that one.
class DeferredWorkspace final : public Workspace
{
    Q_OBJECT
public:
    // beep: the system beep meanwhile.
    explicit DeferredWorkspace(std::function<void()> beep, QObject *parent = nullptr);
    ~DeferredWorkspace() override;

    // The backend that follows the desktop from now on.
    void adopt(std::unique_ptr<Workspace> workspace);
    Workspace *adopted() const { return m_workspace.get(); }

    FollowState followState() const override;
    std::optional<AppIdentity> frontmostApplication() const override;
    QList<AppIdentity> runningApplications() const override;
    void hide(const AppIdentity &app) override;
    void activateOwnWindow() override;
    void beep() override;

private:
    std::unique_ptr<Workspace> m_workspace;
    std::function<void()> m_beep;
};

// The idle time of such a session: none until the compositor has said where it
// comes from, then that source's.
class DeferredIdleTime final : public QObject, public IdleTimeSource
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeferredIdleTime() override;

    void adopt(std::unique_ptr<IdleTimeSource> idle);
    IdleTimeSource *adopted() const { return m_idle.get(); }

    std::optional<double> idleSeconds() override;

private:
    std::unique_ptr<IdleTimeSource> m_idle;
};

} // namespace vr
