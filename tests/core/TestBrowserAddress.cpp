#include "core/BrowserAddress.h"

#include <QtTest>

using vr::BrowserAddress;

class TestBrowserAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extractDomain_data();
    void extractDomain();
    void looksLikeURL_data();
    void looksLikeURL();
};

void TestBrowserAddress::extractDomain_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("domain"); // empty: none

    QTest::newRow("everything") << "  HTTPS://WWW.Example.COM:8443/Path/x?q=1#frag \n" << "example.com";
    QTest::newRow("plain https") << "https://news.site.org/" << "news.site.org";
    QTest::newRow("query before path") << "http://a.b?x=/y" << "a.b";
    QTest::newRow("fragment only") << "https://a.b#top" << "a.b";
    QTest::newRow("port") << "http://127.0.0.1:8080/page" << "127.0.0.1";
    QTest::newRow("host and path, no scheme") << "github.com/user/repo" << "github.com";
    QTest::newRow("no separator at all") << "LocalHost" << "localhost";
    QTest::newRow("www only once") << "https://www.www.example.com" << "www.example.com";
    QTest::newRow("www only at the start") << "https://docs.www.example.com" << "docs.www.example.com";
    QTest::newRow("first scheme marker") << "view-source:https://x.y/a://b" << "x.y";
    QTest::newRow("file address") << "file:///home/me/a.html" << "";
    // The browsers' own pages are not sites.
    QTest::newRow("blank page") << "about:blank" << "";
    QTest::newRow("firefox new tab") << "about:newtab" << "";
    QTest::newRow("firefox settings") << "About:Preferences#privacy" << "";
    QTest::newRow("chromium new tab") << "chrome://new-tab-page-third-party/" << "";
    QTest::newRow("chromium settings") << "chrome://settings/content" << "";
    QTest::newRow("extension page") << "chrome-extension://abcdef/popup.html" << "";
    QTest::newRow("firefox extension page") << "moz-extension://0f1e-2d3c/options.html" << "";
    QTest::newRow("another browser's settings") << "brave://settings" << "";
    QTest::newRow("a host named like a page, with its port") << "about:8080/x" << "about";
    QTest::newRow("a site whose name begins so") << "https://about.example/chrome://x" << "about.example";
    QTest::newRow("a site named so") << "about.com" << "about.com";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << " \t\n" << "";
    QTest::newRow("only a scheme") << "https://" << "";
    QTest::newRow("only www") << "www." << "";
    QTest::newRow("longest host") << "https://" + QString(253, 'a') + "/x" << QString(253, 'a');
    QTest::newRow("longer than any host") << "https://" + QString(254, 'a') << "";
    QTest::newRow("line break inside the host") << "https://evil.example\nRecording usage: x/" << "";
    QTest::newRow("control character") << QStringLiteral("a\u0007b.example") << "";
    QTest::newRow("huge address is bounded") << "https://ok.example/" + QString(1'000'000, 'x') << "ok.example";
}

void TestBrowserAddress::extractDomain()
{
    QFETCH(QString, text);
    QFETCH(QString, domain);
    const auto got = BrowserAddress::extractDomain(text);
    if (domain.isEmpty())
        QVERIFY2(!got, qPrintable(got.value_or(QString())));
    else
        QCOMPARE(got.value_or(QStringLiteral("<none>")), domain);
}

void TestBrowserAddress::looksLikeURL_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("three characters, even a domain") << "a.b" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trimmed to three") << "  a.b  " << false;
    QTest::newRow("scheme http") << "http://x" << true;
    QTest::newRow("scheme https with spaces") << "https://a b c" << true;
    QTest::newRow("search words") << "best pizza.com near me" << false;
    QTest::newRow("no dot") << "localhost" << false;
    QTest::newRow("one letter after the last dot") << "example.c" << false;
    QTest::newRow("two letters") << "example.co" << true;
    QTest::newRow("two digits") << "10.0.0.12" << true;
    QTest::newRow("any two characters") << "foo.-_" << true;
    QTest::newRow("trailing dot dropped") << "example.com." << true;
    QTest::newRow("only dots") << "....." << false;
    QTest::newRow("single piece between dots") << ".example." << false;
    QTest::newRow("host with path") << "github.com/a/b" << true;
    QTest::newRow("upper-case scheme is not a scheme") << "HTTPS://a b" << false;
}

void TestBrowserAddress::looksLikeURL()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(BrowserAddress::looksLikeURL(text), expected);
}

QTEST_GUILESS_MAIN(TestBrowserAddress)
#include "TestBrowserAddress.moc"
