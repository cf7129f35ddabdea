// The update checker mirrors its backend's flag on the main thread, and checks only
// while a check may start.
#include "services/UpdaterService.h"

#include "platform/NullUpdateBackend.h"
#include "support/FakeUpdateBackend.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

using namespace vr;

class TestUpdaterService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsAndTakesCurrentValue();
    void followsFlagOnMainThread();
    void checksOnlyWhenAllowed();
    void nullBackendStaysDisabled();
};

void TestUpdaterService::startsAndTakesCurrentValue()
{
    test::FakeUpdateBackend backend;
    backend.setCanCheck(true);
    UpdaterService service(backend);
    QCOMPARE(backend.starts, 1);
    QVERIFY(service.canCheckForUpdates());
}

void TestUpdaterService::followsFlagOnMainThread()
{
    test::FakeUpdateBackend backend;
    UpdaterService service(backend);
    QVERIFY(!service.canCheckForUpdates());
    QSignalSpy spy(&service, &UpdaterService::canCheckForUpdatesChanged);

    // Changed from another thread: reaches the service on its own thread, later.
    QThread *worker = QThread::create([&backend] { backend.setCanCheck(true); });
    QThread *mainThread = QThread::currentThread();
    bool onMain = false;
    connect(&service, &UpdaterService::canCheckForUpdatesChanged, this,
            [&] { onMain = QThread::currentThread() == mainThread; });
    worker->start();
    worker->wait();
    delete worker;
    QTRY_VERIFY(service.canCheckForUpdates());
    QVERIFY(onMain);
    QCOMPARE(spy.count(), 1);

    backend.setCanCheck(true); // no change, no signal
    backend.setCanCheck(false);
    QTRY_VERIFY(!service.canCheckForUpdates());
    QCOMPARE(spy.count(), 2);
}

void TestUpdaterService::checksOnlyWhenAllowed()
{
    test::FakeUpdateBackend backend;
    UpdaterService service(backend);
    service.checkForUpdates();
    QCOMPARE(backend.checks, 0);
    backend.setCanCheck(true);
    QTRY_VERIFY(service.canCheckForUpdates());
    service.checkForUpdates();
    QCOMPARE(backend.checks, 1);
}

void TestUpdaterService::nullBackendStaysDisabled()
{
    NullUpdateBackend backend;
    UpdaterService service(backend);
    QVERIFY(!service.canCheckForUpdates());
}

QTEST_GUILESS_MAIN(TestUpdaterService)
#include "TestUpdaterService.moc"
