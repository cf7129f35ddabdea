#pragma once

#include "platform/linux/WaylandWorkspace.h"

#include <QSet>

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

namespace vr {

// The workspace of KDE Plasma (KWin) on Wayland, through the plasma window
// management protocol: every window with its app id, title, process and state;
// hiding minimises, coming forward activates. KWin offers the protocol only to a
// program whose installed desktop entry (Exec the program's exact path) asks for
// it with X-KDE-Wayland-Interfaces.
class PlasmaWindowWorkspace final : public WaylandWorkspace
{
    Q_OBJECT
public:
    static constexpr quint32 kVersion = 16;

    // Null when the compositor does not offer the protocol to this program.
    static std::unique_ptr<PlasmaWindowWorkspace> create(WaylandConnection &connection, AppCatalog &catalog,
                                                         Beep beep = {}, QObject *parent = nullptr);
    ~PlasmaWindowWorkspace() override;

    QString protocol() const override;

protected:
    void minimizeWindows(const QList<quint64> &ids) override;
    void activateWindows(const QList<quint64> &ids) override;

private:
    struct Listeners;

    PlasmaWindowWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep, QObject *parent,
                          org_kde_plasma_window_management *management, quint32 version);

    void track(org_kde_plasma_window *window);
    void forget(org_kde_plasma_window *window);
    void release(org_kde_plasma_window *window);

    org_kde_plasma_window_management *m_management = nullptr;
    quint32 m_version = 0;
    QSet<org_kde_plasma_window *> m_proxies;
};

} // namespace vr
