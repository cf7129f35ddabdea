// The GNOME workspace and idle time against a real, headless GNOME Shell on Wayland
// with our extension installed the way `cmake --install` lays it out and enabled
// before the shell started (tests/gnome-shell-session.sh). X clients (xterm under
// chosen classes) run on the shell's Xwayland, as does our own window; the shell
// gives focus to nothing by itself when headless, so focus is moved through the
// extension's Activate, the way the shell's own switcher would.

#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/GnomeShellWorkspace.h"
#include "platform/linux/MutterIdleTime.h"
#include "services/AppBlockerService.h"

#include <QtTest>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QWidget>

#include <memory>

using vr::AppIdentity;
using vr::GnomeShellWorkspace;
using ShellWindow = vr::GnomeShellWorkspace::ShellWindow;

namespace {

constexpr int kTimeout = 20000;

QDBusMessage guardCall(const QString &method, const QVariantList &args = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(GnomeShellWorkspace::kService, GnomeShellWorkspace::kPath,
                                                          GnomeShellWorkspace::kInterface, method);
    message.setArguments(args);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, 5000);
}

// The extension's List, read here the way a user could with gdbus.
QList<ShellWindow> shellWindows()
{
    QList<ShellWindow> windows;
    const QDBusMessage reply = guardCall(QStringLiteral("List"));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return windows;
    const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        ShellWindow w;
        uint pid = 0;
        arg.beginStructure();
        arg >> w.wmClass >> w.appId >> pid >> w.minimized >> w.focused;
        arg.endStructure();
        w.pid = pid;
        windows << w;
    }
    arg.endArray();
    return windows;
}

std::optional<ShellWindow> shellWindow(qint64 pid)
{
    for (const ShellWindow &w : shellWindows()) {
        if (w.pid == pid)
            return w;
    }
    return std::nullopt;
}

bool isMinimized(qint64 pid)
{
    const auto w = shellWindow(pid);
    return w && w->minimized;
}

bool hasFocus(qint64 pid)
{
    const auto w = shellWindow(pid);
    return w && w->focused;
}

} // namespace

class TestGnomeShellWorkspace : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void recognisesGnomeOnWayland_data();
    void recognisesGnomeOnWayland();
    void identifiesWindows_data();
    void identifiesWindows();
    void followsTheFocus();
    void hidesBlockedAppWithOursInFront();
    void hidesEveryWindowOfTheApplication();
    void idleTimeRisesAndResets();

private:
    // An xterm of that class; the first of each class is kept in m_pids.
    qint64 startClient(const QString &wmClass);
    void activate(qint64 pid);

    std::unique_ptr<QWidget> m_ownWindow;
    QList<QProcess *> m_clients;
    QHash<QString, qint64> m_pids; // class → process
    std::unique_ptr<vr::AppCatalog> m_catalog;
    std::unique_ptr<GnomeShellWorkspace> m_workspace;
};

void TestGnomeShellWorkspace::initTestCase()
{
    QVERIFY2(QDBusConnection::sessionBus().interface()->isServiceRegistered(GnomeShellWorkspace::kService),
             "needs GNOME Shell with the extension (tests/gnome-shell-session.sh)");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the shell's Xwayland");
    QVERIFY(!QStandardPaths::findExecutable("xterm").isEmpty());

    QGuiApplication::setDesktopFileName("vosken-rarar");
    QGuiApplication::setApplicationDisplayName("Vosken Rarar");
    m_catalog = std::make_unique<vr::AppCatalog>();
    m_workspace = std::make_unique<GnomeShellWorkspace>(*m_catalog);
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->followState(), vr::Workspace::FollowState::followed, kTimeout);

    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), kTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(shellWindow(QCoreApplication::applicationPid()), kTimeout);

    // The shell knows the fixture applications by their StartupWMClass (the session
    // script put them in the applications folder before it started).
    for (const char *wmClass : {"VrAlpha", "VrBeta"})
        QVERIFY(startClient(wmClass) != 0);
}

void TestGnomeShellWorkspace::cleanupTestCase()
{
    m_workspace.reset();
    for (QProcess *client : m_clients) {
        client->kill();
        client->waitForFinished(5000);
        delete client;
    }
    m_clients.clear();
}

qint64 TestGnomeShellWorkspace::startClient(const QString &wmClass)
{
    auto *client = new QProcess;
    m_clients << client;
    client->start("xterm", {"-class", wmClass, "-geometry", "40x10", "-e", "sleep", "600"});
    if (!client->waitForStarted())
        return 0;
    const qint64 pid = client->processId();
    if (!m_pids.contains(wmClass))
        m_pids.insert(wmClass, pid);
    // Mapped once the shell lists it.
    QElapsedTimer waited;
    waited.start();
    while (!shellWindow(pid) && waited.elapsed() < kTimeout)
        QTest::qWait(50);
    return shellWindow(pid) ? pid : 0;
}

void TestGnomeShellWorkspace::activate(qint64 pid)
{
    const auto window = shellWindow(pid);
    QVERIFY(window);
    const QDBusMessage reply = guardCall(QStringLiteral("Activate"), {window->appId});
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QVERIFY(reply.arguments().constFirst().toBool());
}

void TestGnomeShellWorkspace::recognisesGnomeOnWayland_data()
{
    QTest::addColumn<QByteArray>("currentDesktop");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<bool>("gnome");
    QTest::newRow("GNOME on Wayland") << QByteArray("GNOME") << QByteArray("wayland-0") << true;
    QTest::newRow("a flavour of GNOME") << QByteArray("ubuntu:GNOME") << QByteArray("wayland-0") << true;
    QTest::newRow("letter case") << QByteArray("pop:gnome") << QByteArray("wayland-0") << true;
    QTest::newRow("GNOME on X11") << QByteArray("GNOME") << QByteArray() << false;
    QTest::newRow("its classic mode on X11") << QByteArray("GNOME-Classic:GNOME") << QByteArray() << false;
    QTest::newRow("a name merely containing it") << QByteArray("GNOME-Flashback") << QByteArray("wayland-0") << false;
    QTest::newRow("KDE Plasma") << QByteArray("KDE") << QByteArray("wayland-0") << false;
    QTest::newRow("nothing said") << QByteArray() << QByteArray("wayland-1") << false;
}

void TestGnomeShellWorkspace::recognisesGnomeOnWayland()
{
    QFETCH(QByteArray, currentDesktop);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, gnome);
    QCOMPARE(GnomeShellWorkspace::isGnomeWaylandSession(currentDesktop, waylandDisplay), gnome);
}

void TestGnomeShellWorkspace::identifiesWindows_data()
{
    QTest::addColumn<QString>("wmClass");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("desktopId");
    QTest::addColumn<QString>("name");
    // What the shell says a window is, and what the guard makes of it.
    QTest::newRow("the shell's match") << "VrAlpha" << "vr-alpha.desktop" << "vr-alpha" << "Alpha";
    QTest::newRow("a match the catalogue lacks") << "Whatever" << "org.example.Gone.desktop" << "org.example.Gone"
                                                 << "Whatever";
    QTest::newRow("no match, the class names an entry") << "VR-BETA" << "window:7" << "vr-beta" << "Beta";
    QTest::newRow("no match at all") << "VrNothing" << "window:8" << "" << "VrNothing";
    QTest::newRow("no match, no class: the title") << "" << "window:9" << "" << "A title";
}

void TestGnomeShellWorkspace::identifiesWindows()
{
    QFETCH(QString, wmClass);
    QFETCH(QString, appId);
    QFETCH(QString, desktopId);
    QFETCH(QString, name);
    ShellWindow window;
    window.wmClass = wmClass;
    window.appId = appId;
    window.title = QStringLiteral("A title");
    const AppIdentity app = m_workspace->identify(window);
    QCOMPARE(app.desktopId, desktopId);
    QCOMPARE(app.name, name);
    QVERIFY(!app.isOwnApplication);
    if (desktopId == "vr-alpha")
        QCOMPARE(app.categories, QStringList{"Office"});

    // Whatever it says, a window of our own process is ours.
    window.pid = QCoreApplication::applicationPid();
    const AppIdentity own = m_workspace->identify(window);
    QVERIFY(own.isOwnApplication);
    QCOMPARE(own.desktopId, "vosken-rarar");
}

void TestGnomeShellWorkspace::followsTheFocus()
{
    QSignalSpy changes(m_workspace.get(), &vr::Workspace::frontApplicationChanged);
    struct Step
    {
        QString wmClass;
        QString desktopId;
        QString name;
    };
    const QList<Step> steps = {
        {"VrAlpha", "vr-alpha", "Alpha"},
        {"VrBeta", "vr-beta", "Beta"},
        {"VrAlpha", "vr-alpha", "Alpha"},
    };
    for (const Step &step : steps) {
        const int before = changes.size();
        activate(m_pids.value(step.wmClass));
        QTRY_VERIFY2_WITH_TIMEOUT(changes.size() > before, qPrintable(step.wmClass), kTimeout);
        const auto app = changes.last().at(0).value<AppIdentity>();
        QCOMPARE(app.desktopId, step.desktopId);
        QCOMPARE(app.name, step.name);
        QCOMPARE(app.pid, m_pids.value(step.wmClass));
        QVERIFY(!app.isOwnApplication);
        QCOMPARE(m_workspace->frontmostApplication()->desktopId, step.desktopId);
    }

    // Our own window.
    activate(QCoreApplication::applicationPid());
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QCOMPARE(m_workspace->frontmostApplication()->desktopId, "vosken-rarar");
    QCOMPARE(m_workspace->frontmostApplication()->pid, QCoreApplication::applicationPid());

    QStringList runningIds;
    for (const AppIdentity &app : m_workspace->runningApplications())
        runningIds << app.desktopId;
    for (const char *id : {"vr-alpha", "vr-beta", "vosken-rarar"})
        QVERIFY2(runningIds.contains(id), qPrintable(runningIds.join(' ')));

    // A second workspace on the same bus learns the front application at once.
    activate(m_pids.value("VrBeta"));
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->frontmostApplication()->desktopId, QString("vr-beta"), kTimeout);
    GnomeShellWorkspace late(*m_catalog);
    QTRY_VERIFY_WITH_TIMEOUT(late.frontmostApplication(), kTimeout);
    QCOMPARE(late.frontmostApplication()->desktopId, "vr-beta");
    QCOMPARE(late.frontmostApplication()->pid, m_pids.value("VrBeta"));
}

void TestGnomeShellWorkspace::hidesBlockedAppWithOursInFront()
{
    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-alpha", "vosken-rarar"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const qint64 own = QCoreApplication::applicationPid();
    const qint64 alpha = m_pids.value("VrAlpha");
    const qint64 beta = m_pids.value("VrBeta");

    activate(own);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(own), kTimeout);
    blocker.startBlocking();

    // Another application, not blocked: stays.
    activate(beta);
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->frontmostApplication()->desktopId, QString("vr-beta"), kTimeout);

    vr::LogCapture log;
    activate(alpha);
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTimeout);
    QCOMPARE(attempts.at(0).at(0).toString(), "Alpha");
    QCOMPARE(log.linesStartingWith("Blocking app: "), QStringList{"Blocking app: Alpha"});
    QTRY_VERIFY_WITH_TIMEOUT(isMinimized(alpha), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(own), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QVERIFY(!isMinimized(beta));

    // Brought back: hidden again, counted again.
    activate(alpha);
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 2, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isMinimized(alpha), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(own), kTimeout);

    // Off: the application stays in front.
    blocker.stopBlocking();
    activate(alpha);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(alpha), kTimeout);
    QTest::qWait(300);
    QCOMPARE(attempts.size(), 2);
    QVERIFY(!isMinimized(alpha));
}

void TestGnomeShellWorkspace::hidesEveryWindowOfTheApplication()
{
    // A blocked application running twice: whichever of its windows comes in
    // front, all of them are hidden.
    const qint64 alpha = m_pids.value("VrAlpha");
    const qint64 secondAlpha = startClient("VrAlpha");
    QVERIFY(secondAlpha != 0 && secondAlpha != alpha);
    QCOMPARE(shellWindow(secondAlpha)->appId, shellWindow(alpha)->appId);
    QTemporaryDir dir;
    vr::Preferences preferences(dir.filePath("preferences.json"));
    preferences.setBlockedApps({"vr-alpha"});
    preferences.setWhitelistedApps({});
    vr::AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &vr::ApplicationBlocker::blockedAppAttempt);
    const qint64 own = QCoreApplication::applicationPid();
    activate(own);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(own), kTimeout);
    // Known for ours here too, so that blocking starts with nothing to hide.
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication()->isOwnApplication, kTimeout);
    QVERIFY(!isMinimized(alpha) && !isMinimized(secondAlpha));
    blocker.startBlocking();

    activate(secondAlpha);
    QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(isMinimized(alpha) && isMinimized(secondAlpha), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(hasFocus(own), kTimeout);
    // One activation, one attempt: no window of it is left to come in front.
    QTest::qWait(300);
    QCOMPARE(attempts.size(), 1);
    QVERIFY(isMinimized(alpha) && isMinimized(secondAlpha));
    blocker.stopBlocking();

    // An application whose process the shell did not tell (the identity the
    // workspace makes of a window of pid 0): hidden by its desktop entry.
    const qint64 beta = m_pids.value("VrBeta");
    QVERIFY(!isMinimized(beta));
    AppIdentity noProcess;
    noProcess.desktopId = QStringLiteral("vr-beta");
    noProcess.name = QStringLiteral("Beta");
    m_workspace->hide(noProcess);
    QTRY_VERIFY_WITH_TIMEOUT(isMinimized(beta), kTimeout);
}

void TestGnomeShellWorkspace::idleTimeRisesAndResets()
{
    vr::MutterIdleTime idle;
    const std::optional<double> first = idle.idleSeconds();
    QVERIFY(first);
    // Nobody touches anything: it rises.
    QTRY_VERIFY_WITH_TIMEOUT(idle.idleSeconds().value_or(0) > *first + 1.0, kTimeout);

    // Input, as a remote desktop session sends it (the session lives on this
    // connection; the shell forgets it when the connection that made it goes).
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage created = bus.call(QDBusMessage::createMethodCall(
        "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
        "CreateSession"));
    QVERIFY2(created.type() == QDBusMessage::ReplyMessage, qPrintable(created.errorMessage()));
    const QString session = created.arguments().constFirst().value<QDBusObjectPath>().path();
    const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
    const QDBusMessage started = bus.call(
        QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", session, sessionInterface, "Start"));
    QVERIFY2(started.type() == QDBusMessage::ReplyMessage, qPrintable(started.errorMessage()));
    const double before = idle.idleSeconds().value_or(0);
    QVERIFY(before > 1.0);
    QDBusMessage motion = QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", session, sessionInterface,
                                                         "NotifyPointerMotionRelative");
    motion << 5.0 << 5.0;
    const QDBusMessage moved = bus.call(motion);
    QVERIFY2(moved.type() == QDBusMessage::ReplyMessage, qPrintable(moved.errorMessage()));
    QTRY_VERIFY_WITH_TIMEOUT(idle.idleSeconds().value_or(99) < 0.5, kTimeout);
    bus.call(QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", session, sessionInterface, "Stop"));
}

QTEST_MAIN(TestGnomeShellWorkspace)
#include "TestGnomeShellWorkspace.moc"
