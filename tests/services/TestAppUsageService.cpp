#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Preferences.h"
#include "platform/SleepMonitor.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "support/FakeBrowserTabs.h"
#include "support/FakeWorkspace.h"
#include "support/ManualClock.h"
#include "support/TemporaryStore.h"

#include <QtTest>

#include <memory>

using namespace vr;
using vr::test::FakeBrowserTabs;
using vr::test::FakeWorkspace;
using vr::test::ManualClock;
using vr::test::TemporaryStore;

namespace {

const QString kOwnId = QStringLiteral("vosken-rarar");
const QString kFirefox = QStringLiteral("firefox-esr");
const QString kChromium = QStringLiteral("chromium");
const QString kTerminal = QStringLiteral("org.gnome.Terminal");
const QString kCalculator = QStringLiteral("org.gnome.Calculator");
const QString kTelegram = QStringLiteral("org.telegram.desktop");

AppIdentity app(const QString &id, const QString &name, qint64 pid)
{
    return FakeWorkspace::app(id, name, pid);
}

AppIdentity own() { return app(kOwnId, QStringLiteral("Vosken Rarar"), 1); }
AppIdentity firefox() { return app(kFirefox, QStringLiteral("Firefox"), 100); }
AppIdentity chromium() { return app(kChromium, QStringLiteral("Chromium"), 101); }
AppIdentity terminal() { return app(kTerminal, QStringLiteral("Terminal"), 102); }
AppIdentity calculator() { return app(kCalculator, QStringLiteral("Calculator"), 103); }
AppIdentity telegram() { return app(kTelegram, QStringLiteral("Telegram"), 104); }

// Records what the alert window is asked to do.
class RecordingPresenter final : public BrowserAlertPresenter
{
public:
    void present(BrowserAlertModel &model) override
    {
        ++presented;
        shown = true;
        lastModel = &model;
    }
    void withdraw() override
    {
        ++withdrawn;
        shown = false;
    }
    int presented = 0;
    int withdrawn = 0;
    bool shown = false;
    BrowserAlertModel *lastModel = nullptr;
};

} // namespace

class TestAppUsageService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stretches_data();
    void stretches();
    void legitimateBrowserCountsSiteBySite();
    void openStretchInMetrics();
    void clockJumpIsNoUsage_data();
    void clockJumpIsNoUsage();
    void resumeKeepsTotals();
    void secondWindowIsTheSameStretch_data();
    void secondWindowIsTheSameStretch();

    void blockedSiteIsEnforcedOnce();
    void twoBlockedSitesInARow();
    void failedCloseHidesTheBrowser();
    void returningToBlockedSiteIsANewAttempt();
    void siteStretchUnderOneSecondDropped();
    void notExposedBrowserCountsWithoutSite();

    void readsNeverWaitAndLateAnswersAreDropped();
    void slowFirstAnswerLosesNoTime_data();
    void slowFirstAnswerLosesNoTime();
    void stopDismissesTheAlert();
    void sleepClosesSiteStretchThenFollowsAgain();
    void legitimateBrowserFixedWhenStretchOpens();
    void countsWithoutStoreStoresWithOne();
    void shownDomainIsBounded();
    void nothingCountedWhileNotFollowed();
    void nothingInFrontEndsTheStretch_data();
    void nothingInFrontEndsTheStretch();
    void browserReadsLoggedUnderTheirName();
    void abruptEndLosesAtMostTheLastNote();

private:
    void makeService(bool withStore = true);
    void setBrowserSites(const QStringList &legitimate, const QStringList &blocked);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeWorkspace> m_workspace;
    std::unique_ptr<AppBlockerService> m_blocker;
    std::unique_ptr<FakeBrowserTabs> m_tabs;
    RecordingPresenter m_presenter;
    std::unique_ptr<BrowserAlertService> m_alert;
    std::unique_ptr<SleepMonitor> m_sleep;
    std::unique_ptr<TemporaryStore> m_store;
    std::unique_ptr<AppUsageService> m_service;
};

void TestAppUsageService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<ManualClock>();
    m_preferences = std::make_unique<Preferences>(m_dir->filePath("preferences.json"));
    m_workspace = std::make_unique<FakeWorkspace>();
    m_blocker = std::make_unique<AppBlockerService>(*m_preferences, *m_workspace, kOwnId);
    for (const QString &id : m_blocker->whitelistedAppBundleIDs())
        m_blocker->removeAppFromWhitelist(id);
    m_blocker->setBlockedAppBundleIDs({kTelegram});
    m_blocker->addAppToWhitelist(kTerminal);
    m_blocker->addAppToWhitelist(kFirefox);
    m_tabs = std::make_unique<FakeBrowserTabs>();
    m_presenter = RecordingPresenter();
    m_alert = std::make_unique<BrowserAlertService>(*m_workspace, &m_presenter);
    m_sleep = std::make_unique<SleepMonitor>();
}

void TestAppUsageService::cleanup()
{
    m_service.reset();
    m_store.reset();
    m_sleep.reset();
    m_alert.reset();
    m_tabs.reset();
    m_blocker.reset();
    m_workspace.reset();
    m_preferences.reset();
    m_clock.reset();
    m_dir.reset();
}

void TestAppUsageService::makeService(bool withStore)
{
    m_service = std::make_unique<AppUsageService>(*m_clock, *m_blocker, *m_workspace, *m_tabs, *m_alert,
                                                  m_sleep.get(), kOwnId);
    if (withStore) {
        m_store = std::make_unique<TemporaryStore>(*m_clock);
        m_service->setModelContext(&m_store->context());
    }
}

void TestAppUsageService::setBrowserSites(const QStringList &legitimate, const QStringList &blocked)
{
    for (const QString &s : legitimate)
        m_blocker->addSiteToWhitelist(kFirefox, s);
    for (const QString &s : blocked)
        m_blocker->addSiteToBlocklist(kFirefox, s);
}

void TestAppUsageService::stretches_data()
{
    QTest::addColumn<AppIdentity>("front");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<qint64>("legitimate");
    QTest::addColumn<qint64>("distracted");
    QTest::addColumn<QString>("category"); // empty: nothing stored
    QTest::addColumn<int>("status");

    const int legit = int(CurrentActivityStatus::Kind::legitimate);
    const int distr = int(CurrentActivityStatus::Kind::distracted);
    QTest::newRow("under one second") << terminal() << 0.9 << 0LL << 0LL << QString() << legit;
    QTest::newRow("own application") << own() << 12.3 << 12LL << 0LL << QString() << legit;
    QTest::newRow("legitimate application") << terminal() << 30.99 << 30LL << 0LL << "category_development" << legit;
    QTest::newRow("unlisted browser") << chromium() << 20.0 << 0LL << 20LL << "category_navigation" << distr;
    QTest::newRow("on neither list") << calculator() << 7.5 << 0LL << 7LL << "category_other" << distr;
    QTest::newRow("blocked application") << telegram() << 5.0 << 0LL << 5LL << "category_communication" << distr;
}

void TestAppUsageService::stretches()
{
    QFETCH(AppIdentity, front);
    QFETCH(double, seconds);
    QFETCH(qint64, legitimate);
    QFETCH(qint64, distracted);
    QFETCH(QString, category);
    QFETCH(int, status);

    makeService();
    LogCapture log;
    m_service->startTracking();
    m_workspace->activate(front);
    QCOMPARE(int(m_service->currentActivityStatus().kind), status);
    QCOMPARE(m_service->currentActivityStatus().appName, front.name);
    QVERIFY(!m_service->currentActivityStatus().domain);
    const QDateTime start = m_clock->now();
    m_clock->advanceSeconds(seconds);
    m_service->stopTracking();

    QCOMPARE(m_service->sessionLegitimateTime(), legitimate);
    QCOMPARE(m_service->sessionDistractedTime(), distracted);
    QVERIFY(!m_service->currentApp());
    QCOMPARE(m_tabs->reads(), 0); // no site is read of a browser that is not legitimate
    const auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    if (category.isEmpty()) {
        QVERIFY(records.isEmpty());
        QVERIFY(log.linesStartingWith("Recording usage: ").isEmpty());
    } else {
        QCOMPARE(records.size(), 1);
        const AppUsageSession &r = records.first();
        QCOMPARE(r.bundleID, front.desktopId);
        QCOMPARE(r.appName, front.name);
        QCOMPARE(r.category, category);
        QCOMPARE(r.durationSeconds, legitimate + distracted);
        QCOMPARE(r.startTime, start);
        QCOMPARE(r.endTime, m_clock->now());
        QCOMPARE(log.linesStartingWith("Recording usage: "),
                 QStringList{QStringLiteral("Recording usage: %1 (%2s) in %3")
                                 .arg(front.name)
                                 .arg(legitimate + distracted)
                                 .arg(category)});
    }
    QVERIFY(log.lines().contains("AppUsageService: Starting tracking for Deep Work session"));
    QVERIFY(log.lines().contains("AppUsageService: Stopping tracking"));
}

void TestAppUsageService::legitimateBrowserCountsSiteBySite()
{
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    LogCapture log;
    m_workspace->activate(own());
    m_service->startTracking();
    m_clock->advanceSeconds(4.5); // own application, 4 s legitimate

    m_tabs->setAddress("https://docs.example.org/guide");
    m_workspace->activate(firefox());
    QCOMPARE(m_service->currentActivityStatus(),
             CurrentActivityStatus::legitimate("Firefox", QStringLiteral("docs.example.org")));
    m_clock->advanceSeconds(19.5);
    m_tabs->setAddress("https://www.News.site/today?x=1"); // read at the 20th tick
    m_clock->advanceSeconds(25);
    QCOMPARE(m_service->currentActivityStatus(),
             CurrentActivityStatus::distracted("Firefox", QStringLiteral("news.site")));
    m_tabs->setRead(BrowserTabRead{BrowserTabRead::Outcome::noAddress, BrowserTabRead::Source::none, {}, 1, {}});
    m_clock->advanceSeconds(15.5);
    QCOMPARE(m_service->currentActivityStatus(), CurrentActivityStatus::legitimate("Firefox", std::nullopt));

    m_workspace->activate(own());
    m_service->stopTracking();

    // 4 (own) + 20 (docs) + 15 (no site); 25 on the unlisted site.
    QCOMPARE(m_service->sessionLegitimateTime(), 4 + 20 + 15);
    QCOMPARE(m_service->sessionDistractedTime(), 25);
    const auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().bundleID, kFirefox);
    QCOMPARE(records.first().category, QStringLiteral("category_navigation"));
    QCOMPARE(records.first().durationSeconds, 60);
    QVERIFY(log.lines().contains("Switched from Vosken Rarar to Firefox"));
    QVERIFY(log.lines().contains("AppUsageService: [Browser] polling started for firefox-esr (scriptable: false)"));
    QVERIFY(log.lines().contains("AppUsageService: CLOSE docs.example.org → LEGITIMATE (+20s)"));
    QVERIFY(log.lines().contains("AppUsageService: CLOSE news.site → DISTRACTED (+25s)"));
    QVERIFY(log.lines().contains("AppUsageService: CLOSE (no domain) → LEGITIMATE (+15s)"));
    QVERIFY(log.lines().contains("AppUsageService: [Firefox/AX] domain via AXWebArea → docs.example.org"));
    QVERIFY(!m_service->isBrowserPolling());
}

void TestAppUsageService::openStretchInMetrics()
{
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_workspace->activate(calculator());
    m_service->startTracking();
    m_clock->advanceSeconds(3.2);
    m_workspace->activate(terminal());
    m_clock->advanceSeconds(5.7);
    UsageMetrics m = m_service->getCurrentMetrics();
    QCOMPARE(m.legitimate, 5);
    QCOMPARE(m.distracted, 3);
    QCOMPARE(m_service->sessionLegitimateTime(), 0); // closed stretches only

    // A legitimate browser: only the open site stretch is added, by its site.
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(10.5);
    m_tabs->setAddress("https://video.example.com");
    m_clock->advanceSeconds(3.6); // the read at 11 s opens the site stretch
    m = m_service->getCurrentMetrics();
    QCOMPARE(m.legitimate, 5 + 11);
    QCOMPARE(m.distracted, 3 + 3);

    // An unlisted browser: all of it distracted, from the start of the stretch.
    m_workspace->activate(chromium());
    m_clock->advanceSeconds(2.5);
    m = m_service->getCurrentMetrics();
    QCOMPARE(m.legitimate, 16);
    QCOMPARE(m.distracted, 6 + 2);
}

void TestAppUsageService::clockJumpIsNoUsage_data()
{
    QTest::addColumn<qint64>("jumpSeconds");
    QTest::newRow("a day forward") << qint64(86400);
    QTest::newRow("an hour back") << qint64(-3600);
}

void TestAppUsageService::clockJumpIsNoUsage()
{
    // The system clock is set while a stretch runs: 7 s of use stay 7 s, in the
    // totals, the live metrics and the stored record; the record starts at the wall
    // time the stretch began at and ends the measured time later, never before it
    // starts.
    QFETCH(qint64, jumpSeconds);
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_service->startTracking();
    m_workspace->activate(terminal());
    const QDateTime start = m_clock->now();
    m_clock->advanceSeconds(3);
    m_clock->setNow(m_clock->now().addSecs(jumpSeconds));
    m_clock->advanceSeconds(4);
    QCOMPARE(m_service->getCurrentMetrics().legitimate, 7);

    // A site stretch of a legitimate browser, across a second jump.
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    const QDateTime browserStart = m_clock->now();
    m_clock->advanceSeconds(5);
    m_clock->setNow(m_clock->now().addSecs(jumpSeconds));
    m_clock->advanceSeconds(6.5);
    QCOMPARE(m_service->getCurrentMetrics().legitimate, 7 + 11);
    m_service->stopTracking();

    QCOMPARE(m_service->sessionLegitimateTime(), 7 + 11);
    QCOMPARE(m_service->sessionDistractedTime(), 0);
    const auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 2);
    QHash<QString, AppUsageSession> byApp;
    for (const AppUsageSession &r : records)
        byApp.insert(r.bundleID, r);
    QCOMPARE(byApp.value(kTerminal).durationSeconds, 7);
    QCOMPARE(byApp.value(kTerminal).startTime, start);
    QCOMPARE(byApp.value(kTerminal).endTime, start.addMSecs(7000));
    QCOMPARE(byApp.value(kFirefox).durationSeconds, 11);
    QCOMPARE(byApp.value(kFirefox).startTime, browserStart);
    QCOMPARE(byApp.value(kFirefox).endTime, browserStart.addMSecs(11500));
}

void TestAppUsageService::resumeKeepsTotals()
{
    makeService();
    m_workspace->activate(terminal());
    m_service->startTracking();
    m_clock->advanceSeconds(10);
    m_service->stopTracking();
    QCOMPARE(m_service->sessionLegitimateTime(), 10);
    m_service->resumeTracking();
    m_clock->advanceSeconds(5);
    m_service->stopTracking();
    QCOMPARE(m_service->sessionLegitimateTime(), 15);
    m_service->startTracking();
    QCOMPARE(m_service->sessionLegitimateTime(), 0);
    QCOMPARE(m_service->sessionDistractedTime(), 0);
}

void TestAppUsageService::secondWindowIsTheSameStretch_data()
{
    QTest::addColumn<AppIdentity>("front");
    QTest::addColumn<qint64>("legitimate");
    QTest::addColumn<qint64>("distracted");
    // 12 s in the first window, 8 s in the second, then back to the first for 5 s.
    QTest::newRow("application") << terminal() << qint64(25) << qint64(0);
    // The first window shows a legitimate site, the second an unlisted one: the
    // second window's site is read as it comes forward.
    QTest::newRow("legitimate browser") << firefox() << qint64(12 + 5) << qint64(8);
}

void TestAppUsageService::secondWindowIsTheSameStretch()
{
    QFETCH(AppIdentity, front);
    QFETCH(qint64, legitimate);
    QFETCH(qint64, distracted);
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    LogCapture log;
    m_workspace->activate(own());
    m_service->startTracking();
    AppIdentity first = front;
    first.window = 0x100;
    AppIdentity second = front;
    second.window = 0x200;

    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(first);
    m_clock->advanceSeconds(12.2);
    m_tabs->setAddress("https://news.example.com");
    m_workspace->clearFront(); // between two windows, nothing is in front
    m_workspace->activate(second);
    QCOMPARE(m_service->currentApp().value_or(AppIdentity()).window, second.window);
    m_clock->advanceSeconds(8);
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(first);
    m_clock->advanceSeconds(5);
    m_workspace->activate(own());
    m_service->stopTracking();

    QCOMPARE(m_service->sessionLegitimateTime(), legitimate);
    QCOMPARE(m_service->sessionDistractedTime(), distracted);
    const auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().bundleID, front.desktopId);
    QCOMPARE(records.first().durationSeconds, 25);
    const QString self = QStringLiteral("Switched from %1 to %1").arg(front.name);
    QVERIFY2(!log.lines().contains(self), qPrintable(log.lines().join('\n')));
    QCOMPARE(log.linesStartingWith("Switched from ").size(), 2);
}

void TestAppUsageService::blockedSiteIsEnforcedOnce()
{
    setBrowserSites({}, {"video.example.com"});
    makeService();
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_service->startTracking();
    // Closing the tab shows another tab of the same blocked site: each tick closes again.
    m_tabs->setAddress("https://m.video.example.com/watch");
    m_tabs->setAddressAfterClose(QStringLiteral("https://m.video.example.com/other"));
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(3);
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(attempts.first().first().toString(), QStringLiteral("m.video.example.com"));
    QCOMPARE(m_workspace->beeps(), 1);
    QCOMPARE(m_presenter.presented, 1);
    QVERIFY(m_presenter.shown);
    QCOMPARE(m_alert->model().domain(), QStringLiteral("m.video.example.com"));
    QCOMPARE(m_tabs->closes(), 4); // the first evaluation and three ticks
    QCOMPARE(m_service->lastEnforcedDomain().value_or(QString()), QStringLiteral("m.video.example.com"));
    QVERIFY(m_workspace->hidden().isEmpty());

    // The next tab is not blocked: the alert goes and the memory is cleared.
    m_tabs->setAddress("https://docs.example.org");
    m_clock->advanceSeconds(1);
    QVERIFY(!m_presenter.shown);
    QCOMPARE(m_presenter.withdrawn, 1);
    QVERIFY(!m_service->lastEnforcedDomain());
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(m_service->currentActivityStatus(),
             CurrentActivityStatus::legitimate("Firefox", QStringLiteral("docs.example.org")));
    m_service->stopTracking();
    QCOMPARE(m_service->sessionDistractedTime(), 4);
}

void TestAppUsageService::twoBlockedSitesInARow()
{
    setBrowserSites({}, {"video.example.com", "social.example.net"});
    makeService();
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_service->startTracking();
    m_tabs->setAddress("https://video.example.com");
    m_tabs->setAddressAfterClose(QStringLiteral("https://social.example.net/feed"));
    m_workspace->activate(firefox());
    m_tabs->setAddressAfterClose(std::nullopt);
    m_clock->advanceSeconds(1);
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(attempts.at(1).first().toString(), QStringLiteral("social.example.net"));
    QCOMPARE(m_workspace->beeps(), 2);
    QCOMPARE(m_presenter.presented, 1); // the window stays, its text changes
    QCOMPARE(m_alert->model().domain(), QStringLiteral("social.example.net"));
}

void TestAppUsageService::failedCloseHidesTheBrowser()
{
    setBrowserSites({}, {"video.example.com"});
    makeService();
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_service->startTracking();
    m_tabs->setAddress("https://video.example.com");
    m_tabs->setCloseSucceeds(false);
    m_workspace->activate(firefox());
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(m_workspace->requests(), (QStringList{"beep", "hide firefox-esr", "activate"}));
    QVERIFY(m_presenter.shown);
    // This program coming forward reaches the tracker as a switch.
    m_workspace->activate(own());
    QVERIFY(!m_presenter.shown);
    QVERIFY(!m_service->isBrowserPolling());
}

void TestAppUsageService::returningToBlockedSiteIsANewAttempt()
{
    setBrowserSites({}, {"video.example.com"});
    makeService();
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_service->startTracking();
    m_tabs->setAddress("https://video.example.com");
    m_tabs->setAddressAfterClose(QStringLiteral("https://video.example.com"));
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(2);
    m_workspace->activate(terminal());
    QVERIFY(!m_presenter.shown);
    m_workspace->activate(firefox());
    QCOMPARE(attempts.size(), 2);
    QCOMPARE(m_workspace->beeps(), 2);
}

void TestAppUsageService::siteStretchUnderOneSecondDropped()
{
    makeService();
    m_service->startTracking();
    m_tabs->setDeferred(true);
    m_tabs->setAddress("https://a.example");
    m_workspace->activate(firefox());
    m_tabs->deliver();
    m_clock->advanceSeconds(0.8);
    m_tabs->setAddress("https://b.example");
    m_clock->advanceSeconds(0.2); // the tick at 1 s asks again
    m_tabs->deliver();            // the site changes after 1.0 s of a.example
    m_clock->advanceSeconds(0.3);
    m_tabs->setAddress("https://c.example");
    m_clock->advanceSeconds(0.7);
    m_tabs->deliver(); // b.example lasted 1.0 s
    QCOMPARE(m_service->sessionLegitimateTime(), 2);
    m_clock->advanceSeconds(0.5);
    m_tabs->setAddress("https://d.example");
    m_clock->advanceSeconds(0.5); // the tick at 3 s asks
    m_clock->advanceSeconds(0.2);
    m_tabs->deliver(); // c.example lasted 1.2 s; d.example starts at 3.2 s
    QCOMPARE(m_service->sessionLegitimateTime(), 3);

    // 0.8 s of a site, then another: not counted, and the new site runs on.
    m_tabs->setAddress("https://e.example");
    m_clock->advanceSeconds(0.8); // the tick at 4 s asks
    m_tabs->deliver();
    QCOMPARE(m_service->sessionLegitimateTime(), 3);
    QCOMPARE(m_service->currentBrowserDomain().value_or(QString()), QStringLiteral("e.example"));
}

void TestAppUsageService::notExposedBrowserCountsWithoutSite()
{
    makeService();
    QSignalSpy automation(m_service.get(), &AppUsageService::isAutomationGrantedChanged);
    m_service->startTracking();
    m_tabs->setRead(BrowserTabRead{BrowserTabRead::Outcome::notExposed, BrowserTabRead::Source::none, {}, 0, {}});
    m_workspace->activate(firefox());
    QVERIFY(!m_service->isAutomationGranted());
    m_clock->advanceSeconds(9.5);
    QCOMPARE(m_service->currentActivityStatus(), CurrentActivityStatus::legitimate("Firefox", std::nullopt));
    QCOMPARE(automation.size(), 1);
    m_tabs->setAddress("https://docs.example.org");
    m_clock->advanceSeconds(1);
    QVERIFY(m_service->isAutomationGranted());
    QCOMPARE(m_service->sessionLegitimateTime(), 10);
    QVERIFY(m_service->isAccessibilityGranted());

    // The accessibility bus itself failing: no site, and accessibility shown as off.
    m_tabs->setRead(BrowserTabRead{BrowserTabRead::Outcome::failed, BrowserTabRead::Source::none, {}, 0, "x"});
    m_clock->advanceSeconds(1);
    QVERIFY(!m_service->isAccessibilityGranted());
    QVERIFY(m_service->isAutomationGranted());
    QVERIFY(!m_service->currentBrowserDomain());

    // The bus's answer to the question asked at start, arriving after the service
    // was made, is followed as well.
    QSignalSpy granted(m_service.get(), &AppUsageService::isAccessibilityGrantedChanged);
    Q_EMIT m_tabs->accessibilityEnabledChanged(true);
    QVERIFY(m_service->isAccessibilityGranted());
    QCOMPARE(granted.size(), 1);
}

void TestAppUsageService::readsNeverWaitAndLateAnswersAreDropped()
{
    setBrowserSites({}, {"video.example.com"});
    makeService();
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_service->startTracking();
    m_tabs->setDeferred(true);
    m_tabs->setAddress("https://video.example.com");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(2);
    // The browser has not answered: the service went on without waiting.
    QCOMPARE(m_tabs->pendingAnswers(), 3);
    QCOMPARE(attempts.size(), 0);
    QVERIFY(!m_service->currentBrowserDomain());

    // The answers arrive after the user left the browser: they change nothing.
    m_workspace->activate(terminal());
    m_tabs->deliver();
    QCOMPARE(attempts.size(), 0);
    QVERIFY(!m_presenter.shown);
    QCOMPARE(m_tabs->closes(), 0);
    QCOMPARE(m_service->currentActivityStatus(), CurrentActivityStatus::legitimate("Terminal", std::nullopt));

    // An answer for the current stretch is applied when it comes.
    m_workspace->activate(firefox());
    m_tabs->deliver();
    QCOMPARE(attempts.size(), 1);
    QVERIFY(m_presenter.shown);
}

void TestAppUsageService::slowFirstAnswerLosesNoTime_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<qint64>("legitimate");
    QTest::addColumn<qint64>("distracted");
    QTest::newRow("listed site") << "https://docs.example.org" << 60LL << 0LL;
    QTest::newRow("unlisted site") << "https://news.example.net" << 0LL << 60LL;
}

void TestAppUsageService::slowFirstAnswerLosesNoTime()
{
    QFETCH(QString, address);
    QFETCH(qint64, legitimate);
    QFETCH(qint64, distracted);

    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_service->startTracking();
    m_tabs->setDeferred(true);
    m_tabs->setAddress(address);
    m_workspace->activate(firefox());
    // The browser takes 0.4 s to answer the read that starts the poll: the site
    // stretch it opens still begins when the browser came to the front.
    m_clock->advance(400);
    m_tabs->deliver();
    m_tabs->setDeferred(false);
    m_clock->advance(59600);
    QCOMPARE(m_service->getCurrentMetrics().legitimate + m_service->getCurrentMetrics().distracted, 60);
    m_workspace->activate(terminal());

    QCOMPARE(m_service->sessionLegitimateTime(), legitimate);
    QCOMPARE(m_service->sessionDistractedTime(), distracted);
    const auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().durationSeconds, 60);
}

void TestAppUsageService::stopDismissesTheAlert()
{
    setBrowserSites({}, {"video.example.com"});
    makeService();
    m_service->startTracking();
    m_tabs->setAddress("https://video.example.com");
    m_tabs->setAddressAfterClose(QStringLiteral("https://video.example.com"));
    m_workspace->activate(firefox());
    QVERIFY(m_presenter.shown);
    m_service->stopTracking();
    QVERIFY(!m_presenter.shown);
    QVERIFY(!m_alert->isShown());
    QVERIFY(!m_service->lastEnforcedDomain());
    QVERIFY(!m_service->isBrowserPolling());
    const int reads = m_tabs->reads();
    m_clock->advanceSeconds(5);
    QCOMPARE(m_tabs->reads(), reads);
}

void TestAppUsageService::sleepClosesSiteStretchThenFollowsAgain()
{
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_service->startTracking();
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(10.4);
    Q_EMIT m_sleep->aboutToSleep();
    QCOMPARE(m_service->sessionLegitimateTime(), 10);
    QVERIFY(!m_service->currentApp());
    QVERIFY(!m_service->currentBrowserDomain());
    QCOMPARE(m_store->context().appUsageSessions(std::nullopt, std::nullopt).size(), 1);

    m_clock->advanceSeconds(3600); // asleep: neither total grows
    const UsageMetrics asleep = m_service->getCurrentMetrics();
    QCOMPARE(asleep.legitimate, 10);
    QCOMPARE(asleep.distracted, 0);

    Q_EMIT m_sleep->wokeUp();
    QVERIFY(m_service->currentApp());
    QVERIFY(m_service->isBrowserPolling());
    QCOMPARE(m_service->currentBrowserDomain().value_or(QString()), QStringLiteral("docs.example.org"));
    m_clock->advanceSeconds(5);
    QCOMPARE(m_service->getCurrentMetrics().legitimate, 15);
}

void TestAppUsageService::legitimateBrowserFixedWhenStretchOpens()
{
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_service->startTracking();
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(10);
    m_blocker->removeAppFromWhitelist(kFirefox); // taken off the list mid-stretch
    m_clock->advanceSeconds(2);
    m_workspace->activate(terminal());
    QCOMPARE(m_service->sessionLegitimateTime(), 12); // once, by its site stretch
    QCOMPARE(m_service->sessionDistractedTime(), 0);

    m_blocker->removeAppFromWhitelist(kTerminal);
    m_workspace->activate(chromium());
    m_clock->advanceSeconds(6);
    m_blocker->addAppToWhitelist(kChromium); // put on the list mid-stretch
    m_workspace->activate(calculator());
    QCOMPARE(m_service->sessionDistractedTime(), 6); // counted, not lost
}

void TestAppUsageService::countsWithoutStoreStoresWithOne()
{
    makeService(false);
    LogCapture log;
    m_workspace->activate(terminal());
    m_service->startTracking();
    m_clock->advanceSeconds(8);
    m_workspace->activate(calculator());
    QCOMPARE(m_service->sessionLegitimateTime(), 8);
    QCOMPARE(m_service->currentApp()->desktopId, kCalculator);
    QVERIFY(log.linesStartingWith("Recording usage: ").isEmpty()); // nothing was recorded
    m_clock->advanceSeconds(4);

    TemporaryStore store(*m_clock);
    m_service->setModelContext(&store.context());
    m_service->stopTracking();
    QCOMPARE(m_service->sessionDistractedTime(), 4);
    const auto records = store.context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().bundleID, kCalculator);
    QCOMPARE(log.linesStartingWith("Recording usage: "),
             QStringList{QStringLiteral("Recording usage: Calculator (4s) in category_other")});
    QVERIFY(!store.context().hasChanges()); // saved
    m_service->setModelContext(nullptr);
}

void TestAppUsageService::shownDomainIsBounded()
{
    setBrowserSites({}, {"example.com"});
    makeService();
    m_service->startTracking();
    const QString longHost = QString(200, 'a') + QStringLiteral(".example.com");
    m_tabs->setAddress("https://" + longHost + "/" + QString(100000, 'x'));
    m_tabs->setAddressAfterClose(QStringLiteral("https://example.com"));
    QSignalSpy attempts(m_service.get(), &UsageTracker::blockedSiteAttempt);
    m_workspace->activate(firefox());
    QCOMPARE(attempts.first().first().toString(), longHost);
    QVERIFY(m_alert->model().domain().size() <= BrowserAlertService::kMaxShownLength);
    QVERIFY(m_alert->model().domain().endsWith(QChar(0x2026)));
}

void TestAppUsageService::nothingCountedWhileNotFollowed()
{
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    QSignalSpy followChanges(m_service.get(), &AppUsageService::followStateChanged);
    m_service->startTracking();
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(4);

    // The desktop stops telling what is in front (the shell extension went away):
    // the open stretches end there, and the hour that follows counts as nothing,
    // neither work nor distraction, whatever was in front last.
    LogCapture log;
    m_workspace->setFollowState(Workspace::FollowState::shellExtensionMissing);
    QCOMPARE(followChanges.size(), 1);
    QCOMPARE(log.linesStartingWith("AppUsageService: the front"),
             QStringList{"AppUsageService: the front application is no longer followed; the stretch of Firefox ends"});
    QCOMPARE(m_service->followState(), Workspace::FollowState::shellExtensionMissing);
    QCOMPARE(m_service->sessionLegitimateTime(), 4);
    QVERIFY(!m_service->currentApp());
    QVERIFY(!m_service->isBrowserPolling());
    QCOMPARE(m_service->currentActivityStatus().kind, CurrentActivityStatus::Kind::idle);
    m_clock->advanceSeconds(3600);
    const UsageMetrics blind = m_service->getCurrentMetrics();
    QCOMPARE(blind.legitimate, 4);
    QCOMPARE(blind.distracted, 0);

    // Followed again: what comes to the front is counted from then on.
    m_workspace->setFollowState(Workspace::FollowState::followed);
    QCOMPARE(followChanges.size(), 2);
    m_workspace->activate(calculator());
    QCOMPARE(log.linesStartingWith("AppUsageService: the front").last(),
             "AppUsageService: the front application is followed again: Calculator");
    m_clock->advanceSeconds(7);
    QCOMPARE(m_service->getCurrentMetrics().distracted, 7);
    QCOMPARE(m_service->currentActivityStatus().kind, CurrentActivityStatus::Kind::distracted);

    // A phase started while nothing is followed opens no stretch at all.
    m_service->stopTracking();
    m_workspace->setFollowState(Workspace::FollowState::shellExtensionMissing);
    m_service->startTracking();
    QVERIFY(!m_service->currentApp());
    m_clock->advanceSeconds(60);
    QCOMPARE(m_service->getCurrentMetrics().legitimate, 0);
    QCOMPARE(m_service->getCurrentMetrics().distracted, 0);
    m_service->stopTracking();
}

void TestAppUsageService::nothingInFrontEndsTheStretch_data()
{
    // Steps: "front <app>", "nothing" (nothing in front any more), "wait <seconds>".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<qint64>("legitimate");
    QTest::addColumn<qint64>("distracted");
    QTest::addColumn<QStringList>("records"); // "<name> <seconds>", in order
    // Through XWayland a native Wayland window in front is "nothing": the half
    // minute is no one's, not the terminal's.
    QTest::newRow("nothing past the grace")
        << QStringList{"front terminal", "wait 10.6", "nothing", "wait 30", "front calculator", "wait 5"} << 10LL << 5LL
        << QStringList{"Terminal 10", "Calculator 5"};
    QTest::newRow("the same application back within the grace")
        << QStringList{"front terminal", "wait 10", "nothing", "wait 0.5", "front terminal", "wait 5"} << 15LL << 0LL
        << QStringList{"Terminal 15"};
    QTest::newRow("another application within the grace")
        << QStringList{"front terminal", "wait 10.6", "nothing", "wait 0.7", "front calculator", "wait 5"} << 10LL
        << 5LL << QStringList{"Terminal 10", "Calculator 5"};
    QTest::newRow("stopped within the grace")
        << QStringList{"front terminal", "wait 10.6", "nothing", "wait 0.6"} << 10LL << 0LL
        << QStringList{"Terminal 10"};
    QTest::newRow("a legitimate browser's site")
        << QStringList{"front firefox", "wait 8.5", "nothing", "wait 30", "front own", "wait 2"} << 10LL << 0LL
        << QStringList{"Firefox 8"};
    QTest::newRow("nothing in front twice")
        << QStringList{"front calculator", "wait 3", "nothing", "wait 2", "nothing", "wait 20", "front calculator",
                       "wait 4"}
        << 0LL << 7LL << QStringList{"Calculator 3", "Calculator 4"};
}

void TestAppUsageService::nothingInFrontEndsTheStretch()
{
    QFETCH(QStringList, steps);
    QFETCH(qint64, legitimate);
    QFETCH(qint64, distracted);
    QFETCH(QStringList, records);
    setBrowserSites({"docs.example.org"}, {});
    m_tabs->setAddress("https://docs.example.org");
    makeService();
    LogCapture log;
    m_service->startTracking();
    const QHash<QString, AppIdentity> apps = {{"terminal", terminal()}, {"calculator", calculator()},
                                              {"firefox", firefox()}, {"own", own()}};
    for (const QString &step : steps) {
        const QStringList words = step.split(' ');
        if (words.first() == "front")
            m_workspace->activate(apps.value(words.at(1)));
        else if (words.first() == "nothing")
            m_workspace->clearFront();
        else
            m_clock->advanceSeconds(words.at(1).toDouble());
        // Past the grace, nothing is what the user is doing, and no browser is read.
        if (words.first() == "wait" && words.at(1).toDouble() > 1 && !m_workspace->frontmostApplication()) {
            QVERIFY(!m_service->currentApp());
            QVERIFY(!m_service->isBrowserPolling());
            QCOMPARE(m_service->currentActivityStatus().kind, CurrentActivityStatus::Kind::idle);
            QVERIFY(!log.linesStartingWith("AppUsageService: no application in front; the stretch of ").isEmpty());
        }
    }
    m_service->stopTracking();

    QCOMPARE(m_service->sessionLegitimateTime(), legitimate);
    QCOMPARE(m_service->sessionDistractedTime(), distracted);
    QStringList stored;
    // Newest first: read from the oldest.
    const auto all = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const AppUsageSession &r = *it;
        stored << QStringLiteral("%1 %2").arg(r.appName).arg(r.durationSeconds);
        // A stretch ends when nothing was left in front, not when that was noticed.
        QVERIFY2(r.startTime.msecsTo(r.endTime) < (r.durationSeconds + 1) * 1000, qPrintable(stored.last()));
    }
    QCOMPARE(stored, records);
}

void TestAppUsageService::browserReadsLoggedUnderTheirName()
{
    m_blocker->addAppToWhitelist(kChromium);
    m_blocker->addSiteToWhitelist(kChromium, "docs.example.org");
    setBrowserSites({"docs.example.org"}, {});
    makeService();
    m_service->startTracking();
    LogCapture log;
    m_tabs->setAddress("https://docs.example.org/a");
    m_workspace->activate(chromium());
    m_clock->advanceSeconds(5.5);
    m_tabs->setAddress("https://news.example.com");
    m_clock->advanceSeconds(3);
    // Chromium's reads under its own name, once per change of what they find.
    QCOMPARE(log.linesStartingWith("AppUsageService: [Chromium/AX]"),
             (QStringList{"AppUsageService: [Chromium/AX] domain via AXWebArea → docs.example.org",
                          "AppUsageService: [Chromium/AX] domain via AXWebArea → news.example.com"}));

    // Firefox's, as it always logged them: each read.
    LogCapture firefoxLog;
    m_tabs->setAddress("https://docs.example.org");
    m_workspace->activate(firefox());
    m_clock->advanceSeconds(2.5);
    QCOMPARE(firefoxLog.linesStartingWith("AppUsageService: [Firefox/AX]"),
             QStringList(3, "AppUsageService: [Firefox/AX] domain via AXWebArea → docs.example.org"));
    m_service->stopTracking();
}

void TestAppUsageService::abruptEndLosesAtMostTheLastNote()
{
    makeService();
    const QString note = QDir(m_store->folder()).filePath(AppUsageService::journalFileName());
    m_service->startTracking();
    m_workspace->activate(own());
    m_clock->advanceSeconds(6);
    QVERIFY(!QFile::exists(note)); // our own stretch is never stored
    m_workspace->activate(terminal());
    QVERIFY(QFile::exists(note));
    m_clock->advanceSeconds(12.3);

    // The program ends without a word (its display server gone): nothing stored yet.
    m_service.reset();
    QVERIFY(m_store->context().appUsageSessions(std::nullopt, std::nullopt).isEmpty());
    // The next start stores the stretch up to its last note, ten seconds in.
    LogCapture log;
    makeService(false);
    m_service->setModelContext(&m_store->context());
    auto records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().bundleID, kTerminal);
    QCOMPARE(records.first().durationSeconds, 10);
    QCOMPARE(records.first().category, "category_development");
    QCOMPARE(records.first().startTime.msecsTo(records.first().endTime), 10000);
    QCOMPARE(log.linesStartingWith("Recording usage: "), QStringList{"Recording usage: Terminal (10s) in category_development"});
    QVERIFY(!QFile::exists(note));

    // Stored the usual way, the stretch leaves no note to be stored twice.
    m_service->startTracking();
    m_workspace->activate(calculator());
    m_clock->advanceSeconds(7);
    QVERIFY(QFile::exists(note));
    m_service->stopTracking();
    QVERIFY(!QFile::exists(note));
    m_service.reset();
    makeService(false);
    m_service->setModelContext(&m_store->context());
    records = m_store->context().appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.first().bundleID, kCalculator);
    QCOMPARE(records.first().durationSeconds, 7);

    // A note that is not one of ours is dropped.
    QFile junk(note);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(R"({"bundleID": "x", "appName": "X", "category": "DROP TABLE", "start": 1, "noted": 99999})");
    junk.close();
    m_service.reset();
    makeService(false);
    m_service->setModelContext(&m_store->context());
    QCOMPARE(m_store->context().appUsageSessions(std::nullopt, std::nullopt).size(), 2);
    QVERIFY(!QFile::exists(note));
}

QTEST_GUILESS_MAIN(TestAppUsageService)
#include "TestAppUsageService.moc"
