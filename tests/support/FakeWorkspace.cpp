#include "support/FakeWorkspace.h"

namespace vr::test {

void FakeWorkspace::activate(const AppIdentity &app)
{
    m_front = app;
    Q_EMIT frontApplicationChanged(app);
}

void FakeWorkspace::hide(const AppIdentity &app)
{
    m_hidden << app;
    m_requests << QStringLiteral("hide ") + app.desktopId;
}

void FakeWorkspace::activateOwnWindow()
{
    ++m_ownActivations;
    m_requests << QStringLiteral("activate");
}

AppIdentity FakeWorkspace::app(const QString &desktopId, const QString &name, qint64 pid)
{
    AppIdentity identity;
    identity.desktopId = desktopId;
    identity.name = name;
    identity.pid = pid;
    return identity;
}

void FakeWorkspace::setFollowState(FollowState state)
{
    m_followState = state;
    if (state != FollowState::followed)
        m_front.reset();
    Q_EMIT followStateChanged(state);
}

} // namespace vr::test
