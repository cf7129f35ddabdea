#pragma once

#include "platform/linux/WaylandWorkspace.h"

#include <QSet>

#include <memory>

struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace vr {

class SwayIpc;

// The workspace of wlroots compositors (sway, Hyprland, labwc, wayfire, river…),
// through the foreign toplevel management protocol: every window with its app id,
// title and state, and a way to activate it. The protocol does not tell a window's
// process. Under sway, whose IPC socket belongs to the same compositor, the
// process comes from sway's tree and hiding moves the windows to the scratchpad
// (sway has no minimised state and ignores the protocol's request); any other
// compositor is asked to minimise them.
class WlrToplevelWorkspace final : public WaylandWorkspace
{
    Q_OBJECT
public:
    static constexpr quint32 kVersion = 3;

    // Null when the compositor does not offer the protocol. swaySocket: the
    // socket SWAYSOCK names (none outside sway).
    static std::unique_ptr<WlrToplevelWorkspace> create(WaylandConnection &connection, AppCatalog &catalog,
                                                        const QString &swaySocket, Beep beep = {},
                                                        QObject *parent = nullptr);
    ~WlrToplevelWorkspace() override;

    QString protocol() const override;
    // Whether sway's IPC tells processes and hides windows.
    bool usesSwayIpc() const;

protected:
    bool identityPending(quint64 id) const override;
    void minimizeWindows(const QList<quint64> &ids) override;
    void activateWindows(const QList<quint64> &ids) override;

private:
    struct Listeners;

    WlrToplevelWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep, QObject *parent,
                         zwlr_foreign_toplevel_manager_v1 *manager);

    void track(zwlr_foreign_toplevel_handle_v1 *handle);
    void forget(zwlr_foreign_toplevel_handle_v1 *handle);
    // Asks sway's tree for the processes of the windows that wait for one.
    void askProcesses();
    void minimizeThroughProtocol(const QList<quint64> &ids);

    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    QSet<zwlr_foreign_toplevel_handle_v1 *> m_handles;
    std::unique_ptr<SwayIpc> m_sway;
    QSet<quint64> m_waitingForProcess;
    bool m_askingProcesses = false;
};

} // namespace vr
