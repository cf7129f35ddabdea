// What the Wayland backends decide without a compositor: which backends a
// compositor's globals select, which application an app id belongs to, and how
// sway's IPC is read (its tree, its replies, a socket that is not the compositor's).
// TestWaylandWorkspace runs them against real compositors.

#include "core/Log.h"
#include "platform/AppCatalog.h"
#include "platform/DesktopEntryIndex.h"
#include "platform/linux/SessionBackends.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/SwayIpc.h"
#include "platform/linux/WaylandWorkspace.h"

#include <QtTest>

#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>

#include <wayland-server-core.h>
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <atomic>
#include <cstring>
#include <thread>

using vr::SessionBackends;
using vr::SwayIpc;

Q_DECLARE_METATYPE(SessionBackends::Windows)
Q_DECLARE_METATYPE(SessionBackends::Idle)

namespace {

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray message(quint32 type, const QByteArray &payload, const QByteArray &magic = "i3-ipc")
{
    QByteArray out = magic;
    const quint32 header[2] = {quint32(payload.size()), type};
    out.append(reinterpret_cast<const char *>(header), sizeof header);
    return out + payload;
}

// A tree as sway gives it: a native window, an XWayland one, a floating one and
// one in the scratchpad.
const QByteArray kTree = R"({"id": 1, "type": "root", "nodes": [
  {"id": 2147483647, "type": "output", "name": "__i3", "nodes": [
    {"id": 2147483646, "type": "workspace", "name": "__i3_scratch", "nodes": [], "floating_nodes": [
      {"id": 9, "type": "floating_con", "pid": 900, "app_id": "org.example.Hidden", "name": "Hidden", "visible": false}]}]},
  {"id": 3, "type": "output", "name": "HEADLESS-1", "nodes": [
    {"id": 4, "type": "workspace", "name": "1", "nodes": [
      {"id": 5, "type": "con", "pid": 500, "app_id": "org.example.Native", "name": "Native window", "focused": false},
      {"id": 6, "type": "con", "nodes": [
        {"id": 7, "type": "con", "pid": 700, "app_id": null, "name": "xterm",
         "window_properties": {"class": "XTerm", "instance": "xterm"}, "focused": true}]}],
     "floating_nodes": [
      {"id": 8, "type": "floating_con", "pid": 800, "app_id": "org.example.Float", "name": "Float"}]}]}]})";

// A compositor of the test's own that offers the wlroots toplevel list and answers
// nothing until told to serve: a compositor slow to list its globals, as KDE Plasma
// is while it reads a big program through.
class SlowCompositor
{
public:
    explicit SlowCompositor(const QByteArray &socket)
    {
        std::atomic<bool> ready = false;
        m_thread = std::thread([this, socket, &ready] {
            wl_display *display = wl_display_create();
            wl_display_add_socket(display, socket.constData());
            // Bound, never asked anything: a list without windows.
            wl_global_create(display, &zwlr_foreign_toplevel_manager_v1_interface, 3, nullptr,
                             [](wl_client *client, void *, uint32_t version, uint32_t id) {
                                 wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface,
                                                    int(version), id);
                             });
            ready = true;
            wl_event_loop *loop = wl_display_get_event_loop(display);
            while (!m_stop) {
                if (m_serve) {
                    wl_event_loop_dispatch(loop, 20);
                    wl_display_flush_clients(display);
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            wl_display_destroy_clients(display);
            wl_display_destroy(display);
        });
        while (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SlowCompositor()
    {
        m_stop = true;
        m_thread.join();
    }
    void serve() { m_serve = true; }

private:
    std::thread m_thread;
    std::atomic<bool> m_serve = false;
    std::atomic<bool> m_stop = false;
};

} // namespace

class TestWaylandBackends : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void chooses_data();
    void chooses();
    void noCompositor();
    void lateGlobalsAreTakenWhenTheyCome();
    void plasmaAdviceSaysWhatIsMissing_data();
    void plasmaAdviceSaysWhatIsMissing();
    void identifiesByAppId_data();
    void identifiesByAppId();
    void readsSwaysTree();
    void scratchpadCommandNamesWindowsByNumber();
    void swaySocketMustBeTheCompositors();
    void swayRepliesInOrderAndFailures();

private:
    QTemporaryDir m_dir;
    QString m_applications;
};

void TestWaylandBackends::initTestCase()
{
    m_applications = m_dir.filePath("applications");
    auto entry = [](const QByteArray &name, const QByteArray &extra = {}) -> QByteArray {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\n" + extra;
    };
    write(m_applications + "/org.example.Native.desktop", entry("Native", "Name[fr]=Natif\nCategories=Office;\n"));
    write(m_applications + "/vr-class.desktop", entry("By class", "StartupWMClass=VrClass\n"));
    write(m_applications + "/vrbase.desktop", entry("By file name"));
    write(m_applications + "/org.example.Hidden.desktop", entry("Hidden", "Hidden=true\n"));
    write(m_applications + "/org.example.Exec.desktop",
          entry("By program", "Exec=\"" + QByteArray(VOSKEN_BIN_DIR) + "/TestWaylandBackends\" %U\n"));
}

void TestWaylandBackends::chooses_data()
{
    QTest::addColumn<QByteArrayList>("interfaces");
    QTest::addColumn<bool>("gnomeShell");
    QTest::addColumn<SessionBackends::Windows>("windows");
    QTest::addColumn<SessionBackends::Idle>("idle");
    using W = SessionBackends::Windows;
    using I = SessionBackends::Idle;
    QTest::newRow("X11 session") << QByteArrayList{} << false << W::x11 << I::x11;
    QTest::newRow("KWin") << QByteArrayList{"wl_seat", "org_kde_plasma_window_management", "ext_idle_notifier_v1",
                                            "org_kde_kwin_idle", "org_kde_plasma_shell"} << false
                          << W::plasma << I::extIdleNotify;
    QTest::newRow("KWin, program not vouched for")
        << QByteArrayList{"wl_seat", "ext_idle_notifier_v1", "org_kde_plasma_shell"} << false << W::x11 << I::extIdleNotify;
    QTest::newRow("sway 1.7") << QByteArrayList{"wl_seat", "zwlr_foreign_toplevel_manager_v1", "org_kde_kwin_idle"} << false
                              << W::wlroots << I::kdeIdle;
    QTest::newRow("newer wlroots") << QByteArrayList{"zwlr_foreign_toplevel_manager_v1", "org_kde_kwin_idle",
                                                     "ext_idle_notifier_v1"} << false
                                   << W::wlroots << I::extIdleNotify;
    QTest::newRow("another compositor offering neither")
        << QByteArrayList{"wl_seat", "xdg_wm_base", "xdg_activation_v1"} << false << W::x11 << I::x11;
    QTest::newRow("GNOME 43") << QByteArrayList{"wl_seat", "xdg_wm_base", "xdg_activation_v1"} << true
                              << W::gnomeShell << I::mutter;
    QTest::newRow("a GNOME offering idle notifications")
        << QByteArrayList{"wl_seat", "xdg_wm_base", "ext_idle_notifier_v1"} << true << W::gnomeShell
        << I::extIdleNotify;
}

void TestWaylandBackends::chooses()
{
    QFETCH(QByteArrayList, interfaces);
    QFETCH(bool, gnomeShell);
    QFETCH(SessionBackends::Windows, windows);
    QFETCH(SessionBackends::Idle, idle);
    QCOMPARE(SessionBackends::windowsFor(interfaces, gnomeShell), windows);
    QCOMPARE(SessionBackends::idleFor(interfaces, gnomeShell), idle);
}

void TestWaylandBackends::noCompositor()
{
    // No WAYLAND_DISPLAY: never a default socket, an X11 session.
    qunsetenv("WAYLAND_DISPLAY");
    {
        SessionBackends session;
        QVERIFY(!session.connection());
        QCOMPARE(session.windows(), SessionBackends::Windows::x11);
    }
    // A compositor that is not there: logged, and an X11 session too.
    qputenv("WAYLAND_DISPLAY", m_dir.filePath("no-such-socket").toUtf8());
    vr::LogCapture log;
    SessionBackends session;
    QVERIFY(!session.connection());
    QCOMPARE(session.idle(), SessionBackends::Idle::x11);
    QVERIFY(log.linesStartingWith("WaylandConnection: cannot connect to ").size() == 1);
    qunsetenv("WAYLAND_DISPLAY");
}

void TestWaylandBackends::lateGlobalsAreTakenWhenTheyCome()
{
    SlowCompositor compositor("vosken-slow-compositor");
    qputenv("WAYLAND_DISPLAY", "vosken-slow-compositor");
    vr::LogCapture log;
    SessionBackends session;
    qunsetenv("WAYLAND_DISPLAY");
    // The start does not give up on it, and says what it waits for.
    QVERIFY(session.connection());
    QVERIFY(!session.connection()->globalsKnown());
    QCOMPARE(log.linesStartingWith("WaylandConnection: "),
             QStringList{"WaylandConnection: the compositor has not listed its globals after 1000 ms; they are taken "
                         "when they come"});
    vr::AppCatalog catalog(QStringList{m_applications});
    const std::unique_ptr<vr::Workspace> workspace = session.createWorkspace(catalog, {});
    const std::unique_ptr<vr::IdleTimeSource> idle = session.createIdleTime();
    QVERIFY(log.lines().contains("SessionBackends: the front application is followed once the Wayland compositor "
                                 "has listed its globals"));
    QCOMPARE(workspace->followState(), vr::Workspace::FollowState::unavailable);
    QVERIFY(!workspace->frontmostApplication());
    QVERIFY(!idle->idleSeconds());
    QSignalSpy followChanges(workspace.get(), &vr::Workspace::followStateChanged);

    // The list comes, late: what it offers is followed from then on.
    compositor.serve();
    QTRY_COMPARE(workspace->followState(), vr::Workspace::FollowState::followed);
    QCOMPARE(followChanges.size(), 1);
    QVERIFY(session.connection()->globalsKnown());
    QCOMPARE(session.windows(), SessionBackends::Windows::wlroots);
    QVERIFY(log.lines().contains("SessionBackends: the front application is followed through "
                                 "zwlr_foreign_toplevel_manager_v1"));
    QCOMPARE(log.linesStartingWith("WaylandConnection: the compositor listed its globals after ").size(), 1);
    // Neither idle protocol is offered: the X server is asked (there is none here).
    QVERIFY(log.lines().contains("SessionBackends: the Wayland compositor tells no idle time; the X server is asked"));
    QVERIFY(!idle->idleSeconds());
}

void TestWaylandBackends::plasmaAdviceSaysWhatIsMissing_data()
{
    QTest::addColumn<QString>("entry");   // the Exec of share/applications/vosken-rarar.desktop, none: no entry
    QTest::addColumn<bool>("shareRead");  // the prefix's share among the data folders
    QTest::addColumn<QString>("says");
    QTest::newRow("run from the build folder") << QString() << true << "has no desktop entry beside it";
    QTest::newRow("a prefix KDE does not read") << "PROGRAM" << false << "which is not among the folders Plasma reads";
    QTest::newRow("an entry for another program") << "/elsewhere/bin/vosken-rarar" << true
                                                   << "does not name this program";
    QTest::newRow("everything in place") << "PROGRAM" << true << "names this program and asks for them";
}

void TestWaylandBackends::plasmaAdviceSaysWhatIsMissing()
{
    QFETCH(QString, entry);
    QFETCH(bool, shareRead);
    QFETCH(QString, says);
    QTemporaryDir prefix;
    const QString program = prefix.filePath("bin/vosken-rarar");
    write(program, "#!/bin/sh\n");
    if (!entry.isNull())
        write(prefix.filePath("share/applications/vosken-rarar.desktop"),
              "[Desktop Entry]\nType=Application\nName=Vosken Rarar\nExec=" + QString(entry).replace("PROGRAM", program).toUtf8()
                  + "\nX-KDE-Wayland-Interfaces=org_kde_plasma_window_management\n");
    QStringList dataDirs{m_dir.filePath("home-share"), "/usr/share"};
    if (shareRead)
        dataDirs << prefix.filePath("share") + "/";
    const QString advice = SessionBackends::plasmaAdvice(program, dataDirs);
    QVERIFY2(advice.startsWith("KDE Plasma lists its windows only to a program whose desktop entry"), qPrintable(advice));
    QVERIFY2(advice.contains(says), qPrintable(advice));
}

void TestWaylandBackends::identifiesByAppId_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("desktopId");
    QTest::addColumn<QString>("name");
    const qint64 self = QCoreApplication::applicationPid();
    QTest::newRow("native window: its desktop-file id") << "org.example.Native" << 0ll << "" << "org.example.Native"
                                                        << "Natif";
    QTest::newRow("id given with .desktop") << "org.example.Native.desktop" << 0ll << "" << "org.example.Native"
                                            << "Natif";
    QTest::newRow("XWayland window: WM_CLASS as StartupWMClass") << "VrClass" << 0ll << "" << "vr-class"
                                                                 << "By class";
    QTest::newRow("WM_CLASS in lower case (KWin)") << "vrclass" << 0ll << "" << "vr-class" << "By class";
    QTest::newRow("WM_CLASS as the file name, case ignored") << "VRBase" << 0ll << "" << "vrbase" << "By file name";
    QTest::newRow("the process's program") << "unknown-class" << self << "" << "org.example.Exec" << "By program";
    QTest::newRow("no entry: its own valid id") << "org.example.Unlisted" << 0ll << "Some title"
                                                << "org.example.Unlisted" << "org.example.Unlisted";
    QTest::newRow("hidden entry: not resolved") << "org.example.Hidden" << 0ll << "" << "org.example.Hidden"
                                                << "org.example.Hidden";
    QTest::newRow("not an id: named, no identity") << "../etc/passwd" << 0ll << "" << "" << "../etc/passwd";
    QTest::newRow("no app id: named by its title") << "" << 0ll << "A\nwindow" << "" << "A window";
}

void TestWaylandBackends::identifiesByAppId()
{
    QFETCH(QString, appId);
    QFETCH(qint64, pid);
    QFETCH(QString, title);
    QFETCH(QString, desktopId);
    QFETCH(QString, name);
    const vr::DesktopEntryIndex index = vr::DesktopEntryIndex::scan({m_applications});
    const vr::AppIdentity app = vr::WaylandWorkspace::identify(index, appId, pid, title, QStringLiteral("fr_FR"));
    QCOMPARE(app.desktopId, desktopId);
    QCOMPARE(app.name, name);
    QCOMPARE(app.pid, pid);
    QVERIFY(!app.isOwnApplication);
    if (desktopId == "org.example.Native")
        QCOMPARE(app.categories, QStringList{"Office"});
}

void TestWaylandBackends::readsSwaysTree()
{
    const QList<SwayIpc::View> views = SwayIpc::views(QJsonDocument::fromJson(kTree).object());
    QCOMPARE(views.size(), 4);
    QHash<qint64, SwayIpc::View> byCon;
    for (const SwayIpc::View &view : views)
        byCon.insert(view.conId, view);
    QCOMPARE(byCon.value(5).pid, 500);
    QCOMPARE(byCon.value(5).appId, "org.example.Native");
    QCOMPARE(byCon.value(5).title, "Native window");
    QCOMPARE(byCon.value(7).appId, "XTerm"); // an XWayland window: its WM_CLASS class
    QVERIFY(byCon.value(7).focused);
    QVERIFY(!byCon.value(5).focused);
    QCOMPARE(byCon.value(8).appId, "org.example.Float");
    QCOMPARE(byCon.value(9).pid, 900); // in the scratchpad: still a window

    // A tree nested past the depth walked: what lies deeper is not read.
    QJsonObject deep{{"id", 100}, {"pid", 1234}, {"app_id", "deep"}};
    for (int i = 0; i < SwayIpc::kMaxDepth + 10; ++i)
        deep = QJsonObject{{"id", 200 + i}, {"nodes", QJsonArray{deep}}};
    QVERIFY(SwayIpc::views(deep).isEmpty());
}

void TestWaylandBackends::scratchpadCommandNamesWindowsByNumber()
{
    QCOMPARE(SwayIpc::scratchpadCommand({5, 7}), QByteArray("[con_id=5] move scratchpad; [con_id=7] move scratchpad"));
    QCOMPARE(SwayIpc::scratchpadCommand({}), QByteArray());
}

void TestWaylandBackends::swaySocketMustBeTheCompositors()
{
    QLocalServer server;
    server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(server.listen(m_dir.filePath("sway-ipc.sock")));
    const qint64 self = QCoreApplication::applicationPid();

    // Its other end is this process: the compositor only if the compositor is us.
    vr::LogCapture log;
    QVERIFY(!SwayIpc::connectTo(server.fullServerName(), self + 1));
    QCOMPARE(log.linesStartingWith("SwayIpc: ").size(), 1);
    QVERIFY(log.linesStartingWith("SwayIpc: ").first().endsWith("not used"));
    QVERIFY(!SwayIpc::connectTo(server.fullServerName(), 0)); // the compositor's process unknown
    QVERIFY(SwayIpc::connectTo(server.fullServerName(), self));
    QVERIFY(!SwayIpc::connectTo(m_dir.filePath("missing.sock"), self));
}

void TestWaylandBackends::swayRepliesInOrderAndFailures()
{
    QLocalServer server;
    QVERIFY(server.listen(m_dir.filePath("sway-replies.sock")));
    auto ipc = SwayIpc::connectTo(server.fullServerName(), QCoreApplication::applicationPid());
    QVERIFY(ipc);
    QVERIFY(server.waitForNewConnection(5000));
    QLocalSocket *peer = server.nextPendingConnection();

    QList<int> order;
    std::optional<QList<SwayIpc::View>> tree;
    std::optional<bool> moved;
    ipc->getTree([&](std::optional<QList<SwayIpc::View>> views) {
        order << 1;
        tree = views;
    });
    ipc->runCommand(SwayIpc::scratchpadCommand({5}), [&](bool succeeded) {
        order << 2;
        moved = succeeded;
    });
    // Both requests as sway reads them.
    QByteArray asked;
    const QByteArray expected = message(4, {}) + message(0, "[con_id=5] move scratchpad");
    QTRY_VERIFY_WITH_TIMEOUT((asked += peer->readAll()).size() >= expected.size(), 5000);
    QCOMPARE(asked, expected);

    // The tree's reply in two pieces, an event between the replies, then the command's.
    const QByteArray treeReply = message(4, kTree);
    peer->write(treeReply.left(20));
    peer->flush();
    QTest::qWait(50);
    QVERIFY(order.isEmpty());
    peer->write(treeReply.mid(20) + message(0x80000003u, "{}") + message(0, R"([{"success": true}])"));
    peer->flush();
    QTRY_COMPARE_WITH_TIMEOUT(order, (QList<int>{1, 2}), 5000);
    QVERIFY(tree && tree->size() == 4);
    QCOMPARE(moved, std::optional<bool>(true));

    // A command sway refuses.
    moved.reset();
    ipc->runCommand("[con_id=5] move scratchpad", [&](bool succeeded) { moved = succeeded; });
    peer->write(message(0, R"([{"success": false, "error": "No matching node"}])"));
    peer->flush();
    QTRY_VERIFY_WITH_TIMEOUT(moved.has_value(), 5000);
    QVERIFY(!*moved);

    // A reply that is not the protocol's: given up, and every later request fails.
    vr::LogCapture log;
    bool failed = false;
    ipc->getTree([&](std::optional<QList<SwayIpc::View>> views) { failed = !views; });
    peer->write(message(4, "{}", "x3-ipc"));
    peer->flush();
    QTRY_VERIFY_WITH_TIMEOUT(failed, 5000);
    QVERIFY(!ipc->isConnected());
    QCOMPARE(log.linesStartingWith("SwayIpc: "), QStringList{"SwayIpc: sway's reply did not begin as the protocol says"});
    failed = false;
    ipc->getTree([&](std::optional<QList<SwayIpc::View>> views) { failed = !views; });
    QTRY_VERIFY_WITH_TIMEOUT(failed, 5000);
}

QTEST_GUILESS_MAIN(TestWaylandBackends)
#include "TestWaylandBackends.moc"
