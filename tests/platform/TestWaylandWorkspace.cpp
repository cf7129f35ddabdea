// The Wayland workspace and idle time against a real compositor, headless: KWin
// (KDE Plasma) or sway (wlroots), started by wayland-session.sh, with this program's
// Qt on Wayland or on xcb under the compositor's XWayland. Two other windows: a Qt
// window on Wayland and an xterm on XWayland, each under a known app id. Focus and
// input are driven with the compositor's own means: sway's IPC, KWin's scripting
// over D-Bus and its fake input protocol; what the compositor shows afterwards
// (which window is active, which are hidden) is asked of it the same way.

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/SessionBackends.h"
#include "platform/linux/WaylandConnection.h"
#include "platform/linux/WaylandIdleTime.h"
#include "platform/linux/WaylandWorkspace.h"
#include "services/AppBlockerService.h"

#include <QtTest>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>

#include <fake-input-client-protocol.h>
#include <wayland-client.h>

#include <cstring>
#include <functional>
#include <memory>

using vr::AppIdentity;

namespace {

constexpr int kTimeout = 20000;
// How soon a focus change must be known.
constexpr qint64 kFollowMs = 100;

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// What the test asks of the compositor: its own means, not the code under test.
class Compositor
{
public:
    virtual ~Compositor() = default;
    virtual QString name() const = 0;
    // Gives the focus to the window of that process; returns once it is asked.
    virtual void focus(qint64 pid) = 0;
    // The process of the active window (0 when none).
    virtual qint64 activeProcess() = 0;
    // Whether every window of the process is out of sight.
    virtual bool isHidden(qint64 pid) = 0;
    // Input, as a user's would be.
    virtual void userActivity() = 0;
    // Shows a workspace (a virtual desktop) without windows, or again the one
    // shown before it.
    virtual void showEmptyWorkspace() = 0;
    virtual void showFormerWorkspace() = 0;
    // Minimises every window of the process, as its title bar's button would.
    virtual void minimize(qint64 pid) = 0;
};

// sway, through its IPC socket.
class Sway final : public Compositor
{
public:
    Sway()
    {
        m_socket.connectToServer(qEnvironmentVariable("SWAYSOCK"));
        QVERIFY(m_socket.waitForConnected(kTimeout));
    }
    QString name() const override { return QStringLiteral("sway"); }

    QJsonDocument request(quint32 type, const QByteArray &payload)
    {
        readUnread();
        send(type, payload);
        return QJsonDocument::fromJson(readMessage());
    }
    QList<QJsonObject> views()
    {
        QList<QJsonObject> out;
        std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
            if (node.contains("pid"))
                out << node;
            for (const char *key : {"nodes", "floating_nodes"})
                for (const QJsonValue &child : node.value(key).toArray())
                    walk(child.toObject());
        };
        walk(request(4, {}).object());
        return out;
    }

    void focus(qint64 pid) override
    {
        readUnread();
        // Its reply is read at the next request: the time runs from the ask.
        send(0, "[pid=" + QByteArray::number(pid) + "] focus");
        ++m_unread;
    }
    qint64 activeProcess() override
    {
        for (const QJsonObject &view : views())
            if (view.value("focused").toBool())
                return qint64(view.value("pid").toDouble());
        return 0;
    }
    bool isHidden(qint64 pid) override
    {
        bool any = false;
        for (const QJsonObject &view : views()) {
            if (qint64(view.value("pid").toDouble()) != pid)
                continue;
            any = true;
            if (view.value("visible").toBool())
                return false;
        }
        return any;
    }
    void userActivity() override
    {
        command("seat seat0 cursor move 1 1");
    }
    void showEmptyWorkspace() override
    {
        for (const QJsonValue &workspace : request(1, {}).array()) {
            if (workspace.toObject().value("focused").toBool())
                m_former = workspace.toObject().value("name").toString().toUtf8();
        }
        QVERIFY(!m_former.isEmpty());
        command("workspace vr-empty");
    }
    void showFormerWorkspace() override { command("workspace " + m_former); }
    // Into the scratchpad: how sway takes a window off the screen.
    void minimize(qint64 pid) override { command("[pid=" + QByteArray::number(pid) + "] move scratchpad"); }

private:
    void command(const QByteArray &text)
    {
        const QJsonArray results = request(0, text).array();
        QVERIFY2(!results.isEmpty() && results.first().toObject().value("success").toBool(), text.constData());
    }
    void send(quint32 type, const QByteArray &payload)
    {
        QByteArray message("i3-ipc");
        const quint32 header[2] = {quint32(payload.size()), type};
        message.append(reinterpret_cast<const char *>(header), sizeof header);
        m_socket.write(message + payload);
        m_socket.flush();
    }
    QByteArray readMessage()
    {
        auto length = [this] {
            quint32 n = 0;
            std::memcpy(&n, m_buffer.constData() + 6, sizeof n);
            return qsizetype(n);
        };
        // What the event loop has already read in first: waiting is for more.
        m_buffer.append(m_socket.readAll());
        while (m_buffer.size() < 14 || m_buffer.size() < 14 + length()) {
            if (!m_socket.waitForReadyRead(kTimeout))
                return {};
            m_buffer.append(m_socket.readAll());
        }
        const QByteArray payload = m_buffer.mid(14, length());
        m_buffer.remove(0, 14 + payload.size());
        return payload;
    }
    void readUnread()
    {
        for (; m_unread > 0; --m_unread)
            readMessage();
    }

    QLocalSocket m_socket;
    QByteArray m_buffer;
    int m_unread = 0;
    QByteArray m_former;
};

// What KWin's scripts report back, over the session bus.
class ScriptReports : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vosken.WaylandTest")
public:
    QStringList reports;
public Q_SLOTS:
    Q_SCRIPTABLE void report(const QString &value) { reports << value; }
};

// KWin, through its scripting over D-Bus and its fake input protocol.
class KWin final : public Compositor
{
public:
    KWin(const QString &folder)
        : m_folder(folder)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerService("org.vosken.WaylandTest"));
        QVERIFY(bus.registerObject("/", &m_reports, QDBusConnection::ExportScriptableSlots));

        // A connection of the test's own for input.
        m_display = wl_display_connect(nullptr);
        QVERIFY(m_display);
        wl_registry *registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener = {
            .global =
                [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t) {
                    if (qstrcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
                        *static_cast<org_kde_kwin_fake_input **>(data) = static_cast<org_kde_kwin_fake_input *>(
                            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 1));
                },
            .global_remove = [](void *, wl_registry *, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &m_fakeInput);
        wl_display_roundtrip(m_display);
        wl_registry_destroy(registry);
        QVERIFY2(m_fakeInput, "KWin offers no fake input");
        org_kde_kwin_fake_input_authenticate(m_fakeInput, "Vosken test", "synthetic input");
        wl_display_roundtrip(m_display);
    }
    ~KWin() override
    {
        if (m_fakeInput)
            wl_proxy_destroy(reinterpret_cast<wl_proxy *>(m_fakeInput));
        if (m_display)
            wl_display_disconnect(m_display);
    }
    QString name() const override { return QStringLiteral("KWin"); }

    // Runs a script in KWin; returns once KWin has started it.
    void run(const QByteArray &script)
    {
        const QString name = QStringLiteral("vosken-test-%1").arg(++m_scripts);
        const QString path = m_folder + "/" + name + ".js";
        write(path, script);
        QDBusInterface scripting("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting");
        const QDBusReply<int> id = scripting.call("loadScript", path, name);
        QVERIFY2(id.isValid(), qPrintable(id.error().message()));
        const QDBusMessage started = scripting.call("start");
        QVERIFY2(started.type() == QDBusMessage::ReplyMessage, qPrintable(started.errorMessage()));
        m_running << name;
    }
    // The value of a JavaScript expression in KWin.
    QString query(const QByteArray &expression)
    {
        const int before = m_reports.reports.size();
        run("callDBus('org.vosken.WaylandTest', '/', 'org.vosken.WaylandTest', 'report', String(" + expression + "));");
        QDeadlineTimer deadline(kTimeout);
        while (m_reports.reports.size() <= before && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        unloadAll();
        return m_reports.reports.value(before);
    }
    void unloadAll()
    {
        QDBusInterface scripting("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting");
        for (const QString &name : std::as_const(m_running))
            scripting.call("unloadScript", name);
        m_running.clear();
    }

    void focus(qint64 pid) override
    {
        run("for (const c of workspace.clientList()) { if (c.pid == " + QByteArray::number(pid)
            + ") workspace.activeClient = c; }");
    }
    qint64 activeProcess() override
    {
        unloadAll();
        return query("workspace.activeClient ? workspace.activeClient.pid : 0").toLongLong();
    }
    bool isHidden(qint64 pid) override
    {
        unloadAll();
        const QByteArray windows = "workspace.clientList().filter(c => c.pid == " + QByteArray::number(pid) + ")";
        return query(windows + ".length > 0 && " + windows + ".every(c => c.minimized)") == "true";
    }
    void userActivity() override
    {
        org_kde_kwin_fake_input_pointer_motion(m_fakeInput, wl_fixed_from_int(1), wl_fixed_from_int(1));
        wl_display_roundtrip(m_display);
    }
    void showEmptyWorkspace() override
    {
        unloadAll();
        m_former = query("workspace.currentDesktop").toInt();
        m_desktops = query("workspace.desktops").toInt();
        QVERIFY(m_former > 0 && m_desktops > 0);
        // A desktop of its own, after the others, shown.
        const QByteArray empty = QByteArray::number(m_desktops + 1);
        QCOMPARE(query("(workspace.desktops = " + empty + ", workspace.currentDesktop = " + empty
                       + ", workspace.currentDesktop)"),
                 QString::fromLatin1(empty));
    }
    void showFormerWorkspace() override
    {
        unloadAll();
        const QByteArray former = QByteArray::number(m_former);
        QCOMPARE(query("(workspace.currentDesktop = " + former + ", workspace.desktops = "
                       + QByteArray::number(m_desktops) + ", workspace.currentDesktop)"),
                 QString::fromLatin1(former));
    }
    void minimize(qint64 pid) override
    {
        run("for (const c of workspace.clientList()) { if (c.pid == " + QByteArray::number(pid)
            + ") c.minimized = true; }");
    }

private:
    QString m_folder;
    ScriptReports m_reports;
    wl_display *m_display = nullptr;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
    QStringList m_running;
    int m_scripts = 0;
    int m_former = 0;
    int m_desktops = 0;
};

} // namespace

class TestWaylandWorkspace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void choosesTheCompositorsBackends();
    void followsTheFrontApplication();
    void hidesBlockedAppsAndComesForward();
    void hidesTheBlockedInstanceInFrontOnly();
    void nothingInFrontWithoutAnActiveWindow_data();
    void nothingInFrontWithoutAnActiveWindow();
    void idleTimeRisesAndResets();

private:
    qint64 startClient(const QString &program, const QStringList &arguments);
    // Ends a client started by startClient().
    void stopClient(qint64 pid);
    // Focuses the process's window and waits for the workspace to report it;
    // the time it took from the ask.
    qint64 focusAndWait(qint64 pid);

    QTemporaryDir m_dir;
    std::unique_ptr<Compositor> m_compositor;
    std::unique_ptr<vr::AppCatalog> m_catalog;
    std::unique_ptr<vr::SessionBackends> m_session;
    std::unique_ptr<vr::Workspace> m_workspace;
    std::unique_ptr<QWidget> m_ownWindow;
    QList<QProcess *> m_clients;
    qint64 m_nativePid = 0;
    qint64 m_xtermPid = 0;
};

void TestWaylandWorkspace::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "needs a Wayland compositor (wayland-session.sh)");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the compositor's XWayland");
    const bool sway = !qEnvironmentVariableIsEmpty("SWAYSOCK");
    if (sway)
        m_compositor = std::make_unique<Sway>();
    else
        m_compositor = std::make_unique<KWin>(m_dir.path());
    if (QTest::currentTestFailed())
        return;
    qInfo("compositor %s, Qt on %s", qPrintable(m_compositor->name()), qPrintable(QGuiApplication::platformName()));

    // Named as the program names itself: our windows' app id (on XWayland, their
    // WM_CLASS) follows.
    QCoreApplication::setApplicationName("vosken-rarar");
    QGuiApplication::setDesktopFileName("vosken-rarar");
    QGuiApplication::setApplicationDisplayName("Vosken Rarar");

    // The fixture applications, and ours.
    const QString applications = m_dir.filePath("share/applications");
    write(applications + "/vr-native.desktop",
          "[Desktop Entry]\nType=Application\nName=Native fixture\nExec=/nonexistent/native\nCategories=Office;\n");
    write(applications + "/vr-xterm.desktop", "[Desktop Entry]\nType=Application\nName=XTerm fixture\n"
                                              "StartupWMClass=VrXterm\nExec=/nonexistent/xterm\n");
    write(applications + "/vosken-rarar.desktop", "[Desktop Entry]\nType=Application\nName=Vosken Rarar\n"
                                                  "Exec=vosken-rarar\nCategories=Office;\n");
    m_catalog = std::make_unique<vr::AppCatalog>(QStringList{applications});

    m_session = std::make_unique<vr::SessionBackends>();
    QVERIFY(m_session->connection());
    m_workspace = m_session->createWorkspace(*m_catalog, {});

    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), kTimeout));

    const QString clientWindow = QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window");
    m_nativePid = startClient(clientWindow, {"vr-native", "Native window"});
    m_xtermPid = startClient("xterm", {"-class", "VrXterm", "-geometry", "40x10", "-e", "sleep", "600"});
    QVERIFY(m_nativePid > 0 && m_xtermPid > 0);
    qInfo() << "own" << QCoreApplication::applicationPid() << "native" << m_nativePid << "xterm" << m_xtermPid;

    // Listed once the compositor has told about all three.
    auto listed = [this] {
        QStringList ids;
        for (const AppIdentity &app : m_workspace->runningApplications())
            ids << app.desktopId;
        ids.sort();
        return ids;
    };
    QTRY_COMPARE_WITH_TIMEOUT(listed(), (QStringList{"vosken-rarar", "vr-native", "vr-xterm"}), kTimeout);
}

void TestWaylandWorkspace::cleanupTestCase()
{
    m_workspace.reset();
    for (QProcess *client : std::as_const(m_clients)) {
        client->kill();
        client->waitForFinished(5000);
        delete client;
    }
    m_clients.clear();
}

qint64 TestWaylandWorkspace::startClient(const QString &program, const QStringList &arguments)
{
    auto *client = new QProcess;
    m_clients << client;
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    client->start(program, arguments);
    return client->waitForStarted(kTimeout) ? client->processId() : 0;
}

void TestWaylandWorkspace::stopClient(qint64 pid)
{
    if (pid <= 0)
        return;
    for (QProcess *client : std::as_const(m_clients)) {
        if (client->processId() != pid)
            continue;
        m_clients.removeOne(client);
        client->kill();
        client->waitForFinished(5000);
        delete client;
        return;
    }
}

qint64 TestWaylandWorkspace::focusAndWait(qint64 pid)
{
    QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
    QElapsedTimer elapsed;
    elapsed.start();
    m_compositor->focus(pid);
    qint64 took = -1;
    while (elapsed.elapsed() < kTimeout) {
        if (const auto front = m_workspace->frontmostApplication(); front && front->pid == pid) {
            took = elapsed.elapsed();
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return took;
}

void TestWaylandWorkspace::choosesTheCompositorsBackends()
{
    // Whichever platform plugin Qt runs on (the mode's: wayland, or xcb on XWayland).
    QCOMPARE(QGuiApplication::platformName(), qEnvironmentVariable("QT_QPA_PLATFORM"));
    const bool sway = m_compositor->name() == "sway";
    QCOMPARE(m_session->windows(), sway ? vr::SessionBackends::Windows::wlroots : vr::SessionBackends::Windows::plasma);
    auto *wayland = dynamic_cast<vr::WaylandWorkspace *>(m_workspace.get());
    QVERIFY2(wayland, "the X11 workspace was chosen");
    QCOMPARE(wayland->protocol(),
             sway ? QString("zwlr_foreign_toplevel_manager_v1") : QString("org_kde_plasma_window_management"));

    const auto idle = m_session->createIdleTime();
    auto *waylandIdle = dynamic_cast<vr::WaylandIdleTime *>(idle.get());
    QVERIFY2(waylandIdle, "the X11 idle time was chosen");
    // sway 1.7 has only KDE's older protocol.
    QCOMPARE(waylandIdle->protocol(), sway ? QString("org_kde_kwin_idle") : QString("ext_idle_notifier_v1"));
}

void TestWaylandWorkspace::followsTheFrontApplication()
{
    struct Step
    {
        qint64 pid;
        QString desktopId;
        QString name;
        bool own;
    };
    const QList<Step> steps = {
        {m_nativePid, "vr-native", "Native fixture", false},
        {m_xtermPid, "vr-xterm", "XTerm fixture", false}, // its WM_CLASS as the StartupWMClass
        {QCoreApplication::applicationPid(), "vosken-rarar", "Vosken Rarar", true},
        {m_xtermPid, "vr-xterm", "XTerm fixture", false},
        {m_nativePid, "vr-native", "Native fixture", false},
    };
    // From our window, so that each step is a change.
    QVERIFY(focusAndWait(QCoreApplication::applicationPid()) >= 0);
    QList<qint64> latencies;
    for (const Step &step : steps) {
        QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
        const qint64 took = focusAndWait(step.pid);
        QVERIFY2(took >= 0, qPrintable(step.desktopId));
        latencies << took;
        QCOMPARE(m_compositor->activeProcess(), step.pid);
        QCOMPARE(changes.size(), 1);
        const auto app = changes.first().at(0).value<AppIdentity>();
        QCOMPARE(app.desktopId, step.desktopId);
        QCOMPARE(app.name, step.name);
        QCOMPARE(app.pid, step.pid);
        QCOMPARE(app.isOwnApplication, step.own);
        QCOMPARE(app.window, quint64(0)); // a number for X windows only: the browser tabs' reader asks X of it
    }
    // Each time runs from the ask to the compositor (which handles it, and tells
    // every client, in its own time) to the workspace's report: on a loaded machine
    // one switch may take longer, so the typical one is held to the mark.
    qInfo() << "focus to front application, ms:" << latencies;
    std::sort(latencies.begin(), latencies.end());
    QVERIFY2(latencies.at(latencies.size() / 2) < kFollowMs, qPrintable(QStringLiteral("median %1 ms").arg(latencies.at(latencies.size() / 2))));
    QVERIFY2(latencies.last() < 10 * kFollowMs, qPrintable(QStringLiteral("slowest %1 ms").arg(latencies.last())));
}

void TestWaylandWorkspace::hidesBlockedAppsAndComesForward()
{
    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-native", "vr-xterm"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);

    const qint64 own = QCoreApplication::applicationPid();
    QVERIFY(focusAndWait(own) >= 0);
    blocker.startBlocking();

    vr::LogCapture log;
    int expected = 0;
    for (const qint64 blocked : {m_nativePid, m_xtermPid}) {
        ++expected;
        m_compositor->focus(blocked);
        QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), expected, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_compositor->isHidden(blocked), kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), own, kTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    }
    QCOMPARE(log.linesStartingWith("Blocking app: "),
             (QStringList{"Blocking app: Native fixture", "Blocking app: XTerm fixture"}));

    // Off: a blocked application brought back stays.
    blocker.stopBlocking();
    QVERIFY(focusAndWait(m_xtermPid) >= 0);
    QTest::qWait(300);
    QCOMPARE(attempts.size(), expected);
    QVERIFY(!m_compositor->isHidden(m_xtermPid));
    QCOMPARE(m_compositor->activeProcess(), m_xtermPid);
}

void TestWaylandWorkspace::hidesTheBlockedInstanceInFrontOnly()
{
    // Two processes of one application, told apart by their titles only: the one
    // in front is hidden, the other stays.
    const qint64 second =
        startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"), {"vr-native", "Native window, second"});
    const auto stop = qScopeGuard([&] { stopClient(second); });
    QVERIFY(second > 0);
    QVERIFY2(focusAndWait(second) >= 0, "the second instance never came in front as itself");
    QVERIFY2(focusAndWait(m_nativePid) >= 0, "the first instance never came in front as itself");
    QVERIFY(!m_compositor->isHidden(m_nativePid));
    QVERIFY(!m_compositor->isHidden(second));

    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-native"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const qint64 own = QCoreApplication::applicationPid();
    QVERIFY(focusAndWait(own) >= 0);
    blocker.startBlocking();

    m_compositor->focus(second);
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->isHidden(second), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), own, kTimeout);
    QTest::qWait(300);
    QVERIFY2(!m_compositor->isHidden(m_nativePid), "the other instance was hidden too");
    QCOMPARE(attempts.size(), 1);
    blocker.stopBlocking();
}

void TestWaylandWorkspace::nothingInFrontWithoutAnActiveWindow_data()
{
    // How the last window in front goes, on a workspace with no other window.
    QTest::addColumn<QString>("how");
    QTest::newRow("another workspace shown") << "switched away";
    QTest::newRow("its window closed") << "closed";
    QTest::newRow("its window minimised") << "minimised";
}

void TestWaylandWorkspace::nothingInFrontWithoutAnActiveWindow()
{
    // The application in front stops being so when no window is active, and that
    // is announced once (the usage tracker ends its stretch on it): its coming
    // back is a new activation (the blocker checks it again, a stretch starts).
    QFETCH(QString, how);
    qint64 front = m_xtermPid;
    QVERIFY(focusAndWait(front) >= 0);
    qint64 alone = 0;
    // Back as before, whatever happens here.
    const auto restore = qScopeGuard([&] {
        stopClient(alone);
        m_compositor->showFormerWorkspace();
    });
    auto nothing = std::make_unique<QSignalSpy>(m_workspace.get(), &vr::Workspace::nothingInFront);
    m_compositor->showEmptyWorkspace();
    if (how != QLatin1String("switched away")) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_workspace->frontmostApplication(), kTimeout);
        front = alone = startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"),
                                    {"vr-native", "Native window, alone"});
        QVERIFY(front > 0);
        QVERIFY(focusAndWait(front) >= 0);
        nothing = std::make_unique<QSignalSpy>(m_workspace.get(), &vr::Workspace::nothingInFront);
        if (how == QLatin1String("closed")) {
            stopClient(alone);
            alone = 0;
        } else {
            m_compositor->minimize(front);
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m_workspace->frontmostApplication(), kTimeout);
    QCOMPARE(m_compositor->activeProcess(), 0);
    QCOMPARE(nothing->size(), 1);

    QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
    if (how == QLatin1String("minimised")) {
        QVERIFY(focusAndWait(front) >= 0);
    } else {
        m_compositor->showFormerWorkspace();
        QVERIFY(focusAndWait(m_xtermPid) >= 0);
        front = m_xtermPid;
    }
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.first().at(0).value<AppIdentity>().pid, front);
}

void TestWaylandWorkspace::idleTimeRisesAndResets()
{
    const auto idle = m_session->createIdleTime();
    QVERIFY(idle);
    // No input at all: past the notice, and rising.
    QTRY_VERIFY_WITH_TIMEOUT(idle->idleSeconds().value_or(0) >= 1.0, kTimeout);
    const double first = *idle->idleSeconds();
    QTest::qWait(400);
    const double later = *idle->idleSeconds();
    QVERIFY2(later >= first + 0.3, qPrintable(QStringLiteral("%1 then %2").arg(first).arg(later)));

    // Input: back to zero.
    m_compositor->userActivity();
    QTRY_COMPARE_WITH_TIMEOUT(idle->idleSeconds().value_or(-1), 0.0, kTimeout);
    // And rising again without input.
    QTRY_VERIFY_WITH_TIMEOUT(idle->idleSeconds().value_or(0) >= 1.0, kTimeout);
}

QTEST_MAIN(TestWaylandWorkspace)
#include "TestWaylandWorkspace.moc"
