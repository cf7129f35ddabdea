#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vr {

// A running application as the desktop shows it. desktopId is its identity (a
// desktop-file id such as "org.mozilla.firefox"); it is empty when the
// application could not be identified, and such an application is never blocked.
struct AppIdentity
{
    QString desktopId;
    QString name;            // display name, in the interface language when the .desktop file has one
    qint64 pid = 0;          // 0 when unknown
    quint64 window = 0;      // the platform window that made it front (0 when none)
    QStringList categories;  // the Categories its .desktop file declares (empty when none)
    QString iconName;        // Icon of its .desktop file
    bool isOwnApplication = false;

    // The name to show or log: the display name, else the identifier.
    QString displayName() const { return name.isEmpty() ? desktopId : name; }

    // Same application: same identity and process.
    bool sameApplication(const AppIdentity &other) const
    {
        return desktopId == other.desktopId && pid == other.pid && name == other.name;
    }
};

// The desktop's workspace: which application is in front, and the few requests
// the guard makes of it. The Linux backend follows X11; tests use a fake.
class Workspace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the front application can be known in this session.
    enum class FollowState {
        followed,
        // GNOME's Wayland session without our shell extension on the bus (not
        // installed, not enabled, or installed since the user logged in).
        shellExtensionMissing,
        // Nothing in this session tells which application is in front.
        unavailable,
    };
    Q_ENUM(FollowState)

    // While the front application is not followed, frontmostApplication() is none
    // and no application becomes front.
    virtual FollowState followState() const { return FollowState::followed; }

    // The application in front now, none when nothing is (or it cannot be known).
    virtual std::optional<AppIdentity> frontmostApplication() const = 0;

    // Windows of this program that show something over the desktop without being
    // where the user works (the blocked site's alert): one of them taking the focus
    // is no change of the front application. A window is marked by this property
    // (true) on its QWindow; the compositors that report a window's title only are
    // matched by that title.
    static constexpr const char *kPassiveWindowProperty = "_vr_passive_window";
    // Whether one of this program's marked windows has this title.
    static bool isPassiveOwnWindowTitle(const QString &title);
    // The regular applications that have a window, in the desktop's order.
    virtual QList<AppIdentity> runningApplications() const = 0;

    // Hides every window of the application.
    virtual void hide(const AppIdentity &app) = 0;
    // Brings every window of this program forward and activates it.
    virtual void activateOwnWindow() = 0;
    // The system beep.
    virtual void beep() = 0;

Q_SIGNALS:
    // Another application became the front application.
    void frontApplicationChanged(const vr::AppIdentity &app);
    // No application is in front any more: the desktop itself has the focus, or a
    // window this session cannot tell (a native Wayland window seen from XWayland).
    // A desktop may pass through this between two windows of one application.
    void nothingInFront();
    void followStateChanged(vr::Workspace::FollowState state);
};

} // namespace vr

Q_DECLARE_METATYPE(vr::AppIdentity)
