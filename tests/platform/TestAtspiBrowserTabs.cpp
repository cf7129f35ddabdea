// Browser tabs read and closed in a real browser over the real accessibility bus,
// under a virtual X server with a window manager and a private session bus, on
// pages served by the test itself from loopback addresses. The program is built
// once per browser (VOSKEN_TEST_BROWSER: "firefox-esr" or "chromium"). The whole
// guard runs too: the usage tracker with the X11 workspace follows tabs and pages,
// closes a blocked site's tab, and hides the browser rather than close the last tab
// of a window.

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/AppCatalog.h"
#include "platform/linux/AtspiBrowserTabs.h"
#include "platform/linux/X11Workspace.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "ui/shell/BrowserAlertOverlay.h"
#include "ui/shell/BrowserAlertWindow.h"
#include "support/TimeBudget.h"
#include "support/TimerFixture.h"
#include "ui/deepwork/AutomationPermissionBanner.h"
#include "ui/deepwork/DeepWorkHeader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <cctype>

#include <unistd.h>

using namespace vr;

namespace {

constexpr int kStartTimeout = 240000; // a cold browser start on a loaded machine
constexpr int kTimeout = 60000;
const QString kBrowserId = QStringLiteral(VOSKEN_TEST_BROWSER);
const bool kChromium = kBrowserId == QLatin1String("chromium");
// The site every guard of this test blocks.
const QString kBlockedHost = QStringLiteral("localhost");

QString run(const QString &program, const QStringList &args, int timeoutMs = 15000)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// How long this thread has waited for a processor since it started, in
// microseconds (the kernel's run-queue delay), or 0 where the kernel does not say.
// On a loaded machine a call can be held that long by the scheduler alone.
qint64 runQueueWaitUs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    return stat.readAll().split(' ').value(1).toLongLong() / 1000;
}

bool isIconic(const QString &window)
{
    return run("xprop", {"-id", window, "WM_STATE"}).contains("Iconic");
}

// Pages on three loopback addresses (and "localhost"), all titled alike (but for
// the private window's) so that a change of page never shows in the window's
// title. A page under /follow/ asks the server every 200 ms where to go next,
// which lets the test move that tab to
// another site without touching the browser.
class PageServer final : public QObject
{
public:
    PageServer()
    {
        for (const char *address : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
            auto *server = new QTcpServer(this);
            connect(server, &QTcpServer::newConnection, this, [this, server] {
                while (QTcpSocket *socket = server->nextPendingConnection())
                    serve(socket);
            });
            m_servers.insert(QString::fromLatin1(address), server);
        }
    }

    bool listen()
    {
        for (auto it = m_servers.cbegin(); it != m_servers.cend(); ++it)
            if (!it.value()->listen(QHostAddress(it.key())))
                return false;
        return true;
    }

    QString url(const QString &host, const QString &path) const
    {
        const QString address = host == QLatin1String("localhost") ? QStringLiteral("127.0.0.1") : host;
        return QStringLiteral("http://%1:%2%3").arg(host).arg(m_servers.value(address)->serverPort()).arg(path);
    }

    // The next /follow/ page to ask goes there.
    void navigateTo(const QString &url) { m_next = url.toUtf8(); }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            // Only letters, digits and "/" of the path are looked at.
            QByteArray path;
            for (const char c : request.split(' ').value(1, "/"))
                if (std::isalnum(static_cast<unsigned char>(c)) || c == '/')
                    path += c;
            QByteArray type = "text/html; charset=utf-8";
            QByteArray body;
            if (path == "/next") {
                type = "text/plain";
                body = std::exchange(m_next, QByteArray());
            } else {
                const QByteArray script =
                    path.startsWith("/follow/")
                        ? "<script>setInterval(function () { fetch('/next', {cache: 'no-store'})"
                          ".then(function (r) { return r.text(); })"
                          ".then(function (t) { if (t) location.href = t; }); }, 200);</script>"
                        : "";
                // A private window's pages have a title of their own: two windows
                // showing one title at one place are not told apart by the title.
                const QByteArray title =
                    path.startsWith("/private/") ? QByteArray("Private " + path.mid(9)) : QByteArray("Test page");
                body = "<!DOCTYPE html><html><head><title>" + title + "</title></head><body><h1>Page " + path
                       + "</h1><p>Nothing to see.</p>" + script + "</body></html>";
            }
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nCache-Control: no-store\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QHash<QString, QTcpServer *> m_servers;
    QByteArray m_next;
};

// The guard as the application builds it, with the browser legitimate and one site blocked.
struct Guard
{
    Guard(const QString &folder, Workspace &workspace, BrowserTabs &tabs)
        : preferences(folder + "/preferences.json")
        , blocker(preferences, workspace, QStringLiteral("vosken-rarar"))
        , alert(workspace, &alertWindow)
        , tracker(Clock::system(), blocker, workspace, tabs, alert, nullptr, QStringLiteral("vosken-rarar"))
        , attempts(&tracker, &UsageTracker::blockedSiteAttempt)
    {
        blocker.addAppToWhitelist(kBrowserId);
        blocker.addSiteToBlocklist(kBrowserId, kBlockedHost);
    }
    ~Guard() { tracker.stopTracking(); }

    Preferences preferences;
    AppBlockerService blocker;
    BrowserAlertWindow alertWindow;
    BrowserAlertService alert;
    AppUsageService tracker;
    QSignalSpy attempts;
};

} // namespace

class TestAtspiBrowserTabs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsTheFrontTabDomain();
    void followsTabsAndPages();
    void closesBlockedSiteTab();
    void hidesBrowserRatherThanCloseLastTab();
    void followsPrivateWindows();
    void browserWithoutPagesShowsTheBanner();

private:
    std::optional<BrowserTabRead> readOnce(const AppIdentity &app, qint64 *elapsedMs = nullptr,
                                           qint64 *callMs = nullptr);
    std::optional<QString> readDomain(const AppIdentity &app);
    std::optional<AppIdentity> browserInFront();
    // The browser's windows on the display (only those not hidden, when asked).
    QStringList browserWindows(bool onlyVisible = true) const;
    // Asks the running browser, as a second start of it would, to open url.
    void open(const QString &url, bool newWindow);
    QStringList browserArguments() const;
    // Types url into the address field of the browser's window in front.
    void typeAddress(const QString &url);
    // The browser's window in front, 0 when the browser is not in front.
    quint64 frontBrowserWindow() const;
    // Waits until the tracker follows a site; logs how long it took.
    bool waitForSite(const AppUsageService &tracker, const QString &domain, const char *what, int timeout = kTimeout);

    QTemporaryDir m_dir;
    PageServer m_pages;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_browser;
    std::unique_ptr<QWidget> m_ownWindow;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<X11Workspace> m_workspace;
    std::unique_ptr<AtspiBrowserTabs> m_tabs;
    quint64 m_firstWindow = 0;
};

void TestAtspiBrowserTabs::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus");
    for (const QString &tool : {QStringLiteral("openbox"), QStringLiteral("xprop"), QStringLiteral("xdotool"), kBrowserId})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), qPrintable(tool));
    QVERIFY(m_pages.listen());

    // A window of ours, which comes forward when the browser is hidden. It is up
    // before the window manager starts, which takes it over as it does every window
    // it finds at start-up (a window mapped while it is still starting may be lost).
    QGuiApplication::setDesktopFileName("vosken-rarar");
    m_ownWindow = std::make_unique<QWidget>();
    m_ownWindow->setWindowTitle("Vosken test window");
    m_ownWindow->resize(300, 200);
    m_ownWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_ownWindow.get(), kTimeout));

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start("openbox", {"--sm-disable"});
    QVERIFY(m_windowManager->waitForStarted());
    // Running once it lists our window among its clients.
    const QString ownId = QStringLiteral("0x%1").arg(m_ownWindow->winId(), 0, 16);
    const QRegularExpression listed(QRegularExpression::escape(ownId) + "\\b");
    QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-root", "_NET_CLIENT_LIST"}).contains(listed), kTimeout);

    // The accessibility bus and its registry, started before the browser (a browser
    // registers its tree once, at start), and switched on as an assistive tool would.
    QDBusConnection session = QDBusConnection::sessionBus();
    QDBusMessage address = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    const QDBusMessage addressReply = session.call(address, QDBus::Block, kTimeout);
    QVERIFY2(addressReply.type() == QDBusMessage::ReplyMessage, qPrintable(addressReply.errorMessage()));
    QDBusConnection a11y = QDBusConnection::connectToBus(addressReply.arguments().first().toString(), "test-a11y");
    QVERIFY(a11y.isConnected());
    QDBusMessage registry = QDBusMessage::createMethodCall("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                                           "org.a11y.atspi.Accessible", "GetChildren");
    const QDBusMessage registryReply = a11y.call(registry, QDBus::Block, kTimeout);
    QVERIFY2(registryReply.type() == QDBusMessage::ReplyMessage, qPrintable(registryReply.errorMessage()));
    QDBusMessage enable = QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                         "org.freedesktop.DBus.Properties", "Set");
    enable << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    QCOMPARE(session.call(enable, QDBus::Block, kTimeout).type(), QDBusMessage::ReplyMessage);

    m_catalog = std::make_unique<AppCatalog>();
    m_workspace = std::make_unique<X11Workspace>(*m_catalog);
    QVERIFY(m_workspace->isConnected());
    m_tabs = std::make_unique<AtspiBrowserTabs>();
    // The bus is asked off the GUI thread: the answer comes in a later turn.
    QSignalSpy checked(m_tabs.get(), &BrowserTabs::accessibilityEnabledChanged);
    QVERIFY(!m_tabs->isAccessibilityChecked());
    QTRY_COMPARE(checked.size(), 1);
    QCOMPARE(checked.at(0).at(0).toBool(), true);
    QVERIFY(m_tabs->isAccessibilityEnabled());

    // A fresh profile that stays off the network and asks nothing.
    const QString profile = m_dir.filePath("profile");
    QVERIFY(QDir().mkpath(profile));
    if (!kChromium) {
        QFile prefs(profile + "/user.js");
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        for (const char *line : {
                 "user_pref(\"browser.shell.checkDefaultBrowser\", false);",
                 "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");",
                 "user_pref(\"browser.aboutwelcome.enabled\", false);",
                 "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);",
                 "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);",
                 "user_pref(\"app.update.auto\", false);",
                 "user_pref(\"app.update.enabled\", false);",
                 "user_pref(\"extensions.update.enabled\", false);",
                 "user_pref(\"browser.safebrowsing.malware.enabled\", false);",
                 "user_pref(\"browser.safebrowsing.phishing.enabled\", false);",
                 "user_pref(\"browser.safebrowsing.downloads.enabled\", false);",
                 "user_pref(\"network.captive-portal-service.enabled\", false);",
                 "user_pref(\"network.connectivity-service.enabled\", false);",
                 "user_pref(\"network.proxy.type\", 0);",
                 "user_pref(\"browser.tabs.warnOnClose\", false);",
                 "user_pref(\"browser.sessionstore.resume_from_crash\", false);",
                 "user_pref(\"accessibility.force_disabled\", 0);",
             })
            prefs.write(QByteArray(line) + '\n');
    }

    m_browser = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GNOME_ACCESSIBILITY", "1");
    env.insert("MOZ_CRASHREPORTER_DISABLE", "1");
    m_browser->setProcessEnvironment(env);
    m_browser->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_browser->setStandardOutputFile(QProcess::nullDevice());
    m_browser->start(kBrowserId, browserArguments() << m_pages.url("127.0.0.1", "/one"));
    QVERIFY(m_browser->waitForStarted());

    // In front, identified by its desktop entry, with its page loaded and exposed
    // (the address bar shows the address before the page's document is there).
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront().has_value(), kStartTimeout);
    const AppIdentity browser = *browserInFront();
    m_firstWindow = browser.window;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto read = readOnce(browser);
            return read && read->source == BrowserTabRead::Source::document
                   && BrowserURLReadResult::fromRead(*read).domain == QStringLiteral("127.0.0.1");
        }(),
        kStartTimeout);
}

void TestAtspiBrowserTabs::cleanupTestCase()
{
    m_tabs.reset();
    m_workspace.reset();
    for (auto *process : {m_browser.get(), m_windowManager.get()}) {
        if (!process)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QStringList TestAtspiBrowserTabs::browserArguments() const
{
    const QString profile = m_dir.filePath("profile");
    if (!kChromium)
        return {"--profile", profile};
    QStringList args{"--user-data-dir=" + profile,
                     "--no-first-run",
                     "--no-default-browser-check",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--password-store=basic",
                     "--force-renderer-accessibility"};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        args << "--no-sandbox";
    return args;
}

void TestAtspiBrowserTabs::open(const QString &url, bool newWindow)
{
    QStringList args = browserArguments();
    if (newWindow)
        args << "--new-window";
    else if (!kChromium)
        args << "--new-tab"; // Chromium opens a tab by itself
    QProcess::startDetached(kBrowserId, args << url);
}

void TestAtspiBrowserTabs::typeAddress(const QString &url)
{
    run("xdotool", {"key", "ctrl+l"});
    run("xdotool", {"type", "--delay", "10", url});
    run("xdotool", {"key", "Return"});
}

quint64 TestAtspiBrowserTabs::frontBrowserWindow() const
{
    const auto front = m_workspace->frontmostApplication();
    return front && front->desktopId == kBrowserId ? front->window : 0;
}

QStringList TestAtspiBrowserTabs::browserWindows(bool onlyVisible) const
{
    QStringList args{"search"};
    if (onlyVisible)
        args << "--onlyvisible";
    args << "--class" << (kChromium ? "chromium" : "firefox");
    return run("xdotool", args).split('\n', Qt::SkipEmptyParts);
}

std::optional<AppIdentity> TestAtspiBrowserTabs::browserInFront()
{
    const auto front = m_workspace->frontmostApplication();
    if (front && front->desktopId == kBrowserId)
        return front;
    // Bring its first window forward when the window manager left it behind or
    // the guard hid it.
    const QStringList windows = browserWindows();
    if (m_firstWindow != 0)
        run("xdotool", {"windowactivate", QString::number(m_firstWindow)});
    else if (!windows.isEmpty())
        run("xdotool", {"windowactivate", windows.first()});
    return std::nullopt;
}

std::optional<BrowserTabRead> TestAtspiBrowserTabs::readOnce(const AppIdentity &app, qint64 *elapsedMs,
                                                             qint64 *callMs)
{
    QSignalSpy answers(m_tabs.get(), &BrowserTabs::frontTabRead);
    const qint64 waitedBefore = callMs ? runQueueWaitUs() : 0;
    QElapsedTimer timer;
    timer.start();
    m_tabs->readFrontTab(app);
    if (callMs) {
        // The time the call held this thread (microseconds): what it took, less what
        // the thread spent waiting for a processor meanwhile.
        const qint64 elapsedUs = timer.nsecsElapsed() / 1000;
        *callMs = std::max<qint64>(0, elapsedUs - (runQueueWaitUs() - waitedBefore));
    }
    if (answers.isEmpty() && !answers.wait(kTimeout))
        return std::nullopt;
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return answers.first().at(1).value<BrowserTabRead>();
}

std::optional<QString> TestAtspiBrowserTabs::readDomain(const AppIdentity &app)
{
    const auto read = readOnce(app);
    if (!read)
        return std::nullopt;
    const BrowserURLReadResult result = BrowserURLReadResult::fromRead(*read);
    if (result.kind != BrowserURLReadResult::Kind::domain)
        return std::nullopt;
    return result.domain;
}

bool TestAtspiBrowserTabs::waitForSite(const AppUsageService &tracker, const QString &domain, const char *what,
                                       int timeout)
{
    QElapsedTimer timer;
    timer.start();
    const bool seen = QTest::qWaitFor([&] { return tracker.currentBrowserDomain() == domain; }, timeout);
    qInfo("%s: %s seen after %lld ms", what, qPrintable(domain), timer.elapsed());
    return seen;
}

void TestAtspiBrowserTabs::readsTheFrontTabDomain()
{
    // The window manager may have let another window forward since the start.
    std::optional<AppIdentity> browser;
    QTRY_VERIFY_WITH_TIMEOUT((browser = browserInFront()).has_value(), kTimeout);

    // The first read after the window changed walks the tree; the next ones use the
    // document found. Walks and reads of the kept document are taken in turns, so
    // that both meet whatever load the machine is under.
    QList<qint64> walks;
    QList<qint64> cached;
    qint64 longestCallUs = 0;
    for (int round = 0; round < 5; ++round) {
        AppIdentity target = *browser;
        // Another window than the one read before: the kept document is not trusted.
        if (round % 2 == 0)
            target.window = 0;
        qint64 walkMs = 0;
        const auto walked = readOnce(target, &walkMs);
        QVERIFY(walked);
        QCOMPARE(int(walked->outcome), int(BrowserTabRead::Outcome::address));
        QCOMPARE(int(walked->source), int(BrowserTabRead::Source::document));
        QVERIFY2(walked->address.startsWith(m_pages.url("127.0.0.1", "/one")), qPrintable(walked->address));
        walks << walkMs;
        for (int i = 0; i < 5; ++i) {
            qint64 ms = 0, callUs = 0;
            const auto read = readOnce(target, &ms, &callUs);
            QVERIFY(read);
            QCOMPARE(BrowserURLReadResult::fromRead(*read).domain, QStringLiteral("127.0.0.1"));
            cached << ms;
            longestCallUs = std::max(longestCallUs, callUs);
        }
    }
    std::sort(walks.begin(), walks.end());
    std::sort(cached.begin(), cached.end());
    const qint64 walkMedian = walks.at(walks.size() / 2);
    const qint64 median = cached.at(cached.size() / 2);
    qInfo("browser tab read: tree walk median %lld ms (min %lld, max %lld); cached median %lld ms, min %lld ms, "
          "max %lld ms; longest time on the calling thread %lld us",
          walkMedian, walks.first(), walks.last(), median, cached.first(), cached.last(), longestCallUs);
    // A read answers through the browser and the bus daemon, which a loaded machine
    // holds up for tens of milliseconds: the fastest read tells what a read of the
    // kept document costs, and the usual one stays far from a walk of the tree.
    QVERIFY2(cached.first() < vr::test::timeBudgetMs(50), qPrintable(QString::number(cached.first())));
    QVERIFY2(median < walkMedian / 3, qPrintable(QStringLiteral("%1 against %2").arg(median).arg(walkMedian)));
    QVERIFY2(longestCallUs < vr::test::timeBudgetMs(5) * 1000, qPrintable(QString::number(longestCallUs)));
}

void TestAtspiBrowserTabs::followsTabsAndPages()
{
    std::optional<AppIdentity> browser;
    QTRY_VERIFY_WITH_TIMEOUT((browser = browserInFront()).has_value(), kTimeout);
    // The read of the first tab is kept; a new tab must replace it.
    QCOMPARE(readDomain(*browser), QStringLiteral("127.0.0.1"));
    open(m_pages.url("127.0.0.2", "/follow/two"), false);
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront() && readDomain(*browserInFront()) == QStringLiteral("127.0.0.2"),
                             kTimeout);

    Guard guard(m_dir.path(), *m_workspace, *m_tabs);
    guard.tracker.startTracking();
    QVERIFY(waitForSite(guard.tracker, "127.0.0.2", "tracking starts"));

    // From tab to tab, with the keyboard.
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
    run("xdotool", {"key", "ctrl+Prior"});
    QVERIFY(waitForSite(guard.tracker, "127.0.0.1", "previous tab"));
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
    run("xdotool", {"key", "ctrl+Next"});
    QVERIFY(waitForSite(guard.tracker, "127.0.0.2", "next tab"));

    // The page goes to another site in the same tab.
    m_pages.navigateTo(m_pages.url("127.0.0.3", "/three"));
    QVERIFY(waitForSite(guard.tracker, "127.0.0.3", "navigation"));

    QCOMPARE(guard.attempts.size(), 0);
    QVERIFY(!guard.alert.isShown());
    QCOMPARE(guard.tracker.currentActivityStatus().kind, CurrentActivityStatus::Kind::legitimate);
    QCOMPARE(guard.tracker.sessionDistractedTime(), qint64(0));
}

void TestAtspiBrowserTabs::closesBlockedSiteTab()
{
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
    Guard guard(m_dir.path(), *m_workspace, *m_tabs);
    guard.tracker.startTracking();
    QVERIFY(waitForSite(guard.tracker, "127.0.0.3", "tracking starts"));
    const int windowsBefore = browserWindows().size();

    // A new tab on the blocked site, opened by the running browser.
    open(m_pages.url(kBlockedHost, "/blocked"), false);
    QTRY_COMPARE_WITH_TIMEOUT(guard.attempts.size(), 1, kTimeout);
    QCOMPARE(guard.attempts.first().first().toString(), kBlockedHost);
    QVERIFY(guard.alertWindow.window());
    QVERIFY(guard.alertWindow.window()->isVisible());
    QCOMPARE(guard.alertWindow.window()->shownDomain(), kBlockedHost);
    // Over the screen, letting everything through and never taking the focus.
    QVERIFY(guard.alertWindow.window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(guard.alertWindow.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!guard.alertWindow.window()->mask().isEmpty());
    QVERIFY(!guard.alertWindow.window()->mask().contains(guard.alertWindow.window()->rect().center() + QPoint(0, 400)));

    // The tab goes, another one comes back to the front, the alert goes away, and
    // the browser stays in front (it was not hidden).
    QTRY_VERIFY_WITH_TIMEOUT(guard.tracker.currentBrowserDomain().has_value()
                                 && guard.tracker.currentBrowserDomain() != kBlockedHost,
                             kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!guard.alert.isShown(), kTimeout);
    QCOMPARE(guard.attempts.size(), 1);
    QCOMPARE(m_workspace->frontmostApplication().value_or(AppIdentity()).desktopId, kBrowserId);
    QCOMPARE(browserWindows().size(), windowsBefore);
    guard.tracker.stopTracking();
    const auto browser = browserInFront();
    QVERIFY(browser);
    QVERIFY(readDomain(*browser) != kBlockedHost);
}

void TestAtspiBrowserTabs::hidesBrowserRatherThanCloseLastTab()
{
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
    Guard guard(m_dir.path(), *m_workspace, *m_tabs);
    guard.tracker.startTracking();
    QVERIFY(guard.tracker.isBrowserPolling());
    const QStringList before = browserWindows(false);

    // A window of its own, whose only tab is on the blocked site.
    open(m_pages.url(kBlockedHost, "/alone"), true);
    QTRY_COMPARE_WITH_TIMEOUT(guard.attempts.size(), 1, kTimeout);
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The new window the window manager took on.
            for (const QString &w : browserWindows(false))
                if (!before.contains(w) && run("xprop", {"-id", w, "WM_STATE"}).contains("window state"))
                    window = w;
            return !window.isEmpty();
        }(),
        kTimeout);

    // The tab is not closed: the browser is hidden and this program comes forward,
    // which ends the browser's stretch and the alert.
    QTRY_VERIFY_WITH_TIMEOUT(isIconic(window), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_workspace->frontmostApplication().value_or(AppIdentity()).isOwnApplication, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!guard.alert.isShown(), kTimeout);
    QCOMPARE(guard.attempts.size(), 1);
    QVERIFY(!guard.tracker.isBrowserPolling());

    // The browser still runs, with the window and its page.
    QTest::qWait(1000);
    QCOMPARE(m_browser->state(), QProcess::Running);
    QVERIFY(browserWindows(false).contains(window));
    QVERIFY(isIconic(window));
}

void TestAtspiBrowserTabs::followsPrivateWindows()
{
    // The browser puts a new private window's frame on the accessibility bus a while
    // after the window shows; until then the other window's frame has the same
    // place. Each round opens one as the user does, with the keyboard, during a
    // phase: its pages are followed and a blocked one is closed.
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
    Guard guard(m_dir.path(), *m_workspace, *m_tabs);
    guard.tracker.startTracking();
    const QString privateHost = QStringLiteral("127.0.0.2");
    constexpr int kRounds = 10;
    for (int round = 1; round <= kRounds; ++round) {
        QTRY_VERIFY_WITH_TIMEOUT(browserInFront(), kTimeout);
        // Another window than a private one, followed.
        QTRY_VERIFY_WITH_TIMEOUT(guard.tracker.currentBrowserDomain().has_value()
                                     && guard.tracker.currentBrowserDomain() != privateHost,
                                 kTimeout);
        const QStringList before = browserWindows(false);
        run("xdotool", {"key", kChromium ? "ctrl+shift+n" : "ctrl+shift+p"});
        quint64 privateWindow = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            (privateWindow = frontBrowserWindow()) != 0 && !before.contains(QString::number(privateWindow)), kTimeout);

        // The new window's own page can take the keyboard from the address bar a
        // moment after it shows (its search field), and what was typed is lost:
        // then it is typed again, as a user would. A reader blind to the window
        // never sees the site, however often it is typed.
        bool seen = false;
        for (int typed = 0; typed < 3 && !seen; ++typed) {
            typeAddress(m_pages.url(privateHost, QStringLiteral("/private/%1").arg(round)));
            seen = waitForSite(guard.tracker, privateHost, "private window", kTimeout / 4);
        }
        QVERIFY2(seen, qPrintable(QString::number(round)));
        run("xdotool", {"key", "ctrl+t"});
        typeAddress(m_pages.url(kBlockedHost, QStringLiteral("/blocked/%1").arg(round)));
        QTRY_COMPARE_WITH_TIMEOUT(guard.attempts.size(), round, kTimeout);
        QCOMPARE(guard.attempts.last().first().toString(), kBlockedHost);
        // The tab goes, the private window's other tab is read again, and the
        // window stays in front.
        QVERIFY2(waitForSite(guard.tracker, privateHost, "blocked tab closed"), qPrintable(QString::number(round)));
        QTRY_VERIFY_WITH_TIMEOUT(!guard.alert.isShown(), kTimeout);
        QCOMPARE(frontBrowserWindow(), privateWindow);

        run("xdotool", {"key", "ctrl+shift+w"});
        QTRY_VERIFY_WITH_TIMEOUT(!browserWindows(false).contains(QString::number(privateWindow)), kTimeout);
    }
    QCOMPARE(guard.attempts.size(), kRounds);
    // The windows were one application's: one stretch all along.
    QVERIFY(guard.tracker.currentApp());
    QCOMPARE(guard.tracker.currentApp()->desktopId, kBrowserId);
}

void TestAtspiBrowserTabs::browserWithoutPagesShowsTheBanner()
{
    // A second copy of the browser, on a profile of its own, that exposes no page:
    // Chromium started without its accessibility option puts only its frames on the
    // bus, Firefox with accessibility switched off in its profile nothing at all.
    const QString profile = m_dir.filePath("closed-profile");
    QVERIFY(QDir().mkpath(profile));
    QStringList args;
    if (kChromium) {
        args = browserArguments().filter(QRegularExpression("^--(?!force-renderer-accessibility|user-data-dir)"));
        args << "--user-data-dir=" + profile;
    } else {
        QFile prefs(profile + "/user.js");
        QVERIFY(prefs.open(QIODevice::WriteOnly));
        QFile base(m_dir.filePath("profile/user.js"));
        QVERIFY(base.open(QIODevice::ReadOnly));
        prefs.write(base.readAll().replace("accessibility.force_disabled\", 0", "accessibility.force_disabled\", 1"));
        prefs.close();
        args = QStringList{"--no-remote", "--profile", profile};
    }
    QVERIFY(!args.contains("--force-renderer-accessibility"));
    QProcess closed;
    closed.setProcessEnvironment(m_browser->processEnvironment());
    closed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    closed.setStandardOutputFile(QProcess::nullDevice());
    closed.start(kBrowserId, args << m_pages.url("127.0.0.3", "/closed"));
    QVERIFY(closed.waitForStarted());
    const qint64 readablePid = m_browser->processId();

    Guard guard(m_dir.path(), *m_workspace, *m_tabs);
    vr::test::TimerFixture timer;
    DeepWorkHeader header(timer.timer, &guard.tracker, nullptr, nullptr, {});
    guard.tracker.startTracking();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto front = m_workspace->frontmostApplication();
            return front && front->desktopId == kBrowserId && front->pid != readablePid;
        }(),
        kStartTimeout);

    // Unreadable: the banner says so, and its time is a stretch without a site.
    QTRY_VERIFY_WITH_TIMEOUT(!guard.tracker.isAutomationGranted(), kTimeout);
    QVERIFY(!header.automationBanner()->isHidden());
    QVERIFY(guard.tracker.isBrowserPolling());
    QVERIFY(!guard.tracker.currentBrowserDomain());
    QCOMPARE(guard.tracker.currentActivityStatus().kind, CurrentActivityStatus::Kind::legitimate);

    // The readable copy in front again: the banner goes by itself.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto front = m_workspace->frontmostApplication();
            if (front && front->desktopId == kBrowserId && front->pid == readablePid)
                return true;
            run("xdotool", {"windowactivate", QString::number(m_firstWindow)});
            return false;
        }(),
        kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(guard.tracker.isAutomationGranted(), kTimeout);
    QVERIFY(header.automationBanner()->isHidden());

    guard.tracker.stopTracking();
    closed.terminate();
    if (!closed.waitForFinished(10000)) {
        closed.kill();
        closed.waitForFinished(5000);
    }
}

QTEST_MAIN(TestAtspiBrowserTabs)
#include "TestAtspiBrowserTabs.moc"
