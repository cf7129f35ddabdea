// The guard as a KDE Plasma user installs it: the build installed with the README's
// command, `cmake --install build --prefix ~/.local`, into a home of the test's own,
// and the installed program started under a real KWin (headless, wayland-session.sh)
// that checks its desktop entry before it lists its windows to it, with no
// permission override. A work phase is started as a screen reader would, over the
// accessibility bus; the program must name KWin's window management within a few
// seconds, follow a native window and an XWayland one, and hide a blocked one.

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Preferences.h"
#include "support/Records.h"
#include "../platform/wayland/CompositorControl.h"

#include <QtTest>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vr::test::CompositorControl;

namespace {

constexpr int kTimeout = 20000;
// How soon the installed program must say it follows KWin's windows.
constexpr int kFollowWithinMs = 5000;

constexpr quint32 kRolePushButton = 43;
constexpr int kStateShowing = 25;

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A screen reader's view of one program on the accessibility bus.
class ScreenReader
{
public:
    explicit ScreenReader(qint64 pid)
        : m_pid(pid)
    {
        const QDBusMessage address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        if (address.type() == QDBusMessage::ReplyMessage)
            m_bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(), "test-screen-reader");
    }
    ~ScreenReader() { QDBusConnection::disconnectFromBus("test-screen-reader"); }

    // The program's connection to the bus, once its bridge has joined it.
    QString service()
    {
        if (!m_bus.isConnected())
            return {};
        for (const QString &name : m_bus.interface()->registeredServiceNames().value())
            if (name.startsWith(':') && m_bus.interface()->servicePid(name).value() == uint(m_pid))
                return name;
        return {};
    }

    // The first showing push button with that name, depth first; empty when none.
    QString findButton(const QString &service, const QString &name, const QString &path, int depth = 0)
    {
        if (depth > 40)
            return {};
        if (role(service, path) == kRolePushButton && isShowing(service, path) && this->name(service, path) == name)
            return path;
        for (const QString &child : children(service, path)) {
            const QString found = findButton(service, name, child, depth + 1);
            if (!found.isEmpty())
                return found;
        }
        return {};
    }

    bool press(const QString &service, const QString &path)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, path, "org.a11y.atspi.Action", "DoAction");
        message << 0;
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 5000);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

private:
    QDBusMessage call(const QString &service, const QString &path, const QString &method)
    {
        return m_bus.call(QDBusMessage::createMethodCall(service, path, "org.a11y.atspi.Accessible", method),
                          QDBus::Block, 5000);
    }
    quint32 role(const QString &service, const QString &path)
    {
        return call(service, path, "GetRole").arguments().value(0).toUInt();
    }
    bool isShowing(const QString &service, const QString &path)
    {
        const QDBusMessage reply = call(service, path, "GetState");
        if (reply.arguments().isEmpty())
            return false;
        const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().constFirst());
        return !words.isEmpty() && ((words.first() >> kStateShowing) & 1u);
    }
    QString name(const QString &service, const QString &path)
    {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.a11y.atspi.Accessible") << QStringLiteral("Name");
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, 5000);
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    }
    QStringList children(const QString &service, const QString &path)
    {
        const QDBusMessage reply = call(service, path, "GetChildren");
        QStringList out;
        if (reply.arguments().isEmpty())
            return out;
        const QDBusArgument arg = reply.arguments().constFirst().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString owner;
            QDBusObjectPath child;
            arg.beginStructure();
            arg >> owner >> child;
            arg.endStructure();
            if (child.path() != "/org/a11y/atspi/null")
                out << child.path();
        }
        arg.endArray();
        return out;
    }

    qint64 m_pid;
    QDBusConnection m_bus{QString()};
};

} // namespace

class TestInstalledOnKde : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void installedProgramFollowsKWinsWindows();

private:
    qint64 startClient(const QString &program, const QStringList &arguments);
    // Waits for a line of the program's log.
    bool waitForLine(const QByteArray &line, int timeoutMs = kTimeout);
    static qint64 compositorPid();

    std::unique_ptr<CompositorControl> m_compositor;
    QString m_program;
    QProcess m_app;
    QByteArray m_log;
    QList<QProcess *> m_clients;
};

void TestInstalledOnKde::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("SWAYSOCK"),
             "needs KWin (wayland-session.sh kwin)");
    QVERIFY2(qEnvironmentVariableIsEmpty("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), "KWin must check the program");
    m_compositor = CompositorControl::forSession();

    // The README's command, in this test's home.
    const QString prefix = QDir::home().filePath(".local");
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(VOSKEN_CMAKE_COMMAND), {"--install", VOSKEN_BUILD_DIR, "--prefix", prefix});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    m_program = prefix + "/bin/vosken-rarar";
    QVERIFY(QFileInfo(m_program).isExecutable());

    // The applications the guard meets, and the choices of a user who blocks one.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications";
    QCOMPARE(applications, QDir::home().filePath(".local/share/applications"));
    write(applications + "/vr-native.desktop",
          "[Desktop Entry]\nType=Application\nName=Native fixture\nExec=/nonexistent/native\n");
    write(applications + "/vr-blocked.desktop",
          "[Desktop Entry]\nType=Application\nName=Blocked fixture\nExec=/nonexistent/blocked\n");
    write(applications + "/vr-xterm.desktop", "[Desktop Entry]\nType=Application\nName=XTerm fixture\n"
                                              "StartupWMClass=VrXterm\nExec=/nonexistent/xterm\n");
    QCoreApplication::setApplicationName("vosken-rarar");
    vr::Preferences preferences(vr::Preferences::defaultFilePath());
    QVERIFY(preferences.setAppLanguage("en"));
    QVERIFY(preferences.setBlockedApps({"vr-blocked"}));
    QVERIFY(preferences.setWhitelistedApps({"vr-native"}));
    // A task planned for today, which the deep work screen queues, so it can start.
    {
        auto store = vr::ModelContext::open(vr::ModelContext::defaultFolder(), vr::Clock::system(), {});
        QVERIFY2(store.ok(), qPrintable(store.errorText));
        vr::test::addTask(*store.context, vr::test::TaskSpec().titled("Write the report").planned(
                                               vr::Clock::system().startOfToday().addSecs(9 * 3600)));
        QVERIFY(store.context->save());
    }
}

void TestInstalledOnKde::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
    for (QProcess *client : std::as_const(m_clients)) {
        client->kill();
        client->waitForFinished(5000);
        delete client;
    }
}

qint64 TestInstalledOnKde::startClient(const QString &program, const QStringList &arguments)
{
    auto *client = new QProcess;
    m_clients << client;
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    client->start(program, arguments);
    return client->waitForStarted(kTimeout) ? client->processId() : 0;
}

bool TestInstalledOnKde::waitForLine(const QByteArray &line, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!m_log.contains(line) && waited.elapsed() < timeoutMs && m_app.state() != QProcess::NotRunning) {
        m_app.waitForReadyRead(50);
        m_log += m_app.readAll();
        QCoreApplication::processEvents();
    }
    m_log += m_app.readAll();
    return m_log.contains(line);
}

void TestInstalledOnKde::installedProgramFollowsKWinsWindows()
{
    // The windows to follow, there before the phase (KWin gives each new one the focus).
    const qint64 native = startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"), {"vr-native", "Native"});
    const qint64 blocked = startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"), {"vr-blocked", "Blocked"});
    const qint64 xterm = startClient("xterm", {"-class", "VrXterm", "-geometry", "40x10", "-e", "sleep", "600"});
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->hasWindow(native) && m_compositor->hasWindow(blocked)
                                 && m_compositor->hasWindow(xterm),
                             kTimeout);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer started;
    started.start();
    m_app.start(m_program, {});
    QVERIFY(m_app.waitForStarted(kTimeout));
    QVERIFY2(waitForLine("SessionBackends: the front application is followed through org_kde_plasma_window_management"),
             m_log.constData());
    const qint64 followedAfter = started.elapsed();
    qInfo("KWin's window management named %lld ms after the start", followedAfter);
    QVERIFY2(followedAfter < kFollowWithinMs, m_log.constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->hasWindow(m_app.processId()), kTimeout);

    // A work phase, started from the deep work screen's button, the program in front.
    m_compositor->focus(m_app.processId());
    QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), m_app.processId(), kTimeout);
    ScreenReader reader(m_app.processId());
    QString service;
    QTRY_VERIFY_WITH_TIMEOUT(!(service = reader.service()).isEmpty(), kTimeout);
    QString start;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(start = reader.findButton(service, "Start", "/org/a11y/atspi/accessible/root")).isEmpty(), kTimeout);
    QVERIFY(reader.press(service, start));
    QVERIFY2(waitForLine("AppUsageService: Starting tracking for Deep Work session"), m_log.constData());

    // A native window, then an XWayland one: each followed as its application.
    m_compositor->focus(native);
    QVERIFY2(waitForLine("Switched from Vosken Rarar to Native fixture\n"), m_log.constData());
    QTest::qWait(1100); // a stretch long enough to be stored
    m_compositor->focus(xterm);
    QVERIFY2(waitForLine("Switched from Native fixture to XTerm fixture\n"), m_log.constData());
    QVERIFY(waitForLine("Recording usage: Native fixture ("));

    // The blocked one: hidden, and the program in front.
    m_compositor->focus(blocked);
    QVERIFY2(waitForLine("Blocking app: Blocked fixture\n"), m_log.constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->isHidden(blocked), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), m_app.processId(), kTimeout);
    QVERIFY(!m_compositor->isHidden(native));

    // The compositor dies (a crash, or the session's end) while the native window's
    // stretch is open: Qt ends the program, which stores the stretch if it sees the
    // loss first, else at its next start, up to its last note.
    const QByteArray switched = "Switched from Vosken Rarar to Native fixture\n";
    const qsizetype before = m_log.count(switched);
    m_compositor->focus(native);
    QTRY_VERIFY_WITH_TIMEOUT((waitForLine(switched, 50), m_log.count(switched) > before), kTimeout);
    // Past the first note of the stretch (which it lands on within 5 % of its time).
    QTest::qWait(5500);
    const qint64 compositor = compositorPid();
    QVERIFY(compositor > 0);
    ::kill(pid_t(compositor), SIGKILL);
    QVERIFY(m_app.waitForFinished(kTimeout));
    m_log += m_app.readAll();

    // Started again, with no display server: the stretch is in the store.
    QProcess again;
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    offscreen.remove("WAYLAND_DISPLAY");
    offscreen.remove("DISPLAY");
    again.setProcessEnvironment(offscreen);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(m_program, {});
    QByteArray againLog;
    QTRY_VERIFY_WITH_TIMEOUT((againLog += again.readAll()).contains("VoskenPlannerApp: Accessibility permissions granted"),
                             kTimeout);
    ::kill(pid_t(again.processId()), SIGTERM);
    QVERIFY(again.waitForFinished(kTimeout));
    againLog += again.readAll();
    QCOMPARE(again.exitCode(), 0);
    auto store = vr::ModelContext::open(vr::ModelContext::defaultFolder(), vr::Clock::system(), {});
    QVERIFY2(store.ok(), qPrintable(store.errorText));
    const auto records = store.context->appUsageSessions(std::nullopt, std::nullopt); // newest first
    QVERIFY(!records.isEmpty());
    QCOMPARE(records.first().bundleID, "vr-native");
    QVERIFY2(records.first().durationSeconds >= 4, QByteArray(m_log + againLog).constData());
}

qint64 TestInstalledOnKde::compositorPid()
{
    // The other end of a connection to the compositor's socket.
    const QString path = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(qEnvironmentVariable("WAYLAND_DISPLAY"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), std::min(size_t(encoded.size()), sizeof(address.sun_path) - 1));
    ucred peer{};
    socklen_t length = sizeof peer;
    const bool known = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
                       && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    ::close(fd);
    return known ? peer.pid : 0;
}

QTEST_GUILESS_MAIN(TestInstalledOnKde)
#include "TestInstalledOnKde.moc"
