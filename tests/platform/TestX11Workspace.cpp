// The X11 workspace against a real X server: a window manager (openbox) and real
// X clients (xterm under chosen classes), switched with xdotool.

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/X11Workspace.h"
#include "services/AppBlockerService.h"

#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using vr::AppIdentity;

namespace {

constexpr int kTimeout = 20000;

QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

quint32 activeWindow()
{
    const QString out = run("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    const qsizetype hash = out.lastIndexOf('#');
    return hash < 0 ? 0 : out.mid(hash + 1).trimmed().toUInt(nullptr, 16);
}

bool isIconic(quint32 window)
{
    return run("xprop", {"-id", QString::number(window), "WM_STATE"}).contains("Iconic");
}

// What passes on the display around one window, in the server's order: requests
// to the window manager to activate a window (client messages to the root), and
// the moment the window manager has taken the watched window off the screen.
class DisplayWitness
{
public:
    explicit DisplayWitness(quint32 watched)
        : m_watched(watched)
        , m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_activeWindow = intern("_NET_ACTIVE_WINDOW");
        m_wmState = intern("WM_STATE");
        const uint32_t onRoot = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &onRoot);
        const uint32_t onWatched = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, watched, XCB_CW_EVENT_MASK, &onWatched);
        sync();
    }
    ~DisplayWitness() { xcb_disconnect(m_connection); }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // "activate <window>" and "hidden", as they came.
    QStringList events()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & ~0x80;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == m_activeWindow)
                    m_events << QStringLiteral("activate %1").arg(message->window);
            } else if (type == XCB_UNMAP_NOTIFY
                       && reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window == m_watched) {
                hidden();
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (notify->window == m_watched && notify->atom == m_wmState && isIconic(m_watched))
                    hidden();
            }
            std::free(event);
        }
        return m_events;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    xcb_atom_t intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }
    void hidden()
    {
        if (!m_events.contains("hidden"))
            m_events << "hidden";
    }

    quint32 m_watched;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_activeWindow = XCB_NONE;
    xcb_atom_t m_wmState = XCB_NONE;
    QStringList m_events;
};

// Stands in for a window manager that keeps the windows it minimises mapped (as
// compositing ones do, for their thumbnails), for one window openbox leaves alone (an
// override-redirect one): it finds the window of a process and gives it the class
// of an application, as its window manager would find it named; asked to iconify it
// (WM_CHANGE_STATE to the root), it marks it Iconic and _NET_WM_STATE_HIDDEN and
// leaves it on the screen; it can also make it the active window, as that window
// manager would when the user activates it.
class KeepsMinimisedMapped
{
public:
    KeepsMinimisedMapped()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_changeState = intern("WM_CHANGE_STATE");
        m_wmState = intern("WM_STATE");
        m_netWmState = intern("_NET_WM_STATE");
        m_hidden = intern("_NET_WM_STATE_HIDDEN");
        m_activeWindow = intern("_NET_ACTIVE_WINDOW");
        const uint32_t onRoot = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &onRoot);
        sync();
    }
    ~KeepsMinimisedMapped() { xcb_disconnect(m_connection); }

    bool isConnected() const { return !xcb_connection_has_error(m_connection); }

    // The mapped top-level window of the process (the server names the process of
    // each), named instance and wmClass; 0 when it has none yet.
    quint32 take(qint64 pid, const QByteArray &instance, const QByteArray &wmClass)
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && m_window == 0; ++i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (viewable && processOf(children[i]) == pid)
                m_window = children[i];
        }
        std::free(tree);
        if (m_window != 0) {
            const QByteArray value = instance + '\0' + wmClass + '\0';
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                                uint32_t(value.size()), value.constData());
            sync();
        }
        return m_window;
    }

    void activate()
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_activeWindow, XCB_ATOM_WINDOW, 32, 1,
                            &m_window);
        sync();
    }

    // Handles what was asked; true once the window has been minimised.
    bool handleRequests()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE && message->type == m_changeState
                && message->window == m_window && message->data.data32[0] == 3 /* IconicState */ && !m_minimised) {
                const uint32_t state[2] = {3, XCB_NONE};
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_wmState, m_wmState, 32, 2, state);
                xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_netWmState, XCB_ATOM_ATOM, 32, 1,
                                    &m_hidden);
                sync();
                m_minimised = true;
            }
            std::free(event);
        }
        return m_minimised;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    xcb_atom_t intern(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }
    qint64 processOf(xcb_window_t window)
    {
        xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        xcb_res_query_client_ids_reply_t *reply = xcb_res_query_client_ids_reply(
            m_connection, xcb_res_query_client_ids(m_connection, 1, &spec), nullptr);
        if (!reply)
            return 0;
        qint64 pid = 0;
        xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(reply);
        if (it.rem && xcb_res_client_id_value_value_length(it.data) >= 1)
            pid = *xcb_res_client_id_value_value(it.data);
        std::free(reply);
        return pid;
    }

    xcb_window_t m_window = 0;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_changeState = XCB_NONE;
    xcb_atom_t m_wmState = XCB_NONE;
    xcb_atom_t m_netWmState = XCB_NONE;
    xcb_atom_t m_hidden = XCB_NONE;
    xcb_atom_t m_activeWindow = XCB_NONE;
    bool m_minimised = false;
};

} // namespace

class TestX11Workspace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void reportsEverySwitch();
    void hidesBlockedAppAndComesForward();
    void focusLandsOnOursNotOnAnotherInstance();
    void windowClaimingOurPidIsFollowed();
    void comesForwardWhenTheMinimisedWindowStaysMapped();

private:
    // An xterm of that class, or another program of that instance name.
    quint32 startClient(const QString &wmClass, const QString &program = "xterm");
    void activate(quint32 window, bool sync = true);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_windowManager;
    QList<QProcess *> m_clients;
    QHash<QString, quint32> m_windows; // class → window
    QHash<QString, qint64> m_pids;
    std::unique_ptr<QWidget> m_ownWindow;
    std::unique_ptr<vr::AppCatalog> m_catalog;
    std::unique_ptr<vr::X11Workspace> m_workspace;
};

void TestX11Workspace::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
    for (const char *tool : {"openbox", "xterm", "xdotool", "xprop"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);

    // Our window is up before the window manager starts, which then takes it over
    // as it does every window it finds at start-up.
    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), kTimeout));

    // The window manager keeps the session's data folders (its themes are there).
    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start("openbox", {"--sm-disable"});
    QVERIFY(m_windowManager->waitForStarted());
    // Running once it lists our window among its clients.
    const QString ownId = QStringLiteral("0x%1").arg(m_ownWindow->winId(), 0, 16);
    const QRegularExpression listed(QRegularExpression::escape(ownId) + "\\b");
    QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-root", "_NET_CLIENT_LIST"}).contains(listed), kTimeout);

    // Fixture applications, seen only through the XDG folders of this test.
    const QString system = m_dir.filePath("share/applications");
    const QString user = m_dir.filePath("home-share/applications");
    write(system + "/vr-alpha.desktop", "[Desktop Entry]\nType=Application\nName=Alpha System\n"
                                        "StartupWMClass=VrAlpha\nExec=/nonexistent/alpha\nCategories=Office;\n");
    write(user + "/vr-alpha.desktop", "[Desktop Entry]\nType=Application\nName=Alpha\nName[fr]=Alpha en français\n"
                                      "StartupWMClass=VrAlpha\nExec=/nonexistent/alpha\nCategories=Office;\n");
    write(system + "/vrbeta.desktop", "[Desktop Entry]\nType=Application\nName=Beta\nExec=/nonexistent/beta\n");
    write(system + "/org.example.Gamma.desktop",
          "[Desktop Entry]\nType=Application\nName=Gamma\nExec=/nonexistent/gamma\n");
    write(system + "/vr-term.desktop", "[Desktop Entry]\nType=Application\nName=Terminal fixture\nExec=xterm\n");
    write(system + "/vr-delta.desktop", "[Desktop Entry]\nType=Application\nName=Delta\n"
                                        "StartupWMClass=VrDelta\nExec=/nonexistent/delta\n");
    write(system + "/vr-epsilon.desktop", "[Desktop Entry]\nType=Application\nName=Epsilon\n"
                                          "StartupWMClass=VrEpsilon\nExec=/nonexistent/epsilon\n");
    write(system + "/vr-impostor.desktop", "[Desktop Entry]\nType=Application\nName=Impostor\n"
                                           "StartupWMClass=VrImpostor\nExec=/nonexistent/impostor\n");
    qputenv("XDG_DATA_DIRS", m_dir.filePath("share").toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath("home-share").toUtf8());
    QGuiApplication::setDesktopFileName("vosken-rarar");
    QGuiApplication::setApplicationDisplayName("Vosken Rarar");
    m_catalog = std::make_unique<vr::AppCatalog>();
    QCOMPARE(m_catalog->folders().last(), user);
    m_workspace = std::make_unique<vr::X11Workspace>(*m_catalog);
    QVERIFY(m_workspace->isConnected());

    for (const char *wmClass : {"VrAlpha", "VrBeta", "VrGamma", "VrUnmatched", "VrImpostor"})
        QVERIFY(startClient(wmClass) != 0);
    // Another program (so its executable matches no entry), named by its instance.
    QVERIFY(startClient("VrUnknown", "xmessage") != 0);
    // An application that names itself by the GTK property.
    run("xprop", {"-id", QString::number(m_windows.value("VrGamma")), "-f", "_GTK_APPLICATION_ID", "8u", "-set",
                  "_GTK_APPLICATION_ID", "org.example.Gamma"});
}

void TestX11Workspace::cleanupTestCase()
{
    m_workspace.reset();
    for (QProcess *client : m_clients) {
        client->kill();
        client->waitForFinished(5000);
        delete client;
    }
    m_clients.clear();
    if (m_windowManager) {
        m_windowManager->kill();
        m_windowManager->waitForFinished(5000);
    }
}

quint32 TestX11Workspace::startClient(const QString &wmClass, const QString &program)
{
    auto *client = new QProcess;
    m_clients << client;
    const bool xterm = program == "xterm";
    if (xterm)
        client->start(program, {"-class", wmClass, "-geometry", "40x10", "-e", "sleep", "600"});
    else
        client->start(program, {"-name", wmClass, "Vosken test"});
    if (!client->waitForStarted())
        return 0;
    const QString out = run("xdotool", {"search", "--sync", "--limit", "1", xterm ? "--class" : "--classname",
                                        QStringLiteral("^%1$").arg(wmClass)});
    const quint32 window = out.section('\n', 0, 0).toUInt();
    m_windows.insert(wmClass, window);
    m_pids.insert(wmClass, client->processId());
    return window;
}

void TestX11Workspace::activate(quint32 window, bool sync)
{
    QStringList args{"windowactivate"};
    if (sync)
        args << "--sync";
    args << QString::number(window);
    run("xdotool", args);
}

void TestX11Workspace::reportsEverySwitch()
{
    QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
    struct Step
    {
        QString wmClass;
        QString desktopId;
        QString name;
    };
    const QList<Step> steps = {
        {"VrAlpha", "vr-alpha", "Alpha"},           // StartupWMClass, the user's folder winning
        {"VrBeta", "vrbeta", "Beta"},               // file name, letter case ignored
        {"VrGamma", "org.example.Gamma", "Gamma"},  // _GTK_APPLICATION_ID
        {"VrUnmatched", "vr-term", "Terminal fixture"}, // the Exec program against /proc/<pid>/exe
        {"VrUnknown", "", "Xmessage"},              // no .desktop file: no identity, named by its class
        {"VrAlpha", "vr-alpha", "Alpha"},
    };
    for (const Step &step : steps) {
        const int before = changes.size();
        activate(m_windows.value(step.wmClass));
        QTRY_VERIFY2_WITH_TIMEOUT(changes.size() > before, qPrintable(step.wmClass), kTimeout);
        const auto app = changes.last().at(0).value<AppIdentity>();
        QCOMPARE(app.desktopId, step.desktopId);
        QCOMPARE(app.name, step.name);
        QCOMPARE(app.window, quint64(m_windows.value(step.wmClass)));
        QCOMPARE(app.pid, m_pids.value(step.wmClass)); // from _NET_WM_PID, or from XRes for xmessage
        QVERIFY(!app.isOwnApplication);
        QCOMPARE(m_workspace->frontmostApplication()->desktopId, step.desktopId);
    }
    QCOMPARE(changes.last().at(0).value<AppIdentity>().categories, QStringList{"Office"});

    // Our own window.
    activate(quint32(m_ownWindow->winId()));
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QCOMPARE(m_workspace->frontmostApplication()->desktopId, "vosken-rarar");
    QCOMPARE(m_workspace->frontmostApplication()->pid, QCoreApplication::applicationPid());

    const QList<AppIdentity> running = m_workspace->runningApplications();
    QStringList runningIds;
    for (const AppIdentity &app : running)
        runningIds << app.desktopId;
    for (const char *id : {"vr-alpha", "vrbeta", "org.example.Gamma", "vr-term", "vosken-rarar"})
        QVERIFY2(runningIds.contains(id), id);
}

void TestX11Workspace::hidesBlockedAppAndComesForward()
{
    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-alpha", "vosken-rarar"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace);
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);

    const quint32 own = quint32(m_ownWindow->winId());
    activate(own);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);
    blocker.startBlocking();

    // Another application, not blocked: stays.
    activate(m_windows.value("VrBeta"));
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->frontmostApplication()->desktopId, QString("vrbeta"), kTimeout);

    vr::LogCapture log;
    const quint32 alpha = m_windows.value("VrAlpha");
    activate(alpha, false);
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTimeout);
    QCOMPARE(attempts.at(0).at(0).toString(), "Alpha");
    QCOMPARE(log.linesStartingWith("Blocking app: "), QStringList{"Blocking app: Alpha"});
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(alpha), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QVERIFY(!isIconic(m_windows.value("VrBeta")));

    // Brought back by the user: hidden again, counted again.
    activate(alpha, false);
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 2, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(alpha), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);

    // Off: the application stays in front.
    blocker.stopBlocking();
    activate(alpha);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), alpha, kTimeout);
    QTest::qWait(300);
    QCOMPARE(attempts.size(), 2);
    QVERIFY(!isIconic(alpha));
}

void TestX11Workspace::focusLandsOnOursNotOnAnotherInstance()
{
    // Two processes of one application; the one in front is hidden. The window
    // manager hands the focus on when it iconifies a window, maybe to the other
    // instance (seen as no change of application): it must end on ours.
    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-delta"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace);
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const quint32 own = quint32(m_ownWindow->winId());
    const quint32 first = startClient("VrDelta");
    QVERIFY(first != 0);
    activate(first);
    auto *second = new QProcess;
    m_clients << second;
    second->start("xterm", {"-class", "VrDelta", "-title", "second", "-geometry", "40x10", "-e", "sleep", "600"});
    QVERIFY(second->waitForStarted());
    const quint32 secondWindow =
        run("xdotool", {"search", "--sync", "--limit", "1", "--name", "^second$"}).section('\n', 0, 0).toUInt();
    QVERIFY(secondWindow != 0 && secondWindow != first);
    activate(first);
    activate(secondWindow);
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->frontmostApplication()->window, quint64(secondWindow), kTimeout);

    blocker.startBlocking();
    // Brought forward again while blocking: hidden.
    activate(own);
    DisplayWitness witness(secondWindow);
    QVERIFY(witness.isConnected());
    activate(secondWindow, false);
    QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(secondWindow), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);
    // Our window is asked for once the window manager has hidden the other one,
    // whatever that window manager then does with the focus.
    const QString activateOwn = QStringLiteral("activate %1").arg(own);
    QTRY_VERIFY2_WITH_TIMEOUT(witness.events().lastIndexOf(activateOwn) > witness.events().indexOf("hidden")
                                  && witness.events().contains("hidden"),
                              qPrintable(witness.events().join(", ")), kTimeout);
    // And stays there.
    QTest::qWait(1500);
    QCOMPARE(activeWindow(), own);
    blocker.stopBlocking();
}

void TestX11Workspace::windowClaimingOurPidIsFollowed()
{
    // Another program's window whose _NET_WM_PID says it is ours.
    const quint32 impostor = m_windows.value("VrImpostor");
    run("xprop", {"-id", QString::number(impostor), "-f", "_NET_WM_PID", "32c", "-set", "_NET_WM_PID",
                  QString::number(QCoreApplication::applicationPid())});
    QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-id", QString::number(impostor), "_NET_WM_PID"})
                                 .endsWith(QString::number(QCoreApplication::applicationPid())),
                             kTimeout);

    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-impostor"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const quint32 own = quint32(m_ownWindow->winId());
    activate(own);
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    blocker.startBlocking();

    // Known for what it is (the server names its real process), and blocked as such.
    QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
    activate(impostor, false);
    QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty(), kTimeout);
    const auto app = changes.first().at(0).value<AppIdentity>();
    QVERIFY(!app.isOwnApplication);
    QCOMPARE(app.desktopId, "vr-impostor");
    QCOMPARE(app.name, "Impostor");
    QCOMPARE(app.pid, m_pids.value("VrImpostor"));
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(impostor), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);
    blocker.stopBlocking();

    // Our own windows are still ours.
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QCOMPARE(m_workspace->frontmostApplication()->pid, QCoreApplication::applicationPid());
}

void TestX11Workspace::comesForwardWhenTheMinimisedWindowStaysMapped()
{
    // openbox unmaps what it minimises; a window manager that keeps it mapped only
    // marks it minimised. Our window is asked for again as soon as it does, not once
    // the workspace has given up waiting for it (a second later), in which time
    // that window manager may have handed the focus to another window.
    auto *client = new QProcess;
    m_clients << client;
    // Override-redirect, the xterm's window has no class of its own: the stand-in names it.
    client->start("xterm", {"-xrm", "*overrideRedirect: true", "-geometry", "40x10+40+40", "-e", "sleep", "600"});
    QVERIFY(client->waitForStarted());
    KeepsMinimisedMapped windowManager;
    QVERIFY(windowManager.isConnected());
    quint32 epsilon = 0;
    QTRY_VERIFY_WITH_TIMEOUT((epsilon = windowManager.take(client->processId(), "epsilon", "VrEpsilon")) != 0, kTimeout);

    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-epsilon"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const quint32 own = quint32(m_ownWindow->winId());
    activate(m_windows.value("VrBeta"));
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->frontmostApplication()->desktopId, QString("vrbeta"), kTimeout);
    blocker.startBlocking();

    DisplayWitness witness(epsilon);
    QVERIFY(witness.isConnected());
    windowManager.activate();
    // What passes on the display from here, and when.
    const QString activateOwn = QStringLiteral("activate %1").arg(own);
    QElapsedTimer clock;
    clock.start();
    qint64 hiddenAt = -1;
    qint64 askedAfterHidden = -1;
    while (askedAfterHidden < 0 && clock.elapsed() < kTimeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        windowManager.handleRequests();
        const QStringList events = witness.events();
        if (hiddenAt < 0 && events.contains("hidden"))
            hiddenAt = clock.elapsed();
        if (hiddenAt >= 0 && events.lastIndexOf(activateOwn) > events.indexOf("hidden"))
            askedAfterHidden = clock.elapsed();
        QTest::qWait(2);
    }
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(attempts.first().first().toString(), "Epsilon");
    QVERIFY2(hiddenAt >= 0, qPrintable(witness.events().join(", ")));
    QVERIFY2(askedAfterHidden >= 0, qPrintable(witness.events().join(", ")));
    qInfo() << "minimised, then our window asked for, ms:" << askedAfterHidden - hiddenAt;
    // Well inside the workspace's one second of waiting.
    QVERIFY2(askedAfterHidden - hiddenAt < 500,
             qPrintable(QStringLiteral("our window asked for %1 ms after the other was minimised")
                            .arg(askedAfterHidden - hiddenAt)));
    QVERIFY(isIconic(epsilon));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), own, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    blocker.stopBlocking();
    client->kill();
    client->waitForFinished(5000);
}

QTEST_MAIN(TestX11Workspace)
#include "TestX11Workspace.moc"
