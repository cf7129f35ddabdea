// A termination request (SIGTERM, SIGINT, SIGHUP) ends the event loop normally, so
// what runs at quit still runs; an ignored signal stays ignored; a second signal
// ends the process as before; the previous handlers come back.
#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace vr;

namespace {

sighandler_t dispositionOf(int signalNumber)
{
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestArrivesOnTheLoop_data();
    void requestArrivesOnTheLoop();
    void ignoredSignalStaysIgnored();
    void quitsTheLoopWithAboutToQuit();
};

void TestTerminationSignals::requestArrivesOnTheLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestTerminationSignals::requestArrivesOnTheLoop()
{
    QFETCH(int, signalNumber);
    const sighandler_t before = dispositionOf(signalNumber);
    {
        TerminationSignals catcher;
        QVERIFY(catcher.caughtSignals().contains(signalNumber));
        QSignalSpy requested(&catcher, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(signalNumber), 0); // without the catcher this would end the test
        QTRY_COMPARE(requested.count(), 1);
        QCOMPARE(requested.first().first().toInt(), signalNumber);
        // Served once: a second one would end the process.
        QVERIFY(dispositionOf(signalNumber) == SIG_DFL);
        // A second catcher while one serves takes nothing over.
        TerminationSignals second;
        QVERIFY(second.caughtSignals().isEmpty());
    }
    QVERIFY(dispositionOf(signalNumber) == before);
}

void TestTerminationSignals::ignoredSignalStaysIgnored()
{
    const sighandler_t before = std::signal(SIGHUP, SIG_IGN);
    {
        TerminationSignals catcher;
        QVERIFY(!catcher.caughtSignals().contains(SIGHUP));
        QVERIFY(catcher.caughtSignals().contains(SIGTERM));
        QVERIFY(dispositionOf(SIGHUP) == SIG_IGN);
        QSignalSpy requested(&catcher, &TerminationSignals::terminationRequested);
        QCOMPARE(::raise(SIGHUP), 0);
        QTest::qWait(50);
        QCOMPARE(requested.count(), 0);
    }
    std::signal(SIGHUP, before);
}

void TestTerminationSignals::quitsTheLoopWithAboutToQuit()
{
    QCoreApplication *app = QCoreApplication::instance();
    TerminationSignals *catcher = TerminationSignals::quitOnTermination(*app);
    QCOMPARE(catcher->parent(), app);
    QSignalSpy aboutToQuit(app, &QCoreApplication::aboutToQuit);
    bool stillRunning = false;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // A guard in case the request never arrives: the loop ends anyway, and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, app, [app, &stillRunning] {
        stillRunning = true;
        app->exit(1);
    });
    guard.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!stillRunning);
    QCOMPARE(aboutToQuit.count(), 1);
    delete catcher;
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "TestTerminationSignals.moc"
