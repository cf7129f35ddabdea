// The store's message boxes outside the main window's life: the cause in the
// interface language, an end on a termination request like the rest of the
// application, and no change lost at quit without the user's word.
#include "app/StoreAlerts.h"
#include "app/TerminationSignals.h"
#include "core/Localizer.h"
#include "core/Log.h"
#include "core/Project.h"
#include "support/ManualClock.h"
#include "support/NoRoomToWrite.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "support/TimeBudget.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <functional>
#include <optional>

using namespace vr;
using vr::test::ManualClock;
using vr::test::NoRoomToWrite;
using vr::test::TemporaryStore;

namespace {

// Calls `act` with the box once it is on screen (boxes run their own loop).
void whenBoxShows(const QString &objectName, std::function<void(QMessageBox *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, objectName, act] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != objectName || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(box);
    });
    poll->start();
}

} // namespace

class TestStoreAlerts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openFailureSaysWhyAndEndsOnTermination();
    void unsavedChangesAtQuit_data();
    void unsavedChangesAtQuit();
    void unsavedChangesAtAnEndBySignal_data();
    void unsavedChangesAtAnEndBySignal();
};

void TestStoreAlerts::openFailureSaysWhyAndEndsOnTermination()
{
    test::TestEnvironment environment;
    environment.preferences().setAppLanguage(QStringLiteral("fr"));
    ModelContext::OpenResult result;
    result.outcome = ModelContext::OpenOutcome::storeUnavailable;
    result.causeKey = QStringLiteral("store_cause_disk_full");
    result.errorText = QStringLiteral("cannot open /x/VoskenRarar.sqlite: database or disk is full");

    TerminationSignals termination;
    QString text, details;
    whenBoxShows(QStringLiteral("storeOpenFailure"), [&](QMessageBox *box) {
        text = box->text();
        details = box->detailedText();
        ::raise(SIGTERM); // the box is all there is: it goes like the application would
        // A box that swallows the request would wait for a click for ever.
        QTimer::singleShot(test::timeBudgetMs(8000), box, &QDialog::reject);
    });
    QElapsedTimer timer;
    timer.start();
    StoreAlerts::showOpenFailure(result, &termination);
    QVERIFY2(timer.elapsed() < test::timeBudgetMs(4000), qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(text.contains(localized(QStringLiteral("store_cause_disk_full"))), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Les données")));
    QVERIFY(!text.contains(QStringLiteral("database or disk is full")));
    QCOMPARE(details, result.errorText);
}

void TestStoreAlerts::unsavedChangesAtQuit_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("room again, then retry") << "retry" << true;
    QTest::newRow("quit without saving") << "quit" << false;
    QTest::newRow("a termination request") << "terminate" << false;
}

void TestStoreAlerts::unsavedChangesAtQuit()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    test::TestEnvironment environment;
    environment.preferences().setAppLanguage(QStringLiteral("en"));
    ManualClock clock;
    TemporaryStore store(clock);
    TerminationSignals termination;
    const QUuid id = QUuid::createUuid();
    std::optional<NoRoomToWrite> full(std::in_place);
    store->insert(new Project(id, QStringLiteral("Made on a full disk"), {}, {}, {}, clock.now()));

    QString text, cause;
    whenBoxShows(QStringLiteral("unsavedChangesAtQuit"), [&](QMessageBox *box) {
        text = box->text();
        cause = store->saveProblem() ? store->saveProblem()->causeKey : QString();
        if (answer == QLatin1String("retry")) {
            full.reset();
            box->findChild<QPushButton *>(QStringLiteral("retryButton"))->click();
        } else if (answer == QLatin1String("quit")) {
            box->findChild<QPushButton *>(QStringLiteral("quitWithoutSavingButton"))->click();
        } else {
            ::raise(SIGTERM);
            // A box that swallows the request would wait for a click for ever.
            QTimer::singleShot(test::timeBudgetMs(8000), box, [box] {
                box->findChild<QPushButton *>(QStringLiteral("quitWithoutSavingButton"))->click();
            });
        }
    });
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(StoreAlerts::saveBeforeExit(store.context(), &termination), saved);
    QVERIFY2(timer.elapsed() < test::timeBudgetMs(4000), qPrintable(QString::number(timer.elapsed())));
    full.reset();
    QVERIFY(!cause.isEmpty());
    QVERIFY2(text.contains(localized(cause)), qPrintable(text));
    QVERIFY(text.startsWith(QStringLiteral("Your latest changes could not be written")));
    QCOMPARE(store->hasChanges(), !saved);
    QCOMPARE(log.linesStartingWith(QStringLiteral("Store: the application ends without")).size(), saved ? 0 : 1);
    if (saved) {
        store.reopen();
        QVERIFY(store->find<Project>(id));
    }
}

void TestStoreAlerts::unsavedChangesAtAnEndBySignal_data()
{
    QTest::addColumn<int>("roomAfterMs"); // negative: the disk stays full
    QTest::addColumn<bool>("saved");
    QTest::newRow("room again a moment later") << 150 << true;
    QTest::newRow("the disk stays full") << -1 << false;
}

void TestStoreAlerts::unsavedChangesAtAnEndBySignal()
{
    // The application quit on SIGTERM, so the signal's handler is spent and a
    // second one would kill the process: no box waits for an answer; the save is
    // tried again for a while and the call returns.
    QFETCH(int, roomAfterMs);
    QFETCH(bool, saved);
    test::TestEnvironment environment;
    ManualClock clock;
    TemporaryStore store(clock);
    TerminationSignals termination;
    const QUuid id = QUuid::createUuid();
    std::optional<NoRoomToWrite> full(std::in_place);
    store->insert(new Project(id, QStringLiteral("Made on a full disk"), {}, {}, {}, clock.now()));
    ::raise(SIGTERM);
    QTRY_VERIFY(termination.requested());

    bool boxShown = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, &watch, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxShown = true;
            box->reject();
        }
    });
    watch.start();
    if (roomAfterMs >= 0)
        QTimer::singleShot(roomAfterMs, &watch, [&] { full.reset(); });
    LogCapture log;
    QElapsedTimer timer;
    timer.start();
    const bool result = StoreAlerts::saveBeforeExit(store.context(), &termination);
    const qint64 elapsed = timer.elapsed();
    watch.stop();
    full.reset();
    QCOMPARE(result, saved);
    QVERIFY(!boxShown);
    QVERIFY2(elapsed < test::timeBudgetMs(4000), qPrintable(QString::number(elapsed)));
    QCOMPARE(store->hasChanges(), !saved);
    QCOMPARE(log.linesStartingWith(QStringLiteral("Store: the application ends without")).size(), saved ? 0 : 1);
    if (saved) {
        store.reopen();
        QVERIFY(store->find<Project>(id));
    }
}

QTEST_MAIN(TestStoreAlerts)
#include "TestStoreAlerts.moc"
