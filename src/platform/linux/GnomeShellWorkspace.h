#pragma once

#include "platform/Workspace.h"

#include <QDBusConnection>
#include <QList>

#include <functional>
#include <optional>

namespace vr {

class AppCatalog;

// The workspace of a GNOME Shell session on Wayland, where no client may learn the
// front window by itself: the shell extension shipped with the program tells it on
// the session bus (which window has the focus, with a signal at every change, and
// the regular windows) and minimises or activates an application's windows when
// asked. Until the extension is on the bus (not installed, not enabled, or
// installed since the user logged in) nothing is followed, and followState() says
// so; it is followed from the moment the extension appears.
class GnomeShellWorkspace final : public Workspace
{
    Q_OBJECT
public:
    static constexpr const char *kService = "org.voskenrarar.Guard";
    static constexpr const char *kPath = "/org/voskenrarar/Guard";
    static constexpr const char *kInterface = "org.voskenrarar.Guard";
    // The list of windows is the only question asked and waited for (the installed
    // applications' picker wants it at once); a shell that does not answer by then
    // gives no running application rather than a frozen window.
    static constexpr int kListTimeoutMs = 250;

    // One window as the extension describes it.
    struct ShellWindow
    {
        QString wmClass;  // the Wayland app id, or the X11 class of an XWayland window
        QString appId;    // the shell's match: "org.gnome.Nautilus.desktop", or "window:N"
        qint64 pid = 0;
        QString title;
        bool minimized = false;
        bool focused = false;
    };

    // beep: the system beep (a Wayland client has no bell of its own to ring).
    explicit GnomeShellWorkspace(AppCatalog &catalog, QDBusConnection bus = QDBusConnection::sessionBus(),
                                 std::function<void()> beep = {}, QObject *parent = nullptr);
    ~GnomeShellWorkspace() override;

    // A GNOME session on Wayland: a Wayland display is set and XDG_CURRENT_DESKTOP
    // names GNOME, alone or after a flavour of it ("ubuntu:GNOME").
    static bool isGnomeWaylandSession(const QByteArray &currentDesktop, const QByteArray &waylandDisplay);

    FollowState followState() const override;
    std::optional<AppIdentity> frontmostApplication() const override;
    QList<AppIdentity> runningApplications() const override;
    void hide(const AppIdentity &app) override;
    void activateOwnWindow() override;
    void beep() override;

    // The application a window belongs to.
    AppIdentity identify(const ShellWindow &window) const;

private Q_SLOTS:
    void focusChanged(const QString &wmClass, const QString &appId, uint pid, const QString &title);

private:
    void askFocus();
    void setFollowing(bool following);
    void takeFocus(const ShellWindow &window);
    // Sends List and hands the windows to done on the GUI thread (nothing when the
    // extension does not answer).
    void listWindows(std::function<void(const QList<ShellWindow> &)> done);
    void callAsync(const QString &method, const QString &appId);

    AppCatalog &m_catalog;
    QDBusConnection m_bus;
    bool m_following = false;
    bool m_loggedMissing = false;
    bool m_followedBefore = false;
    std::optional<AppIdentity> m_front;
    // Our alert, while the shell's focus is on it; the front application was hidden
    // since it came.
    std::optional<ShellWindow> m_passiveFocus;
    bool m_frontHidden = false;
    std::function<void()> m_beep;
};

} // namespace vr
