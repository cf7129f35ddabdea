#pragma once

#include "platform/Workspace.h"

#include <QList>

namespace vr::test {

// A workspace the test drives: activate() makes an application front (and
// announces it as the desktop would); the requests are recorded.
class FakeWorkspace final : public Workspace
{
    Q_OBJECT
public:
    using Workspace::Workspace;

    // Makes app the front application and announces it.
    void activate(const AppIdentity &app);
    // Nothing in front (the desktop itself, or a window the desktop cannot tell);
    // announced when something was.
    void clearFront()
    {
        if (!m_front)
            return;
        m_front.reset();
        Q_EMIT nothingInFront();
    }
    void setRunningApplications(const QList<AppIdentity> &apps) { m_running = apps; }
    // The desktop stops (or starts again) telling what is in front; while it does
    // not, nothing is in front. Announced.
    void setFollowState(FollowState state);
    FollowState followState() const override { return m_followState; }

    std::optional<AppIdentity> frontmostApplication() const override { return m_front; }
    QList<AppIdentity> runningApplications() const override { return m_running; }
    void hide(const AppIdentity &app) override;
    void activateOwnWindow() override;
    void beep() override
    {
        ++m_beeps;
        m_requests << QStringLiteral("beep");
    }

    const QList<AppIdentity> &hidden() const { return m_hidden; }
    int activations() const { return m_ownActivations; }
    int beeps() const { return m_beeps; }
    // Every request in order: "hide <id>", "activate", "beep".
    const QStringList &requests() const { return m_requests; }

    // An application with a desktop id, a name and a pid.
    static AppIdentity app(const QString &desktopId, const QString &name = {}, qint64 pid = 4242);

private:
    std::optional<AppIdentity> m_front;
    FollowState m_followState = FollowState::followed;
    QList<AppIdentity> m_running;
    QList<AppIdentity> m_hidden;
    QStringList m_requests;
    int m_ownActivations = 0;
    int m_beeps = 0;
};

} // namespace vr::test
