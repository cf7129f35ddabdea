// Browser tabs read and closed in a real browser (Firefox ESR) over the real
// accessibility bus, under a virtual X server with a window manager and a private
// session bus, on pages served from 127.0.0.1 by the test itself. The whole guard
// runs too: the usage tracker with the X11 workspace closes a blocked site's tab.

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

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cctype>

using namespace vr;

namespace {

constexpr int kStartTimeout = 240000; // a cold browser start on a loaded machine
constexpr int kTimeout = 60000;
const QString kBrowserId = QStringLiteral("firefox-esr");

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

// One page per path, whose title names it.
class PageServer final : public QTcpServer
{
public:
    PageServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    // Only letters, digits and "/" of the path are echoed back.
                    QByteArray path;
                    for (const char c : request.split(' ').value(1, "/"))
                        if (std::isalnum(static_cast<unsigned char>(c)) || c == '/')
                            path += c;
                    const QByteArray body = "<!DOCTYPE html><html><head><title>Page " + path
                                            + "</title></head><body><h1>Page " + path
                                            + "</h1><p>Nothing to see.</p></body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

class TestAtspiBrowserTabs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsTheFrontTabDomain();
    void closesBlockedSiteTab();

private:
    std::optional<BrowserTabRead> readOnce(const AppIdentity &app, qint64 *elapsedMs = nullptr,
                                           qint64 *callMs = nullptr);
    std::optional<QString> readDomain(const AppIdentity &app);
    std::optional<AppIdentity> browserInFront();
    QString url(const QString &host, const QString &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path);
    }

    QTemporaryDir m_dir;
    PageServer m_server;
    std::unique_ptr<QProcess> m_windowManager;
    std::unique_ptr<QProcess> m_browser;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<X11Workspace> m_workspace;
    std::unique_ptr<AtspiBrowserTabs> m_tabs;
};

void TestAtspiBrowserTabs::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server");
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "needs a session bus");
    for (const char *tool : {"openbox", "xprop", "xdotool", "firefox-esr"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    QVERIFY(m_server.listen(QHostAddress::LocalHost));

    m_windowManager = std::make_unique<QProcess>();
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->start("openbox", {"--sm-disable"});
    QVERIFY(m_windowManager->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(run("xprop", {"-root"}).contains("_NET_CLIENT_LIST"), kTimeout);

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
    QVERIFY(m_tabs->isAccessibilityEnabled());

    // A fresh profile that stays off the network and asks nothing.
    const QString profile = m_dir.filePath("profile");
    QVERIFY(QDir().mkpath(profile));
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
    prefs.close();

    m_browser = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("GNOME_ACCESSIBILITY", "1");
    env.insert("MOZ_CRASHREPORTER_DISABLE", "1");
    m_browser->setProcessEnvironment(env);
    m_browser->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_browser->setStandardOutputFile(QProcess::nullDevice());
    m_browser->start("firefox-esr", {"--profile", profile, url("127.0.0.1", "/allowed")});
    QVERIFY(m_browser->waitForStarted());

    // In front, identified by its desktop entry, with its page loaded and exposed.
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront().has_value(), kStartTimeout);
    const AppIdentity browser = *browserInFront();
    QTRY_VERIFY_WITH_TIMEOUT(readDomain(browser) == QStringLiteral("127.0.0.1"), kStartTimeout);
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

std::optional<AppIdentity> TestAtspiBrowserTabs::browserInFront()
{
    const auto front = m_workspace->frontmostApplication();
    if (front && front->desktopId == kBrowserId)
        return front;
    // Bring it forward when the window manager left it behind.
    const QString window = run("xdotool", {"search", "--limit", "1", "--class", "firefox"}).section('\n', 0, 0);
    if (!window.isEmpty())
        run("xdotool", {"windowactivate", window});
    return std::nullopt;
}

std::optional<BrowserTabRead> TestAtspiBrowserTabs::readOnce(const AppIdentity &app, qint64 *elapsedMs,
                                                             qint64 *callMs)
{
    QSignalSpy answers(m_tabs.get(), &BrowserTabs::frontTabRead);
    QElapsedTimer timer;
    timer.start();
    m_tabs->readFrontTab(app);
    if (callMs)
        *callMs = timer.nsecsElapsed() / 1000; // microseconds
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

void TestAtspiBrowserTabs::readsTheFrontTabDomain()
{
    const auto browser = browserInFront();
    QVERIFY(browser);

    // The first read after the window changed walks the tree; the next ones use the
    // document found.
    AppIdentity moved = *browser;
    moved.window ^= 1; // another window: the kept document is not trusted
    qint64 walkMs = 0;
    const auto walked = readOnce(moved, &walkMs);
    QVERIFY(walked);
    QCOMPARE(int(walked->outcome), int(BrowserTabRead::Outcome::address));
    QCOMPARE(int(walked->source), int(BrowserTabRead::Source::document));
    QVERIFY2(walked->address.startsWith(url("127.0.0.1", "/allowed")), qPrintable(walked->address));

    QList<qint64> cached;
    qint64 longestCallUs = 0;
    for (int i = 0; i < 15; ++i) {
        qint64 ms = 0, callUs = 0;
        const auto read = readOnce(moved, &ms, &callUs);
        QVERIFY(read);
        QCOMPARE(BrowserURLReadResult::fromRead(*read).domain, QStringLiteral("127.0.0.1"));
        cached << ms;
        longestCallUs = std::max(longestCallUs, callUs);
    }
    std::sort(cached.begin(), cached.end());
    const qint64 median = cached.at(cached.size() / 2);
    qInfo("browser tab read: first (tree walk) %lld ms; cached median %lld ms, min %lld ms, max %lld ms; "
          "longest time on the calling thread %lld us",
          walkMs, median, cached.first(), cached.last(), longestCallUs);
    QVERIFY2(median < 50, qPrintable(QString::number(median)));
    QVERIFY2(longestCallUs < 5000, qPrintable(QString::number(longestCallUs)));
}

void TestAtspiBrowserTabs::closesBlockedSiteTab()
{
    const auto browser = browserInFront();
    QVERIFY(browser);

    // A second tab, on a site that will be blocked, opened by the running browser.
    const QString blockedUrl = url("localhost", "/blocked");
    QProcess::startDetached("firefox-esr", {"--profile", m_dir.filePath("profile"), "--new-tab", blockedUrl});
    QTRY_VERIFY_WITH_TIMEOUT(browserInFront() && readDomain(*browserInFront()) == QStringLiteral("localhost"),
                             kTimeout);

    // The guard, as the application builds it, with the browser legitimate and the site blocked.
    Preferences preferences(m_dir.filePath("preferences.json"));
    AppBlockerService blocker(preferences, *m_workspace, QStringLiteral("vosken-rarar"));
    blocker.addAppToWhitelist(kBrowserId);
    blocker.addSiteToBlocklist(kBrowserId, QStringLiteral("localhost"));
    BrowserAlertWindow alertWindow;
    BrowserAlertService alert(*m_workspace, &alertWindow);
    AppUsageService tracker(Clock::system(), blocker, *m_workspace, *m_tabs, alert, nullptr,
                            QStringLiteral("vosken-rarar"));
    QSignalSpy attempts(&tracker, &UsageTracker::blockedSiteAttempt);

    tracker.startTracking();
    QTRY_COMPARE_WITH_TIMEOUT(attempts.size(), 1, kTimeout);
    QCOMPARE(attempts.first().first().toString(), QStringLiteral("localhost"));
    QVERIFY(alertWindow.window());
    QVERIFY(alertWindow.window()->isVisible());
    QCOMPARE(alertWindow.window()->shownDomain(), QStringLiteral("localhost"));
    // Over the screen, letting everything through and never taking the focus.
    QVERIFY(alertWindow.window()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    QVERIFY(alertWindow.window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!alertWindow.window()->mask().isEmpty());
    QVERIFY(!alertWindow.window()->mask().contains(alertWindow.window()->rect().center() + QPoint(0, 400)));

    // The tab goes, the first one comes back to the front, the alert goes away, and
    // the browser stays in front (it was not hidden).
    QTRY_VERIFY_WITH_TIMEOUT(tracker.currentBrowserDomain() == QStringLiteral("127.0.0.1"), kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!alert.isShown(), kTimeout);
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(m_workspace->frontmostApplication().value_or(AppIdentity()).desktopId, kBrowserId);
    tracker.stopTracking();
    QCOMPARE(readDomain(*browserInFront()), QStringLiteral("127.0.0.1"));
}

QTEST_MAIN(TestAtspiBrowserTabs)
#include "TestAtspiBrowserTabs.moc"
