#include "core/AppIdentifiers.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "services/AppBlockerService.h"
#include "support/FakeWorkspace.h"

#include <QtTest>

#include <memory>

using vr::AppBlockerService;
using vr::AppIdentity;
using vr::Preferences;
using vr::test::FakeWorkspace;

namespace {

QSet<QString> set(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

} // namespace

class TestAppBlockerService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void firstRunDefaults();
    void storedEmptyListStaysEmpty();
    void invalidStoredValues();
    void failedSaveIsNotClaimed();
    void appListsStayDisjoint();
    void removingBrowserDropsItsSites();

    void normalizeSite_data();
    void normalizeSite();
    void matchesDomain_data();
    void matchesDomain();
    void addingAndRemovingSites();
    void emptySiteRefused();
    void siteRules_data();
    void siteRules();

    void blocksFrontAppAtStart();
    void countsEveryActivation();
    void neverBlocksItself();
    void startStopAreIdempotent();
    void scheduledHideSurvivesStop();

private:
    std::unique_ptr<AppBlockerService> makeService();
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<FakeWorkspace> m_workspace;
};

void TestAppBlockerService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath("preferences.json");
    m_preferences = std::make_unique<Preferences>(m_path);
    m_workspace = std::make_unique<FakeWorkspace>();
}

void TestAppBlockerService::cleanup()
{
    m_workspace.reset();
    m_preferences.reset();
    m_dir.reset();
}

std::unique_ptr<AppBlockerService> TestAppBlockerService::makeService()
{
    return std::make_unique<AppBlockerService>(*m_preferences, *m_workspace, QStringLiteral("vosken-rarar"));
}

void TestAppBlockerService::firstRunDefaults()
{
    vr::LogCapture log;
    auto service = makeService();
    const QSet<QString> blocked = service->blockedAppBundleIDs();
    for (const char *id : {"com.apple.iCal", "com.apple.mail", "com.apple.Notes", "com.apple.MobileSMS",
                           "org.gnome.Calendar", "thunderbird", "org.mozilla.Thunderbird"})
        QVERIFY2(blocked.contains(id), id);
    const QSet<QString> whitelisted = service->whitelistedAppBundleIDs();
    for (const char *id : {"com.microsoft.VSCode", "com.apple.dt.Xcode", "com.apple.Terminal",
                           "com.googlecode.iterm2", "code", "org.gnome.Terminal"})
        QVERIFY2(whitelisted.contains(id), id);
    QVERIFY(service->browserWhitelistedSites().isEmpty());
    QVERIFY(service->browserBlockedSites().isEmpty());

    // One save, with everything stored, said once the file is written.
    QVERIFY(m_preferences->flush()); // the file is written off this thread
    QCOMPARE(log.linesStartingWith("AppBlockerService: ").size(), 1);
    QCOMPARE(log.lines().first(), QStringLiteral("AppBlockerService: Saved to UserDefaults (%1 blocked, %2 whitelisted)")
                                      .arg(blocked.size())
                                      .arg(whitelisted.size()));
    Preferences reread(m_path);
    QCOMPARE(set(reread.blockedApps().value()), blocked);
    QCOMPARE(set(reread.whitelistedApps().value()), whitelisted);
    QVERIFY(reread.browserBlockedSites().has_value());

    // A second launch loads the stored lists and saves nothing.
    log.clear();
    auto again = std::make_unique<AppBlockerService>(reread, *m_workspace);
    QCOMPARE(again->blockedAppBundleIDs(), blocked);
    QVERIFY(log.lines().isEmpty());
}

void TestAppBlockerService::storedEmptyListStaysEmpty()
{
    m_preferences->setBlockedApps({});
    m_preferences->setWhitelistedApps({"code"});
    {
        vr::LogCapture log;
        auto service = makeService();
        QVERIFY(service->blockedAppBundleIDs().isEmpty());
        QCOMPARE(service->whitelistedAppBundleIDs(), QSet<QString>{"code"});
        QVERIFY(log.lines().isEmpty()); // no default applied, nothing saved
    }
    QVERIFY(m_preferences->flush());
    Preferences reread(m_path);
    auto service = std::make_unique<AppBlockerService>(reread, *m_workspace);
    QVERIFY(service->blockedAppBundleIDs().isEmpty());
}

void TestAppBlockerService::invalidStoredValues()
{
    // An entry of the wrong type costs only that entry: the rest of the list, and
    // the other browsers' sites, stay. A value that is no list at all takes the
    // defaults (and is saved).
    m_preferences->setValue(Preferences::kBlockedApps, QVariantList{"a", 3, QVariantMap{}, "b"});
    m_preferences->setValue(Preferences::kWhitelistedApps, "code");
    m_preferences->setValue(Preferences::kBrowserBlockedSites,
                            QVariantMap{{"firefox", QVariantList{"a.com", true}}, {"chromium", "b.com"}});
    m_preferences->setValue(Preferences::kBrowserWhitelistedSites, QVariantMap{{"firefox", QVariantList{"w.com"}}});
    vr::LogCapture log;
    auto service = makeService();
    QCOMPARE(service->blockedAppBundleIDs(), (QSet<QString>{"a", "b"}));
    QCOMPARE(service->whitelistedAppBundleIDs(), set(vr::AppIdentifiers::defaultWhitelistedApps()));
    QCOMPARE(service->browserBlockedSites(), (AppBlockerService::SiteSets{{"firefox", {"a.com"}}}));
    QCOMPARE(service->getWhitelistedSites("firefox"), QSet<QString>{"w.com"});
    QVERIFY(m_preferences->flush());
    QCOMPARE(log.linesStartingWith("AppBlockerService: Saved to UserDefaults").size(), 1);
    Preferences reread(m_path);
    QCOMPARE(set(reread.blockedApps().value()), (QSet<QString>{"a", "b"}));
    QCOMPARE(set(reread.whitelistedApps().value()), set(vr::AppIdentifiers::defaultWhitelistedApps()));
    QCOMPARE(reread.browserBlockedSites().value(), (Preferences::SiteMap{{"firefox", {"a.com"}}}));
}

void TestAppBlockerService::failedSaveIsNotClaimed()
{
    // The preferences cannot be written (a file stands where their folder should):
    // the lists work for this run and the log does not say they were saved.
    QVERIFY(QFile(m_dir->filePath("config")).open(QIODevice::WriteOnly));
    Preferences preferences(m_dir->filePath("config/preferences.json"));
    vr::LogCapture log;
    AppBlockerService service(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    service.addAppToBlocklist("discord");
    QVERIFY(service.blockedAppBundleIDs().contains("discord"));
    QVERIFY(!preferences.flush());
    QVERIFY(log.linesStartingWith("AppBlockerService: Saved to UserDefaults").isEmpty());
    QCOMPARE(log.linesStartingWith("AppBlockerService: Could not save to UserDefaults").size(), 2);
}

void TestAppBlockerService::appListsStayDisjoint()
{
    m_preferences->setBlockedApps({});
    m_preferences->setWhitelistedApps({});
    auto service = makeService();
    QSignalSpy blockedChanged(service.get(), &AppBlockerService::blockedAppBundleIDsChanged);
    service->addAppToWhitelist("slack");
    service->addAppToBlocklist("slack");
    QCOMPARE(service->blockedAppBundleIDs(), QSet<QString>{"slack"});
    QVERIFY(service->whitelistedAppBundleIDs().isEmpty());
    QCOMPARE(blockedChanged.size(), 1);
    service->addAppToWhitelist("slack");
    QVERIFY(service->blockedAppBundleIDs().isEmpty());
    QVERIFY(m_preferences->flush());
    QCOMPARE(Preferences(m_path).whitelistedApps().value(), QStringList{"slack"});

    // The screen's own removal, then a save.
    service->addAppToBlocklist("discord");
    QSet<QString> ids = service->blockedAppBundleIDs();
    ids.remove("discord");
    service->setBlockedAppBundleIDs(ids);
    service->saveToDefaults();
    QVERIFY(m_preferences->flush());
    QCOMPARE(Preferences(m_path).blockedApps().value(), QStringList{});

    // Taken off the blocked list in one step: saved at once, its sites kept.
    service->addAppToBlocklist("firefox");
    service->addSiteToBlocklist("firefox", "news.example.org");
    service->removeAppFromBlocklist("firefox");
    QVERIFY(!service->blockedAppBundleIDs().contains("firefox"));
    QCOMPARE(service->getBlockedSites("firefox"), QSet<QString>{"news.example.org"});
    QVERIFY(m_preferences->flush());
    QCOMPARE(Preferences(m_path).blockedApps().value(), QStringList{});
    QCOMPARE(Preferences(m_path).browserBlockedSites().value().value("firefox"), QStringList{"news.example.org"});
}

void TestAppBlockerService::removingBrowserDropsItsSites()
{
    auto service = makeService();
    service->addAppToWhitelist("firefox");
    service->addSiteToWhitelist("firefox", "docs.example.org");
    service->addSiteToBlocklist("firefox", "news.example.org");
    service->addSiteToBlocklist("chromium", "news.example.org");
    service->removeAppFromWhitelist("firefox");
    QVERIFY(!service->whitelistedAppBundleIDs().contains("firefox"));
    QVERIFY(!service->browserWhitelistedSites().contains("firefox"));
    QVERIFY(!service->browserBlockedSites().contains("firefox"));
    QCOMPARE(service->getBlockedSites("chromium"), QSet<QString>{"news.example.org"});
    QVERIFY(m_preferences->flush());
    QVERIFY(!Preferences(m_path).browserBlockedSites().value().contains("firefox"));
}

void TestAppBlockerService::normalizeSite_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("scheme, WWW, case, path") << "https://WWW.Example.com/path/x" << "example.com";
    QTest::newRow("port kept") << "www.example.com:8080/path" << "example.com:8080";
    QTest::newRow("inner www kept") << "m.www.example.com" << "m.www.example.com";
    QTest::newRow("www once") << "www.www.example.com" << "www.example.com";
    QTest::newRow("spaces and line breaks") << "  example.com \n" << "example.com";
    QTest::newRow("query without slash kept") << "example.com?q=1" << "example.com?q=1";
    QTest::newRow("user info kept") << "ftp://user@example.com/" << "user@example.com";
    QTest::newRow("trailing dot kept") << "example.com." << "example.com.";
    QTest::newRow("first scheme only") << "a://b://c" << "b:";
    QTest::newRow("bare scheme") << "https://" << "";
    QTest::newRow("www alone") << "www." << "";
}

void TestAppBlockerService::normalizeSite()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(AppBlockerService::normalizeSite(input), expected);
}

void TestAppBlockerService::matchesDomain_data()
{
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal") << "example.com" << QStringList{"example.com"} << true;
    QTest::newRow("subdomain") << "news.example.com" << QStringList{"example.com"} << true;
    QTest::newRow("deep subdomain") << "a.b.example.com" << QStringList{"example.com"} << true;
    QTest::newRow("suffix without dot") << "badexample.com" << QStringList{"example.com"} << false;
    QTest::newRow("star matches itself") << "example.com" << QStringList{"*.example.com"} << true;
    QTest::newRow("star matches subdomain") << "x.example.com" << QStringList{"*.example.com"} << true;
    QTest::newRow("star not suffix") << "notexample.com" << QStringList{"*.example.com"} << false;
    QTest::newRow("pattern case as stored") << "example.com" << QStringList{"Example.com"} << false;
    QTest::newRow("any pattern") << "b.org" << QStringList{"a.org", "b.org"} << true;
    QTest::newRow("empty pattern matches nothing") << "example.com." << QStringList{""} << false;
    QTest::newRow("bare star matches nothing") << "example.com." << QStringList{"*."} << false;
    QTest::newRow("empty domain") << "" << QStringList{"example.com"} << false;
    QTest::newRow("no patterns") << "example.com" << QStringList{} << false;
}

void TestAppBlockerService::matchesDomain()
{
    QFETCH(QString, domain);
    QFETCH(QStringList, patterns);
    QFETCH(bool, expected);
    QCOMPARE(AppBlockerService::matchesDomain(domain, set(patterns)), expected);
}

void TestAppBlockerService::addingAndRemovingSites()
{
    auto service = makeService();
    // What is stored for firefox now: each add is saved at once, as a quit may follow.
    const auto storedSites = [this](bool blocked) {
        m_preferences->flush();
        const Preferences stored(m_path);
        return (blocked ? stored.browserBlockedSites() : stored.browserWhitelistedSites())
            .value_or(Preferences::SiteMap())
            .value("firefox");
    };
    service->addSiteToWhitelist("firefox", "example.com");
    QVERIFY(service->hasSiteConfiguration("firefox"));
    QCOMPARE(storedSites(false), QStringList{"example.com"});
    service->addSiteToBlocklist("firefox", "https://WWW.Example.com/path");
    QCOMPARE(service->getBlockedSites("firefox"), QSet<QString>{"example.com"});
    QCOMPARE(storedSites(true), QStringList{"example.com"});
    QVERIFY(storedSites(false).isEmpty());
    // The legitimate entry stays, empty, and no longer counts as configuration.
    QVERIFY(service->browserWhitelistedSites().contains("firefox"));
    QVERIFY(service->getWhitelistedSites("firefox").isEmpty());
    QVERIFY(service->hasSiteConfiguration("firefox"));
    service->addSiteToBlocklist("firefox", "example.com");
    QCOMPARE(service->getBlockedSites("firefox").size(), 1);

    // Removal takes the text as given and drops an emptied key.
    service->removeSiteFromBlocklist("firefox", "https://example.com");
    QCOMPARE(service->getBlockedSites("firefox").size(), 1);
    service->removeSiteFromBlocklist("firefox", "example.com");
    QVERIFY(!service->browserBlockedSites().contains("firefox"));
    QVERIFY(!service->hasSiteConfiguration("firefox"));

    QVERIFY(m_preferences->flush());
    const auto stored = Preferences(m_path).browserWhitelistedSites().value();
    QVERIFY(stored.contains("firefox"));
    QVERIFY(stored.value("firefox").isEmpty());
    QVERIFY(!Preferences(m_path).browserBlockedSites().value().contains("firefox"));
}

void TestAppBlockerService::emptySiteRefused()
{
    auto service = makeService();
    vr::LogCapture log;
    for (const char *site : {"https://", "www.", "   ", "/path"}) {
        service->addSiteToBlocklist("firefox", site);
        service->addSiteToWhitelist("firefox", site);
    }
    QVERIFY(service->browserBlockedSites().isEmpty());
    QVERIFY(service->browserWhitelistedSites().isEmpty());
    QVERIFY(log.lines().isEmpty());
    QVERIFY(!service->shouldBlockSite("firefox", "example.com."));
}

void TestAppBlockerService::siteRules_data()
{
    QTest::addColumn<QStringList>("whitelisted");
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<bool>("legitimate");
    QTest::addColumn<bool>("block");
    QTest::newRow("no lists") << QStringList{} << QStringList{} << "anything.net" << true << false;
    QTest::newRow("blocked wins") << QStringList{"example.com"} << QStringList{"example.com"} << "example.com"
                                  << false << true;
    QTest::newRow("only blocked, other domain") << QStringList{} << QStringList{"bad.com"} << "good.com" << true
                                                << false;
    QTest::newRow("only blocked, subdomain") << QStringList{} << QStringList{"bad.com"} << "https://www.x.bad.com/"
                                             << false << true;
    QTest::newRow("whitelist match") << QStringList{"docs.org"} << QStringList{"bad.com"} << "WWW.docs.org" << true
                                     << false;
    QTest::newRow("whitelist miss") << QStringList{"docs.org"} << QStringList{} << "other.org" << false << false;
}

void TestAppBlockerService::siteRules()
{
    QFETCH(QStringList, whitelisted);
    QFETCH(QStringList, blocked);
    QFETCH(QString, domain);
    QFETCH(bool, legitimate);
    QFETCH(bool, block);
    auto service = makeService();
    for (const QString &site : whitelisted)
        service->addSiteToWhitelist("firefox", site);
    for (const QString &site : blocked)
        service->addSiteToBlocklist("firefox", site);
    QCOMPARE(service->isSiteLegitimate("firefox", domain), legitimate);
    QCOMPARE(service->shouldBlockSite("firefox", domain), block);
    // Another browser has no lists.
    QVERIFY(service->isSiteLegitimate("chromium", domain));
    QVERIFY(!service->shouldBlockSite("chromium", domain));
}

void TestAppBlockerService::blocksFrontAppAtStart()
{
    m_preferences->setBlockedApps({"org.gnome.Calendar"});
    auto service = makeService();
    QSignalSpy attempts(service.get(), &AppBlockerService::blockedAppAttempt);
    m_workspace->activate(FakeWorkspace::app("org.gnome.Calendar", "Agenda"));
    service->startBlocking();
    // Checked at once, carried out on the next turn.
    QCOMPARE(attempts.size(), 0);
    vr::LogCapture log;
    QTRY_COMPARE(attempts.size(), 1);
    QCOMPARE(attempts.at(0).at(0).toString(), "Agenda");
    QCOMPARE(m_workspace->requests(), (QStringList{"hide org.gnome.Calendar", "activate", "beep"}));
    QCOMPARE(log.lines(), QStringList{"Blocking app: Agenda"});
}

void TestAppBlockerService::countsEveryActivation()
{
    m_preferences->setBlockedApps({"thunderbird", "nameless"});
    auto service = makeService();
    QSignalSpy attempts(service.get(), &AppBlockerService::blockedAppAttempt);
    service->startBlocking();
    vr::LogCapture log;
    m_workspace->activate(FakeWorkspace::app("thunderbird", "Thunderbird"));
    m_workspace->activate(FakeWorkspace::app("code", "Code"));
    m_workspace->activate(FakeWorkspace::app("thunderbird", "Thunderbird"));
    m_workspace->activate(FakeWorkspace::app("Thunderbird", "Thunderbird")); // case differs
    m_workspace->activate(FakeWorkspace::app("", "No identity"));
    m_workspace->activate(FakeWorkspace::app("nameless"));
    QTRY_COMPARE(attempts.size(), 3);
    QTest::qWait(20);
    QCOMPARE(attempts.size(), 3);
    QCOMPARE(attempts.at(2).at(0).toString(), "nameless");
    QCOMPARE(m_workspace->beeps(), 3);
    QCOMPARE(m_workspace->hidden().size(), 3);
    QCOMPARE(log.lines(),
             (QStringList{"Blocking app: Thunderbird", "Blocking app: Thunderbird", "Blocking app: nameless"}));
}

void TestAppBlockerService::neverBlocksItself()
{
    m_preferences->setBlockedApps({"vosken-rarar", "org.example.Other"});
    auto service = makeService();
    QSignalSpy attempts(service.get(), &AppBlockerService::blockedAppAttempt);
    service->startBlocking();
    m_workspace->activate(FakeWorkspace::app("vosken-rarar", "Vosken Rarar"));
    AppIdentity ownByPid = FakeWorkspace::app("org.example.Other", "Us", QCoreApplication::applicationPid());
    m_workspace->activate(ownByPid);
    AppIdentity ownFlagged = FakeWorkspace::app("org.example.Other", "Us");
    ownFlagged.isOwnApplication = true;
    m_workspace->activate(ownFlagged);
    QTest::qWait(20);
    QCOMPARE(attempts.size(), 0);
    QVERIFY(m_workspace->requests().isEmpty());
}

void TestAppBlockerService::startStopAreIdempotent()
{
    m_preferences->setBlockedApps({"discord"});
    auto service = makeService();
    QSignalSpy attempts(service.get(), &AppBlockerService::blockedAppAttempt);
    QSignalSpy active(service.get(), &AppBlockerService::isBlockingActiveChanged);
    service->stopBlocking();
    QCOMPARE(active.size(), 0);
    service->startBlocking();
    service->startBlocking();
    QVERIFY(service->isBlockingActive());
    QCOMPARE(active.size(), 1);
    m_workspace->activate(FakeWorkspace::app("discord", "Discord"));
    QTRY_COMPARE(attempts.size(), 1);
    QTest::qWait(20);
    QCOMPARE(attempts.size(), 1); // one subscription

    service->stopBlocking();
    QVERIFY(!service->isBlockingActive());
    m_workspace->activate(FakeWorkspace::app("discord", "Discord"));
    QTest::qWait(20);
    QCOMPARE(attempts.size(), 1);

    // Blocking while off: nothing, even called directly.
    service->checkAndBlock(FakeWorkspace::app("discord", "Discord"));
    QTest::qWait(20);
    QCOMPARE(attempts.size(), 1);
}

void TestAppBlockerService::scheduledHideSurvivesStop()
{
    m_preferences->setBlockedApps({"discord"});
    auto service = makeService();
    QSignalSpy attempts(service.get(), &AppBlockerService::blockedAppAttempt);
    service->startBlocking();
    m_workspace->activate(FakeWorkspace::app("discord", "Discord"));
    service->stopBlocking();
    QTRY_COMPARE(attempts.size(), 1);
    QCOMPARE(m_workspace->hidden().size(), 1);
}

QTEST_GUILESS_MAIN(TestAppBlockerService)
#include "TestAppBlockerService.moc"
