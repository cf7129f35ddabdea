#include "platform/linux/WlrToplevelWorkspace.h"

#include "platform/DesktopEntry.h"
#include "platform/linux/SwayIpc.h"
#include "platform/linux/WaylandConnection.h"

#include <QCoreApplication>

#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <cstring>

namespace vr {

namespace {

using Manager = zwlr_foreign_toplevel_manager_v1;
using Handle = zwlr_foreign_toplevel_handle_v1;

quint64 idOf(Handle *handle)
{
    return quint64(reinterpret_cast<quintptr>(handle));
}

Handle *handleOf(quint64 id)
{
    return reinterpret_cast<Handle *>(quintptr(id));
}

// The process of a window among sway's: the one of the windows with its app id,
// narrowed by title and then by focus while several processes remain; 0 when it
// cannot be told.
qint64 processOf(const QList<SwayIpc::View> &views, const QString &appId, const QString &title, bool active)
{
    auto onlyProcess = [](const QList<SwayIpc::View> &candidates) -> qint64 {
        qint64 pid = 0;
        for (const SwayIpc::View &view : candidates) {
            if (pid != 0 && view.pid != pid)
                return 0;
            pid = view.pid;
        }
        return pid;
    };
    QList<SwayIpc::View> candidates;
    for (const SwayIpc::View &view : views)
        if (view.appId == appId)
            candidates << view;
    if (const qint64 pid = onlyProcess(candidates))
        return pid;
    candidates.removeIf([&title](const SwayIpc::View &view) { return view.title != title; });
    if (const qint64 pid = onlyProcess(candidates))
        return pid;
    if (active)
        candidates.removeIf([](const SwayIpc::View &view) { return !view.focused; });
    return active ? onlyProcess(candidates) : 0;
}

} // namespace

struct WlrToplevelWorkspace::Listeners
{
    static WlrToplevelWorkspace *self(void *data) { return static_cast<WlrToplevelWorkspace *>(data); }

    static constexpr zwlr_foreign_toplevel_manager_v1_listener manager = {
        .toplevel = [](void *data, Manager *, Handle *handle) { self(data)->track(handle); },
        .finished =
            [](void *data, Manager *) {
                // The compositor is done with the list (it is going away).
                WlrToplevelWorkspace *workspace = self(data);
                const QSet<Handle *> handles = workspace->m_handles;
                for (Handle *handle : handles)
                    workspace->forget(handle);
                wl_proxy_destroy(reinterpret_cast<wl_proxy *>(workspace->m_manager));
                workspace->m_manager = nullptr;
            },
    };

    static constexpr zwlr_foreign_toplevel_handle_v1_listener handle = {
        .title =
            [](void *data, Handle *h, const char *title) {
                self(data)->window(idOf(h)).title = DesktopEntry::displayText(QString::fromUtf8(title));
            },
        .app_id = [](void *data, Handle *h, const char *appId) { self(data)->window(idOf(h)).appId = boundedAppId(appId); },
        .output_enter = [](void *, Handle *, wl_output *) {},
        .output_leave = [](void *, Handle *, wl_output *) {},
        .state =
            [](void *data, Handle *h, wl_array *states) {
                Window &w = self(data)->window(idOf(h));
                w.active = false;
                w.minimized = false;
                const size_t count = states->size / sizeof(uint32_t);
                for (size_t i = 0; i < count; ++i) {
                    uint32_t state = 0;
                    std::memcpy(&state, static_cast<const char *>(states->data) + i * sizeof state, sizeof state);
                    w.active = w.active || state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
                    w.minimized = w.minimized || state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
                }
            },
        .done =
            [](void *data, Handle *h) {
                // What came since the last done is now one consistent description.
                WlrToplevelWorkspace *workspace = self(data);
                const quint64 id = idOf(h);
                Window &w = workspace->window(id);
                if (!w.described && workspace->usesSwayIpc()) {
                    workspace->m_waitingForProcess.insert(id);
                    workspace->askProcesses();
                }
                w.described = true;
                workspace->windowsChanged();
            },
        .closed = [](void *data, Handle *h) { self(data)->forget(h); },
        .parent = [](void *, Handle *, Handle *) {},
    };
};

std::unique_ptr<WlrToplevelWorkspace> WlrToplevelWorkspace::create(WaylandConnection &connection,
                                                                   AppCatalog &catalog, const QString &swaySocket,
                                                                   Beep beep, QObject *parent)
{
    auto *manager =
        static_cast<Manager *>(connection.bind(&zwlr_foreign_toplevel_manager_v1_interface, kVersion));
    if (!manager)
        return nullptr;
    std::unique_ptr<WlrToplevelWorkspace> workspace(
        new WlrToplevelWorkspace(connection, catalog, std::move(beep), parent, manager));
    if (!swaySocket.isEmpty())
        workspace->m_sway = SwayIpc::connectTo(swaySocket, connection.compositorPid());
    return workspace;
}

WlrToplevelWorkspace::WlrToplevelWorkspace(WaylandConnection &connection, AppCatalog &catalog, Beep beep,
                                           QObject *parent, Manager *manager)
    : WaylandWorkspace(connection, catalog, std::move(beep), parent)
    , m_manager(manager)
{
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &Listeners::manager, this);
    m_connection.flush();
}

WlrToplevelWorkspace::~WlrToplevelWorkspace()
{
    m_sway.reset();
    for (Handle *handle : std::as_const(m_handles))
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (m_manager) {
        // Our side only: asking to stop would bring a finished event nobody reads.
        wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_manager));
    }
    m_connection.flush();
}

QString WlrToplevelWorkspace::protocol() const
{
    return QStringLiteral("zwlr_foreign_toplevel_manager_v1");
}

bool WlrToplevelWorkspace::usesSwayIpc() const
{
    return m_sway && m_sway->isConnected();
}

void WlrToplevelWorkspace::track(Handle *handle)
{
    m_handles.insert(handle);
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &Listeners::handle, this);
    window(idOf(handle));
}

void WlrToplevelWorkspace::forget(Handle *handle)
{
    const quint64 id = idOf(handle);
    removeWindow(id);
    m_waitingForProcess.remove(id);
    if (m_handles.remove(handle))
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
}

bool WlrToplevelWorkspace::identityPending(quint64 id) const
{
    return m_waitingForProcess.contains(id);
}

void WlrToplevelWorkspace::askProcesses()
{
    if (m_askingProcesses || m_waitingForProcess.isEmpty())
        return;
    m_askingProcesses = true;
    // Windows described after this question may be missing from its answer: they
    // wait for the next one.
    const QSet<quint64> asked = m_waitingForProcess;
    m_sway->getTree([this, asked](std::optional<QList<SwayIpc::View>> views) {
        m_askingProcesses = false;
        for (const quint64 id : asked) {
            if (!m_waitingForProcess.remove(id) || !views)
                continue;
            if (const Window *w = findWindow(id))
                window(id).pid = processOf(*views, w->appId, w->title, w->active);
        }
        if (!views)
            m_waitingForProcess.clear(); // sway is gone: the windows stay without one
        askProcesses();
        updateFront();
    });
}

void WlrToplevelWorkspace::minimizeWindows(const QList<quint64> &ids)
{
    if (!usesSwayIpc()) {
        minimizeThroughProtocol(ids);
        return;
    }
    // The windows of each process (or, without one, of the app id), as sway's
    // tree has them at this moment.
    struct Target
    {
        qint64 pid;
        QString appId;
    };
    QList<Target> targets;
    for (const quint64 id : ids) {
        if (const Window *w = findWindow(id))
            targets << Target{w->pid, w->appId};
    }
    m_sway->getTree([this, targets, ids](std::optional<QList<SwayIpc::View>> views) {
        if (!views) {
            minimizeThroughProtocol(ids);
            return;
        }
        const qint64 ownPid = QCoreApplication::applicationPid();
        QList<qint64> conIds;
        for (const SwayIpc::View &view : std::as_const(*views)) {
            if (view.pid == ownPid)
                continue;
            for (const Target &target : targets) {
                if (target.pid > 0 ? view.pid == target.pid : view.appId == target.appId) {
                    conIds << view.conId;
                    break;
                }
            }
        }
        if (!conIds.isEmpty())
            m_sway->runCommand(SwayIpc::scratchpadCommand(conIds));
    });
}

void WlrToplevelWorkspace::minimizeThroughProtocol(const QList<quint64> &ids)
{
    for (const quint64 id : ids) {
        if (m_handles.contains(handleOf(id)))
            zwlr_foreign_toplevel_handle_v1_set_minimized(handleOf(id));
    }
    m_connection.flush();
}

void WlrToplevelWorkspace::activateWindows(const QList<quint64> &ids)
{
    wl_seat *seat = m_connection.seat();
    if (!seat)
        return;
    for (const quint64 id : ids) {
        if (m_handles.contains(handleOf(id)))
            zwlr_foreign_toplevel_handle_v1_activate(handleOf(id), seat);
    }
}

} // namespace vr
