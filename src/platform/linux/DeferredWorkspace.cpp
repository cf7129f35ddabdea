#include "platform/linux/DeferredWorkspace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace vr {

DeferredWorkspace::DeferredWorkspace(std::function<void()> beep, QObject *parent)
    : Workspace(parent)
    , m_beep(std::move(beep))
{
}

DeferredWorkspace::~DeferredWorkspace() = default;

void DeferredWorkspace::adopt(std::unique_ptr<Workspace> workspace)
{
    if (!workspace)
        return;
    m_workspace = std::move(workspace);
    connect(m_workspace.get(), &Workspace::frontApplicationChanged, this, &Workspace::frontApplicationChanged);
    connect(m_workspace.get(), &Workspace::nothingInFront, this, &Workspace::nothingInFront);
    connect(m_workspace.get(), &Workspace::followStateChanged, this, &Workspace::followStateChanged);
    // What it knows already arrives as it would have, had it been there from the start.
    Q_EMIT followStateChanged(m_workspace->followState());
    if (const auto front = m_workspace->frontmostApplication())
        Q_EMIT frontApplicationChanged(*front);
}

Workspace::FollowState DeferredWorkspace::followState() const
{
    return m_workspace ? m_workspace->followState() : FollowState::unavailable;
}

std::optional<AppIdentity> DeferredWorkspace::frontmostApplication() const
{
    return m_workspace ? m_workspace->frontmostApplication() : std::nullopt;
}

QList<AppIdentity> DeferredWorkspace::runningApplications() const
{
    return m_workspace ? m_workspace->runningApplications() : QList<AppIdentity>();
}

void DeferredWorkspace::hide(const AppIdentity &app)
{
    if (m_workspace)
        m_workspace->hide(app);
}

void DeferredWorkspace::activateOwnWindow()
{
    if (m_workspace) {
        m_workspace->activateOwnWindow();
        return;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        const Qt::WindowType type = window->type();
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)
            && !window->property(kPassiveWindowProperty).toBool()) {
            window->raise();
            window->requestActivate();
        }
    }
}

void DeferredWorkspace::beep()
{
    if (m_workspace)
        m_workspace->beep();
    else if (m_beep)
        m_beep();
}

DeferredIdleTime::~DeferredIdleTime() = default;

void DeferredIdleTime::adopt(std::unique_ptr<IdleTimeSource> idle)
{
    m_idle = std::move(idle);
}

std::optional<double> DeferredIdleTime::idleSeconds()
{
    return m_idle ? m_idle->idleSeconds() : std::nullopt;
}

} // namespace vr
