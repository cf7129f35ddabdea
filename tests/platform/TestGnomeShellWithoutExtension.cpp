// GNOME's Wayland session as a user meets it before installing our shell extension:
// a real, headless GNOME Shell (tests/gnome-shell-session.sh) without it. Nothing
// tells which application is in front, so the guard follows none and counts
// nothing, and the deep work screen says what to do about it; the idle time, which
// the shell gives without any extension, is still known.

#include "core/Localizer.h"
#include "platform/AppCatalog.h"
#include "platform/linux/GnomeShellWorkspace.h"
#include "platform/linux/MutterIdleTime.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "support/FakeBrowserTabs.h"
#include "support/TimerFixture.h"
#include "ui/deepwork/ActivityStatusIndicator.h"
#include "ui/deepwork/AutomationPermissionBanner.h"
#include "ui/deepwork/DeepWorkHeader.h"
#include "ui/kit/Motion.h"

#include <QtTest>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QWidget>

#include <memory>

using namespace vr;
using namespace vr::test;

class TestGnomeShellWithoutExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void noApplicationIsFollowed();
    void deepWorkScreenShowsTheBanner();
    void idleTimeIsStillKnown();

private:
    std::unique_ptr<QProcess> m_client;
    std::unique_ptr<QWidget> m_ownWindow;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<GnomeShellWorkspace> m_workspace;
};

void TestGnomeShellWithoutExtension::initTestCase()
{
    Motion::setInstant(true);
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QVERIFY2(bus->isServiceRegistered("org.gnome.Shell"), "needs GNOME Shell (tests/gnome-shell-session.sh)");
    QVERIFY(!bus->isServiceRegistered(GnomeShellWorkspace::kService));
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the shell's Xwayland");

    QGuiApplication::setDesktopFileName("vosken-rarar");
    m_catalog = std::make_unique<AppCatalog>();
    m_workspace = std::make_unique<GnomeShellWorkspace>(*m_catalog);
}

void TestGnomeShellWithoutExtension::cleanupTestCase()
{
    m_workspace.reset();
    if (m_client) {
        m_client->kill();
        m_client->waitForFinished(5000);
    }
}

void TestGnomeShellWithoutExtension::noApplicationIsFollowed()
{
    QSignalSpy changes(m_workspace.get(), &Workspace::frontApplicationChanged);
    LogCapture log;
    // The answer that the extension is missing comes from the bus.
    QTRY_VERIFY(!log.linesStartingWith("GnomeShellWorkspace: the GNOME Shell extension " VOSKEN_GUARD_UUID
                                       " is not on the session bus").isEmpty());
    QCOMPARE(m_workspace->followState(), Workspace::FollowState::shellExtensionMissing);

    // Windows come and go on the desktop; none is taken for the front application.
    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), 20000));
    m_client = std::make_unique<QProcess>();
    m_client->start("xterm", {"-class", "VrAlpha", "-e", "sleep", "600"});
    QVERIFY(m_client->waitForStarted());
    QTest::qWait(1500);
    QVERIFY(changes.isEmpty());
    QVERIFY(!m_workspace->frontmostApplication());
    QVERIFY(m_workspace->runningApplications().isEmpty());
    QCOMPARE(m_workspace->followState(), Workspace::FollowState::shellExtensionMissing);
}

void TestGnomeShellWithoutExtension::deepWorkScreenShowsTheBanner()
{
    TimerFixture f;
    AppBlockerService blocker(f.env.preferences(), *m_workspace, QStringLiteral("vosken-rarar"));
    FakeBrowserTabs tabs;
    BrowserAlertService alert(*m_workspace, nullptr);
    AppUsageService usage(f.clock, blocker, *m_workspace, tabs, alert, nullptr, QStringLiteral("vosken-rarar"));
    QList<QUrl> opened;
    DeepWorkHeader header(f.timer, &usage, nullptr, &f.ticks, {}, [&](const QUrl &url) {
        opened << url;
        return true;
    });
    header.resize(900, 140);
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header, 20000));

    f.timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 60);
    usage.startTracking();
    QVERIFY(header.liveBlock()->isVisible());
    QVERIFY(header.shellExtensionBanner()->isVisible());
    QVERIFY(!header.automationBanner()->isVisible());
    QCOMPARE(header.shellExtensionBanner()->text(), localized(QStringLiteral("gnome_extension_required")));
    // Nothing is said to be in front, and the minute counts as nothing.
    QCOMPARE(usage.currentActivityStatus().kind, CurrentActivityStatus::Kind::idle);
    QVERIFY(ActivityStatusIndicator::label(usage.currentActivityStatus()).isEmpty());
    f.runSeconds(60);
    QCOMPARE(usage.getCurrentMetrics().legitimate, 0);
    QCOMPARE(usage.getCurrentMetrics().distracted, 0);

    QTest::mouseClick(header.shellExtensionBanner(), Qt::LeftButton);
    QCOMPARE(opened.size(), 1);
    QVERIFY2(opened.first().toLocalFile().endsWith("/GnomeShellExtension.html"), qPrintable(opened.first().toString()));
    usage.stopTracking();
}

void TestGnomeShellWithoutExtension::idleTimeIsStillKnown()
{
    MutterIdleTime idle;
    const std::optional<double> first = idle.idleSeconds();
    QVERIFY(first);
    QTRY_VERIFY(idle.idleSeconds().value_or(0) > *first + 0.5);
}

QTEST_MAIN(TestGnomeShellWithoutExtension)
#include "TestGnomeShellWithoutExtension.moc"
