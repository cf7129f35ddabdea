// The X11 workspace as the guard falls back on it under a Wayland compositor that
// lists no windows to this program (a copy run from elsewhere, a prefix KDE does not
// read, a compositor with neither protocol): a real sway, headless, with an xterm on
// its XWayland and a native Wayland window. The X server knows its own clients only:
// while the native window is in front its active window is none, and the guard must
// then follow nothing, counting that time to no application and hiding nothing,
// rather than go on counting the last X11 window it saw.

#include "core/AppUsageSession.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/X11Workspace.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "support/FakeBrowserTabs.h"
#include "support/ManualClock.h"
#include "support/TemporaryStore.h"

#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>

#include <memory>

using namespace vr;
using namespace vr::test;

namespace {

constexpr int kTimeout = 20000;

void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Gives the focus to the window of a process, through sway's own IPC.
bool swayFocus(qint64 pid)
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("[pid=%1] focus").arg(pid)});
    return swaymsg.waitForFinished(kTimeout) && swaymsg.exitCode() == 0;
}

// Whether sway shows a window of the process, and every one it has.
bool swayShows(qint64 pid)
{
    QProcess swaymsg;
    swaymsg.start(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!swaymsg.waitForFinished(kTimeout))
        return false;
    int shown = 0;
    int hidden = 0;
    std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
        if (qint64(node.value("pid").toDouble()) == pid)
            ++(node.value("visible").toBool() ? shown : hidden);
        for (const char *key : {"nodes", "floating_nodes"})
            for (const QJsonValue &child : node.value(key).toArray())
                walk(child.toObject());
    };
    walk(QJsonDocument::fromJson(swaymsg.readAllStandardOutput()).object());
    return shown > 0 && hidden == 0;
}

} // namespace

class TestX11FallbackUnderWayland : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void nativeWindowInFrontCountsNothing();

private:
    qint64 startClient(const QString &program, const QStringList &arguments);
    bool waitForFront(const std::function<bool(const std::optional<AppIdentity> &)> &is);

    QTemporaryDir m_dir;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<X11Workspace> m_workspace;
    QList<QProcess *> m_clients;
    qint64 m_nativePid = 0;
    qint64 m_xtermPid = 0;
};

void TestX11FallbackUnderWayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("SWAYSOCK"), "needs sway (wayland-session.sh)");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs sway's XWayland");
    const QString applications = m_dir.filePath("share/applications");
    write(applications + "/vr-native.desktop",
          "[Desktop Entry]\nType=Application\nName=Native fixture\nExec=/nonexistent/native\n");
    write(applications + "/vr-xterm.desktop", "[Desktop Entry]\nType=Application\nName=XTerm fixture\n"
                                              "StartupWMClass=VrXterm\nExec=/nonexistent/xterm\n");
    m_catalog = std::make_unique<AppCatalog>(QStringList{applications});
    m_workspace = std::make_unique<X11Workspace>(*m_catalog);
    QVERIFY(m_workspace->isConnected());

    // Qt on Wayland for the native window (the mode's platform), X11 for xterm.
    m_nativePid = startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"), {"vr-native", "Native window"});
    m_xtermPid = startClient("xterm", {"-class", "VrXterm", "-geometry", "40x10", "-e", "sleep", "600"});
    QVERIFY(m_nativePid > 0 && m_xtermPid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(swayShows(m_nativePid) && swayShows(m_xtermPid), kTimeout);
}

void TestX11FallbackUnderWayland::cleanupTestCase()
{
    m_workspace.reset();
    for (QProcess *client : std::as_const(m_clients)) {
        client->kill();
        client->waitForFinished(5000);
        delete client;
    }
}

qint64 TestX11FallbackUnderWayland::startClient(const QString &program, const QStringList &arguments)
{
    auto *client = new QProcess;
    m_clients << client;
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    client->start(program, arguments);
    return client->waitForStarted(kTimeout) ? client->processId() : 0;
}

bool TestX11FallbackUnderWayland::waitForFront(const std::function<bool(const std::optional<AppIdentity> &)> &is)
{
    return QTest::qWaitFor([&] { return is(m_workspace->frontmostApplication()); }, kTimeout);
}

void TestX11FallbackUnderWayland::nativeWindowInFrontCountsNothing()
{
    ManualClock clock;
    TemporaryStore store(clock);
    vr::Preferences preferences(m_dir.filePath("preferences.json"));
    // The native window's application is blocked: through X11 it can be neither
    // seen nor hidden, and nothing else may be hidden in its place.
    preferences.setBlockedApps({"vr-native"});
    preferences.setWhitelistedApps({});
    AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&blocker, &ApplicationBlocker::blockedAppAttempt);
    FakeBrowserTabs tabs;
    BrowserAlertService alert(*m_workspace, nullptr);
    AppUsageService usage(clock, blocker, *m_workspace, tabs, alert, nullptr, QStringLiteral("vosken-rarar"));
    usage.setModelContext(&store.context());
    const auto isXterm = [this](const std::optional<AppIdentity> &front) {
        return front && front->pid == m_xtermPid && front->desktopId == "vr-xterm";
    };

    QVERIFY(swayFocus(m_xtermPid));
    QVERIFY(waitForFront(isXterm));
    blocker.startBlocking();
    usage.startTracking();
    QCOMPARE(usage.currentApp().value_or(AppIdentity()).desktopId, "vr-xterm");
    clock.advanceSeconds(10);

    // The native window in front: the X server's active window is none.
    LogCapture log;
    QVERIFY(swayFocus(m_nativePid));
    QVERIFY(waitForFront([](const std::optional<AppIdentity> &front) { return !front; }));
    QTest::qWait(200); // anything else the X server has to say
    clock.advanceSeconds(20);
    QVERIFY(!usage.currentApp());
    QCOMPARE(usage.currentActivityStatus().kind, CurrentActivityStatus::Kind::idle);
    QCOMPARE(usage.getCurrentMetrics().distracted, 10);
    QCOMPARE(log.linesStartingWith("AppUsageService: no application in front"),
             QStringList{"AppUsageService: no application in front; the stretch of XTerm fixture ends"});

    // Back to the X11 window: a new stretch.
    QVERIFY(swayFocus(m_xtermPid));
    QVERIFY(waitForFront(isXterm));
    clock.advanceSeconds(5);
    usage.stopTracking();
    blocker.stopBlocking();

    QCOMPARE(usage.sessionDistractedTime(), 15);
    QCOMPARE(usage.sessionLegitimateTime(), 0);
    QList<qint64> durations; // newest first
    for (const AppUsageSession &record : store.context().appUsageSessions(std::nullopt, std::nullopt)) {
        QCOMPARE(record.bundleID, "vr-xterm");
        durations << record.durationSeconds;
    }
    QCOMPARE(durations, (QList<qint64>{5, 10}));
    // Nothing was taken for the blocked native application, and nothing hidden.
    QCOMPARE(attempts.size(), 0);
    QVERIFY(swayShows(m_xtermPid));
    QVERIFY(swayShows(m_nativePid));
}

QTEST_MAIN(TestX11FallbackUnderWayland)
#include "TestX11FallbackUnderWayland.moc"
