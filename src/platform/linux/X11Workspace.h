#pragma once

#include "platform/DesktopEntryIndex.h"
#include "platform/Workspace.h"

#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>

class QWindow;
struct xcb_connection_t;

namespace vr {

class AppCatalog;

// The workspace of an X11 session (XWayland windows included). The front
// application follows the root window's _NET_ACTIVE_WINDOW, watched on a
// connection of our own; a window's application is identified by its .desktop
// entry, found from its _GTK_APPLICATION_ID, its WM_CLASS (as StartupWMClass, then
// as the file's name) or its process's executable (as the Exec program). Without an
// X display there is never a front application, and the reason is logged once.
class X11Workspace final : public Workspace
{
    Q_OBJECT
public:
    // Longest text taken from another program's window property.
    static constexpr int kMaxPropertyBytes = 1024;
    static constexpr int kMaxClientWindows = 4096;

    explicit X11Workspace(AppCatalog &catalog, QObject *parent = nullptr);
    ~X11Workspace() override;

    bool isConnected() const { return m_connection != nullptr; }

    std::optional<AppIdentity> frontmostApplication() const override;
    QList<AppIdentity> runningApplications() const override;
    void hide(const AppIdentity &app) override;
    void activateOwnWindow() override;
    void beep() override;

    // The application a window belongs to.
    AppIdentity identify(quint32 window) const;

private:
    struct Atoms;

    void processEvents();
    void readActiveWindow();
    void disconnectFromDisplay(const QString &why);
    QByteArray property(quint32 window, quint32 atom, int maxBytes) const;
    quint32 cardinal(quint32 window, quint32 atom) const;
    QList<quint32> clientWindows() const;
    // The process of a window: its _NET_WM_PID, unless that claims to be ours
    // for a window that is not; else the server's answer (0 when it has none).
    qint64 windowPid(quint32 window) const;
    qint64 serverPid(quint32 window) const;
    // A window of this program (known by its id, not by what it claims), else null.
    QWindow *ownWindow(quint32 window) const;
    bool isOwnWindow(quint32 window) const;
    bool isRegularWindow(quint32 window) const;
    void sendToRoot(quint32 window, quint32 type, quint32 d0, quint32 d1 = 0, quint32 d2 = 0) const;
    void drainLater() const;
    // A window we asked to iconify is gone from the screen (or the wait is over).
    void windowHidden(quint32 window);
    void finishHiding();

    // The window manager hands the focus on when it iconifies a window, perhaps
    // after it has handled our activation; our window is activated again once
    // the windows being hidden are seen hidden, so the focus ends on ours.
    static constexpr int kHideWaitMs = 1000;

    AppCatalog &m_catalog;
    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    std::unique_ptr<Atoms> m_atoms;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::optional<AppIdentity> m_front;
    QSet<quint32> m_hiding;
    bool m_activateAfterHide = false;
    QTimer m_hideWait;
};

} // namespace vr
