// This program's own windows under a real Wayland compositor (KWin or sway, headless,
// wayland-session.sh), where the compositor, not the program, decides which window
// has the focus: it gives it to every new window, the blocked site's alert included,
// and refuses it to a window that merely asks. The alert must stay its whole time
// over the browser without cutting the browser's stretch, and a second start of the
// program must bring the running window forward.

#include "core/AppUsageSession.h"
#include "core/Localizer.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/SessionBackends.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "support/FakeBrowserTabs.h"
#include "support/ManualClock.h"
#include "support/TemporaryStore.h"
#include "ui/kit/Motion.h"
#include "ui/shell/BrowserAlertOverlay.h"
#include "ui/shell/BrowserAlertWindow.h"
#include "wayland/CompositorControl.h"

#include <QtTest>

#include <QApplication>
#include <QProcess>
#include <QWidget>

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

} // namespace

class TestOwnWindowsOnWayland : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void siteAlertStaysItsWholeTime();
    void secondStartBringsTheWindowForward();

private:
    qint64 startClient(const QString &program, const QStringList &arguments);
    bool waitForFront(const QString &desktopId);

    QTemporaryDir m_dir;
    std::unique_ptr<CompositorControl> m_compositor;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<SessionBackends> m_session;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QWidget> m_ownWindow;
    QList<QProcess *> m_clients;
    qint64 m_browserPid = 0;
};

void TestOwnWindowsOnWayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "needs a Wayland compositor (wayland-session.sh)");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    Motion::setInstant(true);
    m_compositor = CompositorControl::forSession();
    QCoreApplication::setApplicationName("vosken-rarar");
    QGuiApplication::setDesktopFileName("vosken-rarar");
    QGuiApplication::setApplicationDisplayName("Vosken Rarar");

    const QString applications = m_dir.filePath("share/applications");
    write(applications + "/chromium.desktop",
          "[Desktop Entry]\nType=Application\nName=Chromium fixture\nExec=/nonexistent/chromium\n");
    write(applications + "/vosken-rarar.desktop",
          "[Desktop Entry]\nType=Application\nName=Vosken Rarar\nExec=vosken-rarar\nCategories=Office;\n");
    m_catalog = std::make_unique<AppCatalog>(QStringList{applications});
    m_session = std::make_unique<SessionBackends>();
    m_workspace = m_session->createWorkspace(*m_catalog, {});
    // KWin may take a while to list its globals (it first reads this whole program).
    QTRY_COMPARE_WITH_TIMEOUT(m_workspace->followState(), Workspace::FollowState::followed, kTimeout);
    QVERIFY2(m_session->windows() == SessionBackends::Windows::plasma
                 || m_session->windows() == SessionBackends::Windows::wlroots,
             "the compositor's own workspace was not chosen");

    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), kTimeout));
    // A browser, as the guard knows it: a window under a browser's app id.
    m_browserPid = startClient(QStringLiteral(VOSKEN_BIN_DIR "/vosken-client-window"), {"chromium", "A page"});
    QVERIFY(m_browserPid > 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->hasWindow(m_browserPid), kTimeout);
}

void TestOwnWindowsOnWayland::cleanupTestCase()
{
    m_workspace.reset();
    for (QProcess *client : std::as_const(m_clients)) {
        if (client->state() != QProcess::NotRunning) {
            client->kill();
            client->waitForFinished(5000);
        }
        delete client;
    }
    m_clients.clear();
}

qint64 TestOwnWindowsOnWayland::startClient(const QString &program, const QStringList &arguments)
{
    auto *client = new QProcess;
    m_clients << client;
    client->setProcessChannelMode(QProcess::ForwardedChannels);
    client->start(program, arguments);
    return client->waitForStarted(kTimeout) ? client->processId() : 0;
}

bool TestOwnWindowsOnWayland::waitForFront(const QString &desktopId)
{
    return QTest::qWaitFor(
        [&] {
            const auto front = m_workspace->frontmostApplication();
            return front && front->desktopId == desktopId;
        },
        kTimeout);
}

void TestOwnWindowsOnWayland::siteAlertStaysItsWholeTime()
{
    ManualClock clock;
    TemporaryStore store(clock);
    Preferences preferences(m_dir.filePath("preferences.json"));
    preferences.setBlockedApps({});
    preferences.setWhitelistedApps({"chromium"});
    AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    blocker.addSiteToBlocklist("chromium", "video.example.com");
    blocker.addSiteToWhitelist("chromium", "docs.example.org");
    FakeBrowserTabs tabs;
    // Each close shows another page of the blocked site.
    tabs.setAddress("https://video.example.com/watch");
    tabs.setAddressAfterClose(QStringLiteral("https://video.example.com/next"));
    BrowserAlertWindow presenter;
    BrowserAlertService alert(*m_workspace, &presenter);
    AppUsageService usage(clock, blocker, *m_workspace, tabs, alert, nullptr, QStringLiteral("vosken-rarar"));
    usage.setModelContext(&store.context());

    m_compositor->focus(m_browserPid);
    QVERIFY(waitForFront("chromium"));
    LogCapture log;
    usage.startTracking();
    QVERIFY(alert.isShown());
    QVERIFY(presenter.window());
    // The compositor gives the alert the focus, as it gives it any new window.
    const QString alertTitle = localized("alert_non_legitimate_site");
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->activeTitle().startsWith(alertTitle), kTimeout);

    // Three seconds on the blocked site: the alert stays, over the same stretch.
    for (int second = 1; second <= 3; ++second) {
        QTest::qWait(300); // what the compositor has to say meanwhile
        clock.advanceSeconds(1);
        QVERIFY2(alert.isShown(), qPrintable(QStringLiteral("second %1").arg(second)));
        QVERIFY(presenter.window() && presenter.window()->isVisible());
        QCOMPARE(usage.currentApp().value_or(AppIdentity()).desktopId, "chromium");
        QCOMPARE(m_workspace->frontmostApplication()->desktopId, "chromium");
    }
    QVERIFY2(log.linesStartingWith("Switched from ").isEmpty(), qPrintable(log.lines().join('\n')));

    // The front tab moves to a legitimate site: the alert goes.
    tabs.setAddress("https://docs.example.org");
    clock.advanceSeconds(1);
    QVERIFY(!alert.isShown());
    QVERIFY(!presenter.window());
    QVERIFY(waitForFront("chromium"));
    clock.advanceSeconds(2);

    m_compositor->focus(QCoreApplication::applicationPid());
    QVERIFY(waitForFront("vosken-rarar"));
    usage.stopTracking();
    QCOMPARE(log.linesStartingWith("Switched from "), QStringList{"Switched from Chromium fixture to Vosken Rarar"});
    // One stretch for the browser, whole: four seconds on the blocked site, two on
    // the legitimate one.
    QCOMPARE(usage.sessionDistractedTime(), 4);
    QCOMPARE(usage.sessionLegitimateTime(), 2);
    const auto records = store.context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().bundleID, "chromium");
    QCOMPARE(records.first().durationSeconds, 6);
}

void TestOwnWindowsOnWayland::secondStartBringsTheWindowForward()
{
    // The program as built (wayland-session.sh gives KDE Plasma a desktop entry
    // naming its path).
    const QString program = QStringLiteral(VOSKEN_BIN_DIR "/vosken-rarar");
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted(kTimeout));
    QByteArray out;
    QTRY_VERIFY2_WITH_TIMEOUT((out += first.readAll()).contains("SessionBackends: the front application is followed through"),
                              out.constData(), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_compositor->hasWindow(first.processId()), kTimeout);

    // Another application in front, then the program started again.
    m_compositor->focus(m_browserPid);
    QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), m_browserPid, kTimeout);
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(program, {});
    QVERIFY(second.waitForFinished(kTimeout));
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_compositor->activeProcess(), first.processId(), 5000);

    first.terminate();
    QVERIFY(first.waitForFinished(kTimeout));
    out += first.readAll();
    QVERIFY2(first.exitCode() == 0, out.constData());
}

QTEST_MAIN(TestOwnWindowsOnWayland)
#include "TestOwnWindowsOnWayland.moc"
