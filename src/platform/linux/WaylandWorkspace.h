#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <functional>
#include <optional>

namespace vr {

class AppCatalog;
class DesktopEntryIndex;
class WaylandConnection;

// What the workspaces of Wayland compositors share. The compositor lists its
// windows (each with an app id, a title, the process when it tells it, and whether
// it is active); the application in front is the active window's, worked out once
// a batch of events has been dispatched, so a focus change (one window losing it,
// another gaining it) is seen as one change. The protocol of each compositor
// family is a subclass's: it keeps the list up to date and carries out the
// minimise and activate requests.
class WaylandWorkspace : public Workspace
{
    Q_OBJECT
public:
    using Beep = std::function<void()>;

    ~WaylandWorkspace() override;

    // The protocol that lists the windows ("org_kde_plasma_window_management"...).
    virtual QString protocol() const = 0;
    // Whether the compositor still answers.
    bool isConnected() const;

    // Followed while the compositor answers.
    FollowState followState() const override;
    std::optional<AppIdentity> frontmostApplication() const override;
    QList<AppIdentity> runningApplications() const override;
    void hide(const AppIdentity &app) override;
    void activateOwnWindow() override;
    void beep() override;

    // The application of a window that is not ours: its .desktop entry found
    // from its app id (or its process's executable), else named by its app id or
    // title, and identified by its app id when that is a valid desktop-file id.
    static AppIdentity identify(const DesktopEntryIndex &index, const QString &appId, qint64 pid,
                                const QString &title, const QString &localeName);

protected:
    // A window as the compositor describes it.
    struct Window
    {
        QString appId;
        QString title;
        qint64 pid = 0;
        bool active = false;
        bool minimized = false;
        bool skipTaskbar = false;
        // Its first description is complete; until then it is left out.
        bool described = false;
        // When it was last active (a counter), so our own windows come back in
        // the order the user left them.
        quint64 lastActive = 0;
    };

    // beep: the system beep where the session has no bell of its own.
    WaylandWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep, QObject *parent);

    // A window, added when unknown. Ids are the subclass's own.
    Window &window(quint64 id);
    const Window *findWindow(quint64 id) const;
    void removeWindow(quint64 id);
    // An app id as the compositor gives it, bounded like every name another
    // program chooses.
    static QString boundedAppId(const char *appId);

    // Something the compositor said about a window changed which one is in
    // front; looked at once the current batch of events is dispatched.
    void windowsChanged() { m_dirty = true; }
    // Looks at the front application now (a subclass that learnt what it was
    // waiting for calls it).
    void updateFront();

    // Whether a window's identity is still being found out (its process asked
    // of the compositor another way): the front waits for it.
    virtual bool identityPending(quint64 id) const;
    // Minimises (or otherwise hides) these windows.
    virtual void minimizeWindows(const QList<quint64> &ids) = 0;
    // Brings these windows forward in this order; the last one ends up active.
    virtual void activateWindows(const QList<quint64> &ids) = 0;

    WaylandConnection &m_connection;

private:
    // How long windows being hidden are watched for their hidden state.
    static constexpr int kHideWaitMs = 1000;

    // The windows being hidden that are now seen hidden (or gone) are no longer
    // waited for; finishHiding() once none is.
    void checkHiding();
    void finishHiding();
    bool isOwnWindow(const Window &w) const;
    // One of ours that is no place of work (the alert over the screen).
    bool isPassiveOwnWindow(const Window &w) const;
    AppIdentity identifyWindow(const Window &w) const;

    AppCatalog &m_catalog;
    Beep m_beep;
    QHash<quint64, Window> m_windows;
    std::optional<AppIdentity> m_front;
    quint64 m_frontWindow = 0;  // the active window (its id here)
    quint64 m_passiveActive = 0; // our alert, when it is the active window
    bool m_frontHidden = false;  // the front application was hidden since it came
    QSet<quint64> m_hiding;      // windows asked to minimise, not yet seen minimised
    bool m_activateAfterHide = false;
    QTimer m_hideWait;
    quint64 m_activations = 0;
    bool m_dirty = false;
};

} // namespace vr
