// The store: opening and the reset rule, the round trip through the file, the
// delete rules in memory and in SQL, the deletion announcement, the save convention,
// autosave, change signals, usage records by time range and live queries.
#include "core/LiveQuery.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/Session.h"
#include "core/TaskItem.h"
#include "core/TaskResource.h"
#include "support/ManualClock.h"
#include "support/NoRoomToWrite.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "support/TimeBudget.h"
#include "core/Localizer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <QProcess>
#include <QScopeGuard>

#include <ctime>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace vr;
using vr::test::ManualClock;
using vr::test::NoRoomToWrite;
using vr::test::TemporaryStore;

namespace {

const QString kResetLine = QStringLiteral("⚠️ SwiftData: Schema mismatch or corruption — resetting database. Error: ");

QDateTime at(int y, int mo, int d, int h = 9, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// A second connection to a store file, as another program (or instance) would have.
class RawConnection final
{
public:
    explicit RawConnection(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(++s_serial))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(db.open());
    }
    ~RawConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.prepare(sql)) {
            qWarning() << q.lastError().text();
            return false;
        }
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        const bool ok = q.exec();
        if (!ok)
            qWarning() << sql << q.lastError().text();
        return ok;
    }
    QVariant scalar(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

private:
    static inline int s_serial = 0;
    QString m_name;
};

void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QSet<QUuid> idsOf(const QList<QUuid> &ids)
{
    return QSet<QUuid>(ids.cbegin(), ids.cend());
}

} // namespace

class TestModelContext : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void freshFolderOpensSilently();
    void resetMovesFilesAside_data();
    void resetMovesFilesAside();
    void secondInstanceIsRefusedWithoutReset();
    void storeLockedBySqliteIsNotReset();
    void unreadableStoreIsNotReset_data();
    void unreadableStoreIsNotReset();
    void foreignWalNeverReachesTheStoreFile();
    void storeThatIsNoRegularFileIsRefused_data();
    void storeThatIsNoRegularFileIsRefused();
    void failedSaveIsReportedAndRetried();
    void fullDiskOnASmallTmpfs();
    void damageFoundAfterOpeningIsNotWrittenOver();
    void roundTripKeepsEveryValue();
    void idsWrittenByAnotherToolAreSavedInOneForm_data();
    void idsWrittenByAnotherToolAreSavedInOneForm();
    void rowsWithoutTheirOwnIdAreKeptAside_data();
    void rowsWithoutTheirOwnIdAreKeptAside();
    void tablesOfAnotherLayoutAreMadeThisProgramsOwn_data();
    void tablesOfAnotherLayoutAreMadeThisProgramsOwn();
    void nothingIsWrittenOverWhatCouldNotBeKept_data();
    void nothingIsWrittenOverWhatCouldNotBeKept();
    void savesWriteOnlyWhatChanged_data();
    void savesWriteOnlyWhatChanged();
    void arbitraryTextRoundTrips();
    void cascadeFixture();
    void sqlCarriesTheDeleteRules();
    void deletionIsAnnouncedBeforeItHappens();
    void deletingFromACopiedListIsSafe();
    void failedSaveStaysPending();
    void autosaveCoalescesAndQuitSaves();
    void objectsChangedIsCoalesced();
    void linksThatWouldCorruptTheGraphAreRefused();
    void linkingAFreeStandingRecordInsertsIt();
    void usageRecordsByTimeRange();
    void liveQueryFollowsChanges();
    void idOfADeletedRecordCanBeTakenAgain();
    void loadingKeepsTheTimeZoneAndTheLocalTimes_data();
    void loadingKeepsTheTimeZoneAndTheLocalTimes();
    void sessionsReadAfterOpeningReachEveryReader_data();
    void sessionsReadAfterOpeningReachEveryReader();
    void manySessionsAdoptedATurnAtATime_data();
    void manySessionsAdoptedATurnAtATime();
    void openingInTwoStepsIsOneOpening_data();
    void openingInTwoStepsIsOneOpening();
};

void TestModelContext::freshFolderOpensSilently()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("not/yet/there"));
    ManualClock clock;
    LogCapture log;
    {
        auto result = ModelContext::open(folder, clock);
        QCOMPARE(result.outcome, ModelContext::OpenOutcome::opened);
        QVERIFY(result.ok());
        QCOMPARE(result.context->storePath(), QDir(folder).filePath(QStringLiteral("VoskenRarar.sqlite")));
        QVERIFY(result.context->projects().isEmpty());
    }
    QVERIFY(log.lines().isEmpty());
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("VoskenRarar.sqlite"))));

    RawConnection raw(QDir(folder).filePath(QStringLiteral("VoskenRarar.sqlite")));
    QCOMPARE(raw.scalar(QStringLiteral("PRAGMA user_version")).toInt(), ModelContext::kSchemaUserVersion);
    QCOMPARE(raw.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt(), 6);
}

void TestModelContext::resetMovesFilesAside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("garbage with companions") << "garbage";
    QTest::newRow("garbage without companions") << "garbageAlone";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("another schema version") << "version";
}

void TestModelContext::resetMovesFilesAside()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    QByteArray original;
    if (kind.startsWith(QLatin1String("garbage"))) {
        original = QByteArray("this is not a database, only some text the user cares about\n").repeated(200);
        writeFile(path, original);
        if (kind == QLatin1String("garbage")) {
            writeFile(path + QStringLiteral("-shm"), "shm bytes");
            writeFile(path + QStringLiteral("-wal"), "wal bytes");
        }
    } else {
        {
            RawConnection raw(path);
            QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (body TEXT)")));
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO notes VALUES ('keep me')")));
            if (kind == QLatin1String("version"))
                QVERIFY(raw.exec(QStringLiteral("PRAGMA user_version = 20000")));
        }
        original = readFile(path);
    }

    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    LogCapture log;
    auto result = ModelContext::open(dir.path(), clock);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::openedAfterReset);
    QVERIFY(result.ok());

    // Exactly one line, the warning with the error after it.
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(kResetLine), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().size() > kResetLine.size());

    // The old files are kept aside under a timestamped name, not deleted.
    const QString aside = dir.filePath(QStringLiteral("VoskenRarar.reset-20260310-140509.sqlite"));
    QVERIFY(result.movedAside.contains(aside));
    QCOMPARE(result.context->setAsideAtOpen(), result.movedAside);
    QCOMPARE(readFile(aside), original);
    if (kind == QLatin1String("garbage")) {
        QCOMPARE(result.movedAside.size(), 3);
        QCOMPARE(readFile(aside + QStringLiteral("-wal")), QByteArray("wal bytes"));
        QCOMPARE(readFile(aside + QStringLiteral("-shm")), QByteArray("shm bytes"));
    }

    // An empty, working store follows.
    ModelContext &context = *result.context;
    QVERIFY(context.projects().isEmpty());
    context.insert(new Project(QUuid::createUuid(), QStringLiteral("After"), {}, {}, {}, clock.now()));
    QVERIFY(context.save());
    result.context.reset();
    log.clear();
    auto again = ModelContext::open(dir.path(), clock);
    QCOMPARE(again.outcome, ModelContext::OpenOutcome::opened);
    QCOMPARE(again.context->projects().size(), 1);
    QVERIFY(log.lines().isEmpty());
}

void TestModelContext::secondInstanceIsRefusedWithoutReset()
{
    ManualClock clock;
    TemporaryStore store(clock);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Mine"), {}, {}, {}, clock.now());
    store->insert(project);
    QVERIFY(store->save());
    const QByteArray before = readFile(store.storePath());

    LogCapture log;
    auto second = ModelContext::open(store.folder(), clock);
    QCOMPARE(second.outcome, ModelContext::OpenOutcome::storeInUse);
    QVERIFY(!second.ok());
    QVERIFY(second.movedAside.isEmpty());
    QVERIFY(log.linesStartingWith(kResetLine).isEmpty());
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().contains(QLatin1String("another running instance")));
    QCOMPARE(readFile(store.storePath()), before);
    {
        vr::test::TestEnvironment environment;
        QCOMPARE(ModelContext::userMessage(second), localized(QStringLiteral("store_in_use_message")));
        QVERIFY(ModelContext::userMessage(second) != QStringLiteral("store_in_use_message"));
    }

    // The first instance goes on undisturbed; once it is gone the store opens again.
    project->setName(QStringLiteral("Still mine"));
    QVERIFY(store->save());
    store.close();
    auto third = ModelContext::open(store.folder(), clock);
    QCOMPARE(third.outcome, ModelContext::OpenOutcome::opened);
    QCOMPARE(third.context->projects().first()->name(), QStringLiteral("Still mine"));
}

void TestModelContext::storeLockedBySqliteIsNotReset()
{
    // A program that holds the database file locked (not through our lock file)
    // makes the opening fail with "database is locked": no reset, a clear stop.
    ManualClock clock;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    {
        auto result = ModelContext::open(dir.path(), clock);
        QVERIFY(result.ok());
        result.context->insert(new Project(QUuid::createUuid(), QStringLiteral("Kept"), {}, {}, {}, clock.now()));
        QVERIFY(result.context->save());
    }
    RawConnection holder(path);
    QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
    QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QVERIFY(holder.exec(QStringLiteral("UPDATE project SET name = name")));

    LogCapture log;
    ModelContext::Options options;
    options.busyTimeoutMs = 50;
    auto result = ModelContext::open(dir.path(), clock, options);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::storeUnavailable);
    QVERIFY(!result.ok());
    QVERIFY(log.linesStartingWith(kResetLine).isEmpty());
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().startsWith(QLatin1String("Store: ")), qPrintable(log.lines().first()));
    QVERIFY(QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*reset*")}, QDir::Files).size(), 0);
    {
        // The cause in the interface language, not SQLite's English inside it.
        vr::test::TestEnvironment environment;
        QCOMPARE(result.causeKey, QStringLiteral("store_cause_locked"));
        const QString message = ModelContext::userMessage(result);
        QVERIFY2(message.contains(localized(QStringLiteral("store_cause_locked"))), qPrintable(message));
        QVERIFY(!message.contains(QLatin1String("locked")));
    }

    QVERIFY(holder.exec(QStringLiteral("COMMIT")));
    QVERIFY(holder.exec(QStringLiteral("PRAGMA locking_mode = NORMAL")));
    QVERIFY(holder.exec(QStringLiteral("SELECT count(*) FROM project"))); // releases the lock
}

void TestModelContext::unreadableStoreIsNotReset_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("file without permissions") << "permissions";
    QTest::newRow("a folder in place of the store") << "folder";
    QTest::newRow("a file in place of the folder") << "notAFolder";
}

void TestModelContext::unreadableStoreIsNotReset()
{
    // What a reset would not mend is reported and left as it is.
    QFETCH(QString, kind);
    ManualClock clock;
    QTemporaryDir dir;
    QString folder = dir.path();
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    if (kind == QLatin1String("permissions")) {
        if (::geteuid() == 0)
            QSKIP("permissions do not apply to root");
        {
            auto result = ModelContext::open(dir.path(), clock);
            QVERIFY(result.ok());
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        writeFile(path + QStringLiteral("/inside"), "kept");
    } else {
        folder = dir.filePath(QStringLiteral("plain-file"));
        writeFile(folder, "kept");
    }

    LogCapture log;
    auto result = ModelContext::open(folder, clock);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::storeUnavailable);
    QVERIFY(!result.ok());
    QVERIFY(!result.errorText.isEmpty());
    QVERIFY(log.linesStartingWith(kResetLine).isEmpty());
    QCOMPARE(log.lines().size(), 1);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*reset*")}, QDir::Files | QDir::Dirs).size(), 0);
    if (kind == QLatin1String("folder"))
        QCOMPARE(readFile(path + QStringLiteral("/inside")), QByteArray("kept"));
    if (kind == QLatin1String("notAFolder"))
        QCOMPARE(readFile(folder), QByteArray("kept"));
    if (kind == QLatin1String("permissions"))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestModelContext::foreignWalNeverReachesTheStoreFile()
{
    // An intact store with the "-wal" of another database beside it (copied in by
    // hand, restored from a backup of another machine ...). SQLite applies that
    // "-wal" when it reads, so the schema check fails and the store is reset; the
    // copy set aside must be the user's file as it was, not one the failed opening
    // rewrote with the other database's pages.
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    const QUuid id = QUuid::createUuid();
    {
        auto result = ModelContext::open(dir.path(), clock);
        QVERIFY(result.ok());
        result.context->insert(new Project(id, QStringLiteral("Mine"), {}, {}, {}, clock.now()));
        QVERIFY(result.context->save());
    }
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    const QByteArray original = readFile(path);
    {
        const QString other = dir.filePath(QStringLiteral("other.sqlite"));
        RawConnection raw(other);
        QVERIFY(raw.exec(QStringLiteral("PRAGMA journal_mode = WAL")));
        QVERIFY(raw.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
        QVERIFY(raw.exec(QStringLiteral("CREATE TABLE notes (body TEXT)")));
        for (int i = 0; i < 50; ++i)
            QVERIFY(raw.exec(QStringLiteral("INSERT INTO notes VALUES (?)"), {QString(500, QLatin1Char('x'))}));
        QVERIFY(QFile::copy(other + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
    }
    const QByteArray foreignWal = readFile(path + QStringLiteral("-wal"));

    auto result = ModelContext::open(dir.path(), clock);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::openedAfterReset);
    const QString aside = dir.filePath(QStringLiteral("VoskenRarar.reset-20260310-140509.sqlite"));
    QVERIFY(result.movedAside.contains(aside));
    QCOMPARE(readFile(aside), original);
    QCOMPARE(readFile(aside + QStringLiteral("-wal")), foreignWal);

    // The copy alone is the user's store, whole.
    const QString restored = dir.filePath(QStringLiteral("restored/VoskenRarar.sqlite"));
    QVERIFY(QDir().mkpath(QFileInfo(restored).path()));
    QVERIFY(QFile::copy(aside, restored));
    result.context.reset();
    auto back = ModelContext::open(QFileInfo(restored).path(), clock);
    QCOMPARE(back.outcome, ModelContext::OpenOutcome::opened);
    QVERIFY(back.context->find<Project>(id));
}

void TestModelContext::storeThatIsNoRegularFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to /dev/null") << "device";
    QTest::newRow("a link to a folder") << "folder";
    QTest::newRow("a link to nothing, outside the folder") << "dangling";
    QTest::newRow("a companion that is a link to /dev/null") << "companion";
}

void TestModelContext::storeThatIsNoRegularFileIsRefused()
{
    QFETCH(QString, kind);
    ManualClock clock;
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QFile::link(elsewhere.path(), path));
    } else if (kind == QLatin1String("dangling")) {
        QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("store.sqlite")), path));
    } else {
        {
            auto result = ModelContext::open(dir.path(), clock);
            QVERIFY(result.ok());
        }
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path + QStringLiteral("-journal")));
    }
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // SQLite put its journal beside the device the link pointed to (as root, in /dev).
    const QString deviceJournal = QStringLiteral("/dev/null-journal");
    const bool deviceJournalBefore = QFileInfo::exists(deviceJournal);

    LogCapture log;
    auto result = ModelContext::open(dir.path(), clock);
    if (!deviceJournalBefore && QFileInfo::exists(deviceJournal)) {
        QFile::remove(deviceJournal);
        QFAIL("a journal was made beside /dev/null");
    }
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::storeUnavailable);
    QCOMPARE(result.causeKey, QStringLiteral("store_cause_not_a_file"));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(log.lines().first().contains(QLatin1String("not a regular file")), qPrintable(log.lines().first()));
    // Nothing made outside the folder, nothing set aside inside it.
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    after.removeAll(QStringLiteral("VoskenRarar.sqlite.lock"));
    QStringList expected = before;
    expected.removeAll(QStringLiteral("VoskenRarar.sqlite.lock"));
    QCOMPARE(after, expected);
    {
        vr::test::TestEnvironment environment;
        QVERIFY(ModelContext::userMessage(result).contains(localized(QStringLiteral("store_cause_not_a_file"))));
    }
}

void TestModelContext::failedSaveIsReportedAndRetried()
{
    ManualClock clock;
    ModelContext::Options options;
    options.autosaveDelayMs = 1000;
    TemporaryStore store(clock, options);
    QSignalSpy problems(&store.context(), &ModelContext::saveProblemChanged);
    QSignalSpy saved(&store.context(), &ModelContext::didSave);
    const QUuid id = QUuid::createUuid();
    LogCapture log;
    {
        NoRoomToWrite full;
        store->insert(new Project(id, QStringLiteral("Made on a full disk"), {}, {}, {}, clock.now()));
        QVERIFY(!store->save());
        QVERIFY(store->hasChanges());
        QVERIFY(store->saveProblem().has_value());
        QVERIFY(!store->saveProblem()->damaged);
        QVERIFY(!store->saveProblem()->error.isEmpty());
        QVERIFY2(store->saveProblem()->causeKey == QLatin1String("store_cause_disk_error")
                     || store->saveProblem()->causeKey == QLatin1String("store_cause_disk_full"),
                 qPrintable(store->saveProblem()->causeKey));
        QCOMPARE(problems.size(), 1);
        // Said once, however often it is tried again.
        clock.advance(30000);
        QVERIFY(store->hasChanges());
        QCOMPARE(problems.size(), 1);
        QCOMPARE(log.linesStartingWith(QStringLiteral("Store: the changes could not be saved")).size(), 1);
    }
    // Room again: the next try writes it, without anyone saving by hand.
    clock.advance(5000);
    QVERIFY(!store->hasChanges());
    QVERIFY(!store->saveProblem().has_value());
    QCOMPARE(problems.size(), 2);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(log.linesStartingWith(QStringLiteral("Store: the pending changes were saved.")).size(), 1);
    store.reopen();
    QVERIFY(store->find<Project>(id));
}

void TestModelContext::fullDiskOnASmallTmpfs()
{
    if (::geteuid() != 0)
        QSKIP("mounting a tmpfs needs root");
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=1m"), QStringLiteral("tmpfs"), mountPoint})
        != 0)
        QSKIP("tmpfs cannot be mounted here");
    auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    ManualClock clock;
    const QUuid id = QUuid::createUuid();
    {
        auto result = ModelContext::open(mountPoint, clock);
        QVERIFY(result.ok());
        ModelContext &context = *result.context;
        // Fill the disk.
        const QString filler = QDir(mountPoint).filePath(QStringLiteral("filler"));
        {
            QFile f(filler);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            while (f.write(block) == block.size() && f.flush()) {
            }
        }
        context.insert(new Project(id, QString(20000, QLatin1Char('n')), {}, {}, {}, clock.now()));
        QVERIFY(!context.save());
        QVERIFY(context.saveProblem().has_value());
        QCOMPARE(context.saveProblem()->causeKey, QStringLiteral("store_cause_disk_full"));
        {
            vr::test::TestEnvironment environment;
            QVERIFY(localized(context.saveProblem()->causeKey) != context.saveProblem()->causeKey);
        }
        QVERIFY(QFile::remove(filler));
        clock.advance(10000);
        QVERIFY(!context.hasChanges());
        QVERIFY(!context.saveProblem().has_value());
    }
    auto again = ModelContext::open(mountPoint, clock);
    QVERIFY(again.ok());
    QVERIFY(again.context->find<Project>(id));
}

void TestModelContext::damageFoundAfterOpeningIsNotWrittenOver()
{
    // The opening check reads the planner's records; usage records are read later,
    // by time range. A damaged page met then is said and the file left alone.
    ManualClock clock;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    {
        auto result = ModelContext::open(dir.path(), clock);
        QVERIFY(result.ok());
        for (int i = 0; i < 300; ++i) {
            result.context->insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("app.%1").arg(i),
                                                   QString(200, QLatin1Char('a')), clock.now().addSecs(i),
                                                   clock.now().addSecs(i + 5), 5, QStringLiteral("category_other")});
        }
        QVERIFY(result.context->save());
    }
    {
        RawConnection raw(path);
        const int root = raw.scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'app_usage_session'")).toInt();
        const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        QVERIFY(root > 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, char(0x5a)));
    }
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));

    LogCapture log;
    auto result = ModelContext::open(dir.path(), clock);
    QCOMPARE(result.outcome, ModelContext::OpenOutcome::opened);
    ModelContext &context = *result.context;
    QSignalSpy problems(&context, &ModelContext::saveProblemChanged);
    const QByteArray damaged = readFile(path);
    context.appUsageSessions(std::nullopt, std::nullopt);
    QCOMPARE(problems.size(), 1);
    QVERIFY(context.saveProblem().has_value());
    QVERIFY(context.saveProblem()->damaged);
    QCOMPARE(context.saveProblem()->causeKey, QStringLiteral("store_cause_damaged"));
    QCOMPARE(log.linesStartingWith(QStringLiteral("Store: ")).size(), 1);
    QVERIFY(log.lines().last().contains(QLatin1String("damaged")));

    // Edits live on in memory; nothing reaches the damaged file.
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Later"), {}, {}, {}, clock.now());
    context.insert(project);
    QVERIFY(!context.save());
    clock.advance(60000);
    QVERIFY(context.hasChanges());
    QCOMPARE(problems.size(), 1);
    QCOMPARE(readFile(path), damaged);
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")) || readFile(path + QStringLiteral("-wal")).size() <= 32);
}

void TestModelContext::roundTripKeepsEveryValue()
{
    ManualClock clock;
    TemporaryStore store(clock);
    const QUuid projectId = QUuid::createUuid(), phaseA = QUuid::createUuid(), phaseB = QUuid::createUuid();
    const QUuid taskId = QUuid::createUuid(), subId = QUuid::createUuid();
    const QUuid noScoreId = QUuid::createUuid(), scoredId = QUuid::createUuid(), resourceId = QUuid::createUuid();
    const QDateTime created = at(2026, 3, 10, 9, 15, 30, 123);
    const QDateTime due = at(2026, 3, 12, 23, 59, 59, 999);
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();

    {
        auto *project = new Project(projectId, QStringLiteral("P"), QStringLiteral("desc"), QStringLiteral("#7c3aed"),
                                    QStringLiteral("🚀"), created);
        store->insert(project);
        new ProjectPhase(phaseA, QStringLiteral("A"), 1, project, created);
        new ProjectPhase(phaseB, QStringLiteral("B"), 1, project, created.addMSecs(1));
        auto *task = new TaskItem(taskId, QStringLiteral("T"), QString(), TaskStatus::inProgress, TaskPriority::high,
                                  due, std::nullopt, created, project, store->find<ProjectPhase>(phaseB));
        task->setPriorityValue(big);
        auto *sub = new TaskItem(subId, QStringLiteral("S"), QStringLiteral("d"), TaskStatus::todo, TaskPriority::low,
                                 std::nullopt, due, created, project, nullptr);
        sub->setParentTask(task);
        sub->setStatusValue(QStringLiteral("done")); // not one of the raw texts: kept as is
        new Session(noScoreId, created, big, true, task, std::nullopt, 0, 1, 2, 3, 4);
        store->insert(new Session(scoredId, created, 25, false, nullptr, 7.25, small, big, 0, -1, 60));
        auto *resource = new TaskResource(resourceId, QStringLiteral("n.png"), QStringLiteral("png"), std::nullopt, created);
        resource->setFileURLData(QByteArray("/tmp/\xc3\xa9t\xc3\xa9.png"));
        resource->setTask(sub);
        QVERIFY(store->save());
    }
    store.reopen();
    ModelContext &c = store.context();

    Project *project = c.find<Project>(projectId);
    QVERIFY(project);
    QCOMPARE(project->emoji(), QStringLiteral("🚀"));
    QCOMPARE(project->createdAt(), created);
    QCOMPARE(project->createdAt().time().msec(), 123);
    // Phases come back in the order they were stored; the stable sort keeps it.
    QCOMPARE(project->phases().size(), 2);
    QCOMPARE(project->sortedPhases().first()->id(), phaseA);

    TaskItem *task = c.find<TaskItem>(taskId);
    QVERIFY(task);
    QCOMPARE(task->project(), project);
    QCOMPARE(task->phase()->id(), phaseB);
    QCOMPARE(task->statusValue(), QStringLiteral("In Progress"));
    QCOMPARE(task->priorityValue(), big);
    QCOMPARE(task->dueDate(), std::optional<QDateTime>(due));
    QCOMPARE(task->plannedDate(), std::optional<QDateTime>());
    QCOMPARE(task->taskDescription(), QString());
    QCOMPARE(task->subtasks().size(), 1);

    TaskItem *sub = c.find<TaskItem>(subId);
    QCOMPARE(sub->parentTask(), task);
    QCOMPARE(sub->project(), project);
    QCOMPARE(sub->statusValue(), QStringLiteral("done"));
    QCOMPARE(sub->status(), TaskStatus::todo);
    QCOMPARE(project->tasks().size(), 2);
    QCOMPARE(project->topLevelTasksCount(), 1);

    Session *noScore = c.find<Session>(noScoreId);
    QVERIFY(noScore);
    QVERIFY(!noScore->score().has_value());
    QCOMPARE(noScore->durationMinutes(), big);
    QCOMPARE(noScore->task(), task);
    QCOMPARE(noScore->blockedSiteAttemptsCount(), 2);
    QCOMPARE(noScore->distractedTimeSeconds(), 4);
    Session *scored = c.find<Session>(scoredId);
    QCOMPARE(scored->score(), std::optional<double>(7.25));
    QCOMPARE(scored->interruptionCount(), small);
    QCOMPARE(scored->blockedAttemptsCount(), big);
    QCOMPARE(scored->legitimateTimeSeconds(), -1);
    QCOMPARE(scored->completed(), false);
    QCOMPARE(scored->task(), nullptr);
    QCOMPARE(task->sessions(), QList<Session *>{noScore});

    TaskResource *resource = c.find<TaskResource>(resourceId);
    QCOMPARE(resource->task(), sub);
    QCOMPARE(resource->fileURLData(), std::optional<QByteArray>(QByteArray("/tmp/\xc3\xa9t\xc3\xa9.png")));
    QCOMPARE(sub->resources(), QList<TaskResource *>{resource});

    // Nothing is pending right after a load.
    QVERIFY(!c.hasChanges());
}

void TestModelContext::idsWrittenByAnotherToolAreSavedInOneForm_data()
{
    QTest::addColumn<QString>("form"); // SQL of the stored form of an id column %1
    QTest::newRow("upper case") << "upper(%1)";
    QTest::newRow("braces") << "'{' || %1 || '}'";
    QTest::newRow("braces, upper case") << "'{' || upper(%1) || '}'";
}

void TestModelContext::idsWrittenByAnotherToolAreSavedInOneForm()
{
    QFETCH(QString, form);
    ManualClock clock;
    TemporaryStore store(clock);
    const QUuid projectId = QUuid::createUuid(), phaseId = QUuid::createUuid(), taskId = QUuid::createUuid();
    const QUuid sessionId = QUuid::createUuid();
    {
        auto *project = new Project(projectId, QStringLiteral("P"), {}, {}, {}, clock.now());
        store->insert(project);
        auto *phase = new ProjectPhase(phaseId, QStringLiteral("A"), 0, project, clock.now());
        auto *task = new TaskItem(taskId, QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                                  std::nullopt, clock.now(), project, phase);
        new Session(sessionId, clock.now(), 25, true, task, 8.0, 0, 0, 0, 0, 0);
        QVERIFY(store->save());
    }
    store.close();
    {
        RawConnection raw(store.storePath());
        const QList<QPair<const char *, QStringList>> columns = {
            {"project", {"id"}},
            {"project_phase", {"id", "project_id"}},
            {"task_item", {"id", "project_id", "phase_id"}},
            {"session", {"id", "task_id"}},
        };
        for (const auto &[table, names] : columns) {
            QStringList sets;
            for (const QString &name : names)
                sets << name + QStringLiteral(" = ") + form.arg(name);
            QVERIFY(raw.exec(QStringLiteral("UPDATE %1 SET %2").arg(QLatin1String(table), sets.join(", "))));
        }
    }
    store.reopen();
    QVERIFY(!store->saveProblem());
    QCOMPARE(store->find<TaskItem>(taskId)->project(), store->find<Project>(projectId));
    QCOMPARE(store->find<Session>(sessionId)->task(), store->find<TaskItem>(taskId));

    // An edit, a new record linked to the old ones and a deletion are all saved.
    store->find<TaskItem>(taskId)->setTitle(QStringLiteral("T2"));
    new TaskItem(QUuid::createUuid(), QStringLiteral("U"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                 std::nullopt, clock.now(), store->find<Project>(projectId), nullptr);
    store->deleteRecord(store->find<ProjectPhase>(phaseId));
    QVERIFY2(store->save(), qPrintable(store->lastSaveError()));
    store.close();
    {
        RawConnection raw(store.storePath());
        QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM project")).toInt(), 1);
        QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM project_phase")).toInt(), 0);
        QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM task_item")).toInt(), 2);
        QCOMPARE(raw.scalar(QStringLiteral("SELECT title FROM task_item WHERE id = ?"),
                            {taskId.toString(QUuid::WithoutBraces)}).toString(),
                 QStringLiteral("T2"));
        QCOMPARE(raw.scalar(QStringLiteral("SELECT task_id FROM session")).toString(),
                 taskId.toString(QUuid::WithoutBraces));
    }
    store.reopen();
    QCOMPARE(store->tasks().size(), 2);
    QCOMPARE(store->find<TaskItem>(taskId)->title(), QStringLiteral("T2"));
}

void TestModelContext::rowsWithoutTheirOwnIdAreKeptAside_data()
{
    // Statements separated by ";", run on the closed store; %1: the id of its project,
    // %2: of its task, lower case.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("projects");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<int>("sessions");
    QTest::newRow("a task whose id is no UUID, with a subtask and a session")
        << "INSERT INTO task_item (id, title, task_description, status_value, priority_value, project_id) VALUES "
           "('tache-42', 'Tâche', '', 'To Do', 1, '%1');"
           "INSERT INTO task_item (id, title, task_description, status_value, priority_value, parent_task_id) VALUES "
           "('0b7f2c56-59c7-4a36-9f43-0c2d1b3a4e5f', 'Sous-tâche', '', 'To Do', 1, 'tache-42');"
           "INSERT INTO session (id, duration_minutes, completed, interruption_count, blocked_attempts_count, "
           "legitimate_time_seconds, distracted_time_seconds, task_id) VALUES "
           "('7d1e3f4a-2b6c-4d8e-9f0a-1b2c3d4e5f60', 25, 1, 0, 0, 0, 0, 'tache-42')"
        << 1 << 2 << 2;
    QTest::newRow("two projects whose ids are no UUID")
        << "INSERT INTO project (id, name, project_description, color_hex, emoji) VALUES "
           "('project-one', 'One', '', '', ''), ('project-two', 'Two', '', '', '')"
        << 1 << 1 << 1;
    QTest::newRow("one project whose id is empty, with a task")
        << "INSERT INTO project (id, name, project_description, color_hex, emoji) VALUES ('', 'One', '', '', '');"
           "INSERT INTO task_item (id, title, task_description, status_value, priority_value, project_id) VALUES "
           "('3c9a1d2e-4f5b-4c6d-8e7f-9a0b1c2d3e4f', 'Orpheline', '', 'To Do', 1, '')"
        << 1 << 2 << 1;
    QTest::newRow("the same project again, in upper case")
        << "INSERT INTO project (id, name, project_description, color_hex, emoji) VALUES (upper('%1'), 'Again', '', "
           "'', '')"
        << 1 << 1 << 1;
    QTest::newRow("the same task again, in braces, with a task of its own")
        << "INSERT INTO task_item (id, title, task_description, status_value, priority_value) VALUES "
           "('{' || '%2' || '}', 'Again', '', 'To Do', 1);"
           "INSERT INTO task_item (id, title, task_description, status_value, priority_value, parent_task_id) VALUES "
           "('5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9', 'Sub', '', 'To Do', 1, '{' || upper('%2') || '}')"
        << 1 << 2 << 1;
    QTest::newRow("a session whose id is no UUID")
        << "INSERT INTO session (id, duration_minutes, completed, interruption_count, blocked_attempts_count, "
           "legitimate_time_seconds, distracted_time_seconds) VALUES ('s', 25, 1, 0, 0, 0, 0)"
        << 1 << 1 << 1;
}

void TestModelContext::rowsWithoutTheirOwnIdAreKeptAside()
{
    // Rows whose id is no UUID, or the id of an earlier row in another form, cannot be
    // told apart: they are left out, never merged. The file as found is kept whole
    // beside the store and named in the log; the rest is read and saved as usual,
    // so the next start finds a store of this program's own.
    QFETCH(QString, sql);
    QFETCH(int, projects);
    QFETCH(int, tasks);
    QFETCH(int, sessions);
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    TemporaryStore store(clock);
    const QUuid projectId = QUuid::createUuid(), taskId = QUuid::createUuid();
    {
        auto *project = new Project(projectId, QStringLiteral("P"), {}, {}, {}, clock.now());
        store->insert(project);
        auto *task = new TaskItem(taskId, QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                                  std::nullopt, clock.now(), project);
        new Session(QUuid::createUuid(), clock.now(), 25, true, task, 8.0, 0, 0, 0, 0, 0);
        QVERIFY(store->save());
    }
    store.close();
    int rowsInAll = 0;
    {
        RawConnection raw(store.storePath());
        const QString statements = QString(sql)
                                       .replace(QLatin1String("%1"), projectId.toString(QUuid::WithoutBraces))
                                       .replace(QLatin1String("%2"), taskId.toString(QUuid::WithoutBraces));
        for (const QString &statement : statements.split(QLatin1Char(';')))
            QVERIFY(raw.exec(statement));
        for (const char *table : {"project", "project_phase", "task_item", "task_resource", "session"})
            rowsInAll += raw.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    }
    const QByteArray before = readFile(store.storePath());

    LogCapture log;
    store.reopen();
    QCOMPARE(store->projects().size(), projects);
    QCOMPARE(store->tasks().size(), tasks);
    QCOMPARE(store->sessions().size(), sessions);
    QCOMPARE(store->find<Project>(projectId)->name(), QStringLiteral("P"));
    QCOMPARE(store->find<TaskItem>(taskId)->title(), QStringLiteral("T"));
    QCOMPARE(store->find<TaskItem>(taskId)->project(), store->find<Project>(projectId));
    QVERIFY(!store->saveProblem().has_value());
    const QString kept = QDir(store.folder()).filePath(QStringLiteral("VoskenRarar.original-20260310-140509.sqlite"));
    QCOMPARE(store->keptAsFound(), kept);
    QCOMPARE(readFile(kept), before);
    const QString said = log.linesStartingWith(QStringLiteral("Store: ")).join('\n');
    QVERIFY2(said.contains(kept) && said.contains(QLatin1String("not a UUID")), qPrintable(said));

    // Later edits are saved, and the next start is an ordinary one.
    store->find<Project>(projectId)->setName(QStringLiteral("P2"));
    store->insert(new TaskItem(QUuid::createUuid(), QStringLiteral("New"), {}, TaskStatus::todo, TaskPriority::low,
                               std::nullopt, std::nullopt, clock.now(), store->find<Project>(projectId)));
    QVERIFY2(store->save(), qPrintable(store->lastSaveError()));
    log.clear();
    store.reopen();
    QVERIFY(store->keptAsFound().isEmpty());
    QVERIFY(!store->saveProblem().has_value());
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(store->find<Project>(projectId)->name(), QStringLiteral("P2"));
    QCOMPARE(store->projects().size(), projects);
    QCOMPARE(store->tasks().size(), tasks + 1);
    QCOMPARE(store->sessions().size(), sessions);
    QCOMPARE(store->find<Project>(projectId)->tasks().size(), 2);
    QCOMPARE(QDir(store.folder()).entryList({QStringLiteral("VoskenRarar.original-*")}).size(), 1);
    // The copy holds every row as it was.
    RawConnection copy(kept);
    int keptRows = 0;
    for (const char *table : {"project", "project_phase", "task_item", "task_resource", "session"})
        keptRows += copy.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt();
    QCOMPARE(keptRows, rowsInAll);
}

void TestModelContext::tablesOfAnotherLayoutAreMadeThisProgramsOwn_data()
{
    // A table with this program's columns but not its constraints, as another tool
    // writes it (%1: the project's id, %2: the task's, lower case), and what is done
    // next: each edit fails, or its result is wrong, on a table left as it was.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("tasks");
    const QString taskColumns = QStringLiteral("id, title, task_description, status_value, priority_value, due_date, "
                                               "created_at, planned_date, project_id, phase_id, parent_task_id");
    QTest::newRow("tasks without a primary key, a NULL id and an id twice")
        << "CREATE TABLE other (" + taskColumns + ");"
           "INSERT INTO other SELECT * FROM task_item;"
           "INSERT INTO other (id, title, task_description, status_value, priority_value) VALUES "
           "(NULL, 'No id', '', 'To Do', 1), ('%2', 'Twice', '', 'To Do', 1),"
           "('6a7b8c9d-0e1f-4a2b-8c3d-4e5f6a7b8c9d', NULL, NULL, 'To Do', NULL);"
           "DROP TABLE task_item;"
           "ALTER TABLE other RENAME TO task_item"
        << "title" << 2;
    QTest::newRow("sessions without their foreign key")
        << "CREATE TABLE other (id TEXT PRIMARY KEY NOT NULL, start_time INTEGER, duration_minutes INTEGER NOT NULL, "
           "completed INTEGER NOT NULL, task_id TEXT, score REAL, interruption_count INTEGER NOT NULL, "
           "blocked_attempts_count INTEGER NOT NULL, blocked_site_attempts_count INTEGER NOT NULL DEFAULT 0, "
           "legitimate_time_seconds INTEGER NOT NULL, distracted_time_seconds INTEGER NOT NULL);"
           "INSERT INTO other SELECT * FROM session;"
           "DROP TABLE session;"
           "ALTER TABLE other RENAME TO session"
        << "delete" << 0;
    QTest::newRow("tasks whose foreign keys are checked at once")
        << "CREATE TABLE other (id TEXT PRIMARY KEY NOT NULL, title TEXT NOT NULL, task_description TEXT NOT NULL, "
           "status_value TEXT NOT NULL, priority_value INTEGER NOT NULL, due_date INTEGER, created_at INTEGER, "
           "planned_date INTEGER, project_id TEXT REFERENCES project(id) ON DELETE CASCADE, "
           "phase_id TEXT REFERENCES project_phase(id) ON DELETE SET NULL, "
           "parent_task_id TEXT REFERENCES task_item(id) ON DELETE CASCADE);"
           "INSERT INTO other SELECT * FROM task_item;"
           "DROP TABLE task_item;"
           "ALTER TABLE other RENAME TO task_item"
        << "move" << 1;
    QTest::newRow("tasks without a primary key, read by a view of another tool's")
        << "CREATE TABLE other (" + taskColumns + ");"
           "INSERT INTO other SELECT * FROM task_item;"
           "DROP TABLE task_item;"
           "ALTER TABLE other RENAME TO task_item;"
           "CREATE VIEW titles AS SELECT title FROM task_item"
        << "title" << 1;
}

void TestModelContext::tablesOfAnotherLayoutAreMadeThisProgramsOwn()
{
    // Its rows are read as they are; the file as found is kept whole beside the store,
    // and the table is made again with this program's constraints, so saves work and
    // deletions cascade in the file as in memory.
    QFETCH(QString, sql);
    QFETCH(QString, edit);
    QFETCH(int, tasks);
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    TemporaryStore store(clock);
    const QUuid projectId = QUuid::createUuid(), taskId = QUuid::createUuid(), sessionId = QUuid::createUuid();
    {
        auto *project = new Project(projectId, QStringLiteral("P"), {}, {}, {}, clock.now());
        store->insert(project);
        auto *task = new TaskItem(taskId, QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                                  std::nullopt, clock.now(), project);
        new Session(sessionId, clock.now(), 25, true, task, 8.0, 0, 0, 0, 0, 0);
        QVERIFY(store->save());
    }
    store.close();
    {
        RawConnection raw(store.storePath());
        const QString statements = QString(sql)
                                       .replace(QLatin1String("%1"), projectId.toString(QUuid::WithoutBraces))
                                       .replace(QLatin1String("%2"), taskId.toString(QUuid::WithoutBraces));
        for (const QString &statement : statements.split(QLatin1Char(';')))
            QVERIFY(raw.exec(statement));
    }
    const QByteArray before = readFile(store.storePath());

    LogCapture log;
    store.reopen();
    QVERIFY(store.context().storePath().endsWith(QLatin1String("VoskenRarar.sqlite")));
    QCOMPARE(store->find<TaskItem>(taskId)->title(), QStringLiteral("T"));
    QCOMPARE(store->find<Session>(sessionId)->task(), store->find<TaskItem>(taskId));
    QVERIFY(!store->saveProblem().has_value());
    const QString kept = QDir(store.folder()).filePath(QStringLiteral("VoskenRarar.original-20260310-140509.sqlite"));
    QCOMPARE(store->keptAsFound(), kept);
    QCOMPARE(readFile(kept), before);
    QVERIFY2(log.lines().join('\n').contains(kept), qPrintable(log.lines().join('\n')));

    if (edit == QLatin1String("title")) {
        store->find<TaskItem>(taskId)->setTitle(QStringLiteral("T2"));
    } else if (edit == QLatin1String("delete")) {
        store->deleteRecord(store->find<TaskItem>(taskId));
    } else {
        // A new project, written after the task that moves into it.
        auto *other = new Project(QUuid::createUuid(), QStringLiteral("Q"), {}, {}, {}, clock.now());
        store->insert(other);
        store->find<TaskItem>(taskId)->setProject(other);
    }
    QVERIFY2(store->save(), qPrintable(store->lastSaveError()));
    store.reopen();
    QVERIFY(store->keptAsFound().isEmpty());
    QCOMPARE(store->tasks().size(), tasks);
    if (edit == QLatin1String("title"))
        QCOMPARE(store->find<TaskItem>(taskId)->title(), QStringLiteral("T2"));
    if (edit == QLatin1String("delete"))
        QCOMPARE(store->sessions().size(), 0);
    if (edit == QLatin1String("move"))
        QCOMPARE(store->find<TaskItem>(taskId)->project()->name(), QStringLiteral("Q"));
    store.close();
    RawConnection raw(store.storePath());
    QCOMPARE(raw.scalar(QStringLiteral("SELECT pk FROM pragma_table_info('task_item') WHERE name = 'id'")).toInt(), 1);
    QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('session')")).toInt(), 1);
    QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = "
                                       "'task_item_parent'")).toInt(),
             1);
}

void TestModelContext::nothingIsWrittenOverWhatCouldNotBeKept_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a task whose id is no UUID")
        << "INSERT INTO task_item (id, title, task_description, status_value, priority_value) VALUES "
           "('tache-42', 'Tâche', '', 'To Do', 1)"
        << true;
    QTest::newRow("tasks without a primary key")
        << "CREATE TABLE other (id TEXT, title TEXT, task_description TEXT, status_value TEXT, priority_value INTEGER, "
           "due_date INTEGER, created_at INTEGER, planned_date INTEGER, project_id TEXT, phase_id TEXT, "
           "parent_task_id TEXT);"
           "DROP TABLE task_item;"
           "ALTER TABLE other RENAME TO task_item"
        << false;
}

void TestModelContext::nothingIsWrittenOverWhatCouldNotBeKept()
{
    // With no room to keep the file as found, nothing of it is changed: rows left out
    // make the file count as damaged (the edits stay in memory), a table of another
    // layout makes the opening stop with why.
    QFETCH(QString, sql);
    QFETCH(bool, opens);
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    TemporaryStore store(clock);
    const QUuid projectId = QUuid::createUuid();
    // A store of some 400 KB: it cannot be copied where only 128 KB fit in a file,
    // the store's own small companions can.
    store->insert(new Project(projectId, QStringLiteral("P"), QString(400 * 1024, QLatin1Char('d')), {}, {},
                              clock.now()));
    QVERIFY(store->save());
    store.close();
    {
        RawConnection raw(store.storePath());
        for (const QString &statement : sql.split(QLatin1Char(';')))
            QVERIFY(raw.exec(statement));
    }
    const QByteArray before = readFile(store.storePath());
    {
        NoRoomToWrite full(128 * 1024);
        auto result = ModelContext::open(store.folder(), clock);
        QCOMPARE(result.ok(), opens);
        if (opens) {
            QVERIFY(result.context->keptAsFound().isEmpty());
            QVERIFY(result.context->saveProblem().has_value());
            QVERIFY(result.context->saveProblem()->damaged);
            result.context->find<Project>(projectId)->setName(QStringLiteral("P2"));
            QVERIFY(!result.context->save());
        } else {
            QCOMPARE(result.outcome, ModelContext::OpenOutcome::storeUnavailable);
            QCOMPARE(result.causeKey, QStringLiteral("store_cause_cannot_set_aside"));
        }
    }
    QCOMPARE(readFile(store.storePath()), before);
    QVERIFY(QDir(store.folder()).entryList({QStringLiteral("VoskenRarar.original-*")}).isEmpty());
}

void TestModelContext::savesWriteOnlyWhatChanged_data()
{
    // What is changed after the opening, and how many pages the save may add to the
    // "-wal" at most: the task with a 1 MB title takes some 260 pages of its own.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("mostPages");
    QTest::newRow("nothing") << "nothing" << 0;
    QTest::newRow("the long task's planned time, within its day (the session queue's)") << "planned time" << 4;
    QTest::newRow("the long task's priority, within its storage size") << "priority" << 4;
    QTest::newRow("another task's title") << "other title" << 8;
    QTest::newRow("a session of the long task, its score") << "session score" << 8;
    // Its row grows: written again, once, and nothing else.
    QTest::newRow("the long task's description") << "description" << 270;
    // The pages it leaves are listed as free, not each written over.
    QTest::newRow("the long task deleted") << "deleted" << 16;
}

void TestModelContext::savesWriteOnlyWhatChanged()
{
    // A start with no edit writes nothing; an edit writes the fields it changed, so a
    // long title is not written again for a change of its task's planned day (on a
    // nearly full disk that would be the difference between a save and none).
    QFETCH(QString, edit);
    QFETCH(int, mostPages);
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    TemporaryStore store(clock);
    const QUuid longId = QUuid::createUuid(), otherId = QUuid::createUuid(), sessionId = QUuid::createUuid();
    {
        auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now());
        store->insert(project);
        auto *task = new TaskItem(longId, QString(1024 * 1024, QLatin1Char('t')), QStringLiteral("d"),
                                  TaskStatus::todo, TaskPriority::medium, std::nullopt, at(2026, 3, 10, 9, 30),
                                  clock.now(), project);
        task->setPriorityValue(300);
        new TaskItem(otherId, QStringLiteral("short"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                     std::nullopt, clock.now(), project);
        new Session(sessionId, clock.now(), 25, true, task, 7.5, 0, 0, 0, 0, 0);
        QVERIFY(store->save());
    }
    store.close(); // the "-wal" goes into the file and away
    const QString wal = store.storePath() + QStringLiteral("-wal");
    QVERIFY(!QFile::exists(wal));
    const QByteArray before = readFile(store.storePath());
    int pageSize = 0;
    {
        RawConnection raw(store.storePath());
        pageSize = raw.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    }
    QVERIFY(!QFile::exists(wal));

    store.reopen();
    ModelContext &c = store.context();
    c.loadSessions();
    QVERIFY(!c.hasChanges());
    TaskItem *task = c.find<TaskItem>(longId);
    QVERIFY(task);
    if (edit == QLatin1String("planned time"))
        task->setPlannedDate(at(2026, 3, 10));
    else if (edit == QLatin1String("priority"))
        task->setPriorityValue(299);
    else if (edit == QLatin1String("other title"))
        c.find<TaskItem>(otherId)->setTitle(QStringLiteral("shorter"));
    else if (edit == QLatin1String("session score"))
        c.find<Session>(sessionId)->setScore(8.25);
    else if (edit == QLatin1String("description"))
        task->setTaskDescription(QStringLiteral("a longer description"));
    else if (edit == QLatin1String("deleted"))
        c.deleteRecord(task);
    QCOMPARE(c.hasChanges(), edit != QLatin1String("nothing"));
    QVERIFY(c.save());
    const qint64 walBytes = QFileInfo(wal).size();
    const qint64 pages = walBytes > 32 ? (walBytes - 32) / (pageSize + 24) : 0;
    qInfo("%lld pages written to the -wal", pages);
    QVERIFY2(pages <= mostPages, qPrintable(QString::number(pages)));

    // What was written is what changed; the rest reads back as it was.
    store.close();
    if (edit == QLatin1String("nothing"))
        QCOMPARE(readFile(store.storePath()), before);
    store.reopen();
    task = store->find<TaskItem>(longId);
    if (edit == QLatin1String("deleted")) {
        QVERIFY(!task);
        QVERIFY(!store->find<Session>(sessionId));
        QCOMPARE(store->find<TaskItem>(otherId)->title(), QStringLiteral("short"));
        return;
    }
    QCOMPARE(task->title().size(), 1024 * 1024);
    QCOMPARE(task->plannedDate(), std::optional(edit == QLatin1String("planned time") ? at(2026, 3, 10)
                                                                                      : at(2026, 3, 10, 9, 30)));
    QCOMPARE(task->priorityValue(), edit == QLatin1String("priority") ? 299 : 300);
    QCOMPARE(task->taskDescription(),
             edit == QLatin1String("description") ? QStringLiteral("a longer description") : QStringLiteral("d"));
    QCOMPARE(store->find<TaskItem>(otherId)->title(),
             edit == QLatin1String("other title") ? QStringLiteral("shorter") : QStringLiteral("short"));
    QCOMPARE(store->find<Session>(sessionId)->score(), std::optional(edit == QLatin1String("session score") ? 8.25 : 7.5));
    QCOMPARE(store->find<Session>(sessionId)->task(), task);
}

void TestModelContext::arbitraryTextRoundTrips()
{
    ManualClock clock;
    TemporaryStore store(clock);
    const QStringList texts = {
        QStringLiteral("it's \"quoted\"; DROP TABLE task_item; --"),
        QStringLiteral("emoji 👩🏽‍💻🚀 and accents éàü, CJK 漢字, RTL עברית"),
        QString(100000, QLatin1Char('x')) + QStringLiteral("end"),
        QStringLiteral("line\nbreak\ttab %1 %@ %d ? :name"),
        QString::fromUtf16(u"nul\0inside", 10),
        QString(),
    };
    QList<QUuid> ids;
    for (const QString &text : texts) {
        auto *project = new Project(QUuid::createUuid(), text, text, text, text, clock.now());
        ids.append(project->id());
        store->insert(project);
        auto *task = new TaskItem(QUuid::createUuid(), text, text, TaskStatus::todo, TaskPriority::low, std::nullopt,
                                  std::nullopt, clock.now(), project);
        task->setStatusValue(text);
        store->insert(task);
    }
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(store->projects().size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        Project *project = store->find<Project>(ids.at(i));
        QVERIFY(project);
        const QString expected = texts.at(i).isNull() ? QString(QLatin1String("")) : texts.at(i);
        QCOMPARE(project->name(), expected);
        QCOMPARE(project->projectDescription(), expected);
        QCOMPARE(project->emoji(), expected);
        QCOMPARE(project->tasks().first()->title(), expected);
        QCOMPARE(project->tasks().first()->statusValue(), expected);
    }
}

void TestModelContext::cascadeFixture()
{
    ManualClock clock;
    TemporaryStore store(clock);
    ModelContext &c = store.context();
    const QDateTime now = clock.now();
    auto task = [&](const QString &title, Project *project, ProjectPhase *phase = nullptr, TaskItem *parent = nullptr) {
        auto *t = new TaskItem(QUuid::createUuid(), title, {}, TaskStatus::todo, TaskPriority::medium, std::nullopt,
                               std::nullopt, now, project, phase);
        c.insert(t);
        if (parent)
            t->setParentTask(parent);
        return t;
    };
    auto session = [&](TaskItem *t) {
        auto *s = new Session(QUuid::createUuid(), now, 25, true, t, 8.0, 0, 0, 0, 1500, 0);
        c.insert(s);
        return s;
    };
    auto resource = [&](TaskItem *t) {
        auto *r = new TaskResource(QUuid::createUuid(), QStringLiteral("f.txt"), QStringLiteral("txt"), std::nullopt, now);
        r->setTask(t);
        c.insert(r);
        return r;
    };

    auto *doomed = new Project(QUuid::createUuid(), QStringLiteral("Doomed"), {}, {}, {}, now);
    auto *kept = new Project(QUuid::createUuid(), QStringLiteral("Kept"), {}, {}, {}, now);
    c.insert(doomed);
    c.insert(kept);
    auto *design = new ProjectPhase(QUuid::createUuid(), QStringLiteral("Design"), 0, doomed, now);
    auto *build = new ProjectPhase(QUuid::createUuid(), QStringLiteral("Build"), 1, doomed, now);
    TaskItem *top = task(QStringLiteral("top"), doomed, design);
    TaskItem *child = task(QStringLiteral("child"), doomed, design, top);
    TaskItem *grandchild = task(QStringLiteral("grandchild"), doomed, nullptr, child);
    TaskItem *greatGrandchild = task(QStringLiteral("great-grandchild"), doomed, build, grandchild);
    TaskItem *other = task(QStringLiteral("other"), doomed, build);
    TaskItem *keptTask = task(QStringLiteral("kept task"), kept);
    Session *topSession = session(top);
    Session *deepSession = session(greatGrandchild);
    Session *keptSession = session(keptTask);
    Session *looseSession = session(nullptr);
    TaskResource *deepResource = resource(grandchild);
    TaskResource *keptResource = resource(keptTask);
    for (int i = 0; i < 3; ++i)
        c.insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("code"), QStringLiteral("Code"),
                                 now.addSecs(i * 60), now.addSecs(i * 60 + 30), 30, QStringLiteral("category_development")});
    QVERIFY(c.save());

    // Records are reached by id across a reopen (a reopen makes new records).
    const QUuid designId = design->id(), doomedId = doomed->id();
    const QSet<QUuid> goneIds = {doomed->id(), build->id(), top->id(), child->id(), grandchild->id(),
                                 greatGrandchild->id(), other->id(), topSession->id(), deepSession->id(),
                                 deepResource->id()};
    const QSet<QUuid> keptIds = {kept->id(), keptTask->id(), keptSession->id(), looseSession->id(), keptResource->id()};
    const QUuid topId = top->id(), childId = child->id(), keptTaskId = keptTask->id(), looseId = looseSession->id();

    // Deleting a phase keeps its tasks, with no phase, in memory and in the file.

    c.deleteRecord(design);
    QCOMPARE(top->phase(), nullptr);
    QCOMPARE(child->phase(), nullptr);
    QCOMPARE(top->project(), doomed);
    QCOMPARE(doomed->phases(), QList<ProjectPhase *>{build});
    QCOMPARE(doomed->tasks().size(), 5);
    QVERIFY(c.save());
    store.reopen();
    QVERIFY(!store->find<ProjectPhase>(designId));
    QCOMPARE(store->tasks().size(), 6);
    QCOMPARE(store->find<TaskItem>(topId)->phase(), nullptr);
    QCOMPARE(store->find<TaskItem>(childId)->phase(), nullptr);
    QCOMPARE(store->find<TaskItem>(childId)->parentTask(), store->find<TaskItem>(topId));
    flushDeletions();

    // Deleting the project takes its phases, its tasks, their subtasks at every
    // depth, their session records and attached files; the rest stays.
    doomed = store->find<Project>(doomedId);
    QSignalSpy announced(&store.context(), &ModelContext::objectsAboutToBeDeleted);
    store->deleteRecord(doomed);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(idsOf(announced.first().first().value<QList<QUuid>>()), goneIds);
    for (const QUuid &id : goneIds) {
        QVERIFY(!store->find(ModelKind::project, id) && !store->find(ModelKind::projectPhase, id)
                && !store->find(ModelKind::taskItem, id) && !store->find(ModelKind::session, id)
                && !store->find(ModelKind::taskResource, id));
    }
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(store->projects().size(), 1);
    QCOMPARE(store->tasks().size(), 1);
    QCOMPARE(store->sessions().size(), 2);
    QCOMPARE(store->resources().size(), 1);
    QVERIFY(store->phases().isEmpty());
    for (const QUuid &id : keptIds) {
        QVERIFY(store->find<Project>(id) || store->find<TaskItem>(id) || store->find<Session>(id)
                || store->find<TaskResource>(id));
    }
    QCOMPARE(store->find<Session>(looseId)->task(), nullptr);
    // Usage records stand alone.
    QCOMPARE(store->appUsageSessions(std::nullopt, std::nullopt).size(), 3);

    // Deleting one task takes its subtree and records; its parent stays.
    TaskItem *keptTop = store->find<TaskItem>(keptTaskId);
    auto *s1 = new TaskItem(QUuid::createUuid(), QStringLiteral("s1"), {}, TaskStatus::todo, TaskPriority::low,
                            std::nullopt, std::nullopt, now, keptTop->project());
    s1->setParentTask(keptTop);
    auto *s2 = new TaskItem(QUuid::createUuid(), QStringLiteral("s2"), {}, TaskStatus::todo, TaskPriority::low,
                            std::nullopt, std::nullopt, now, keptTop->project());
    s2->setParentTask(s1);
    new Session(QUuid::createUuid(), now, 5, true, s2, std::nullopt, 0, 0, 0, 0, 0);
    QVERIFY(store->save());
    QCOMPARE(store->tasks().size(), 3);
    store->deleteRecord(s1);
    QCOMPARE(keptTop->subtasks(), QList<TaskItem *>{});
    QCOMPARE(store->tasks().size(), 1);
    QCOMPARE(store->sessions().size(), 2);
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(store->tasks().size(), 1);
    QCOMPARE(store->sessions().size(), 2);
}

void TestModelContext::sqlCarriesTheDeleteRules()
{
    // The rules also live in the file, so a row deleted by SQL alone behaves the same.
    ManualClock clock;
    TemporaryStore store(clock);
    const QDateTime now = clock.now();
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, now);
    store->insert(project);
    auto *phase = new ProjectPhase(QUuid::createUuid(), QStringLiteral("Ph"), 0, project, now);
    auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low,
                              std::nullopt, std::nullopt, now, project, phase);
    auto *sub = new TaskItem(QUuid::createUuid(), QStringLiteral("S"), {}, TaskStatus::todo, TaskPriority::low,
                             std::nullopt, std::nullopt, now, nullptr, phase);
    sub->setParentTask(task);
    new Session(QUuid::createUuid(), now, 1, true, sub, std::nullopt, 0, 0, 0, 0, 0);
    auto *resource = new TaskResource(QUuid::createUuid(), QStringLiteral("r"), {}, std::nullopt, now);
    resource->setTask(sub);
    QVERIFY(store->save());
    const QString projectId = project->id().toString(QUuid::WithoutBraces);
    const QString phaseId = phase->id().toString(QUuid::WithoutBraces);
    store.close();

    RawConnection raw(store.storePath());
    QVERIFY(raw.exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(raw.exec(QStringLiteral("DELETE FROM project_phase WHERE id = ?"), {phaseId}));
    QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM task_item WHERE phase_id IS NULL")).toInt(), 2);
    QVERIFY(raw.exec(QStringLiteral("DELETE FROM project WHERE id = ?"), {projectId}));
    for (const char *table : {"task_item", "session", "task_resource"})
        QCOMPARE(raw.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);
}

void TestModelContext::deletionIsAnnouncedBeforeItHappens()
{
    ManualClock clock;
    TemporaryStore store(clock);
    const QDateTime now = clock.now();
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, now);
    store->insert(project);
    auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low,
                              std::nullopt, std::nullopt, now, project);
    auto *sub = new TaskItem(QUuid::createUuid(), QStringLiteral("S"), {}, TaskStatus::todo, TaskPriority::low,
                             std::nullopt, std::nullopt, now, project);
    sub->setParentTask(task);

    // A holder such as the timer's queue keeps guarded handles and drops what goes.
    QList<QPointer<TaskItem>> queue = {task, sub};
    bool stillThereWhenAnnounced = false;
    connect(&store.context(), &ModelContext::objectsAboutToBeDeleted, this, [&](const QList<QUuid> &ids) {
        stillThereWhenAnnounced = store->find<TaskItem>(sub->id()) == sub && sub->parentTask() == task;
        queue.removeIf([&](const QPointer<TaskItem> &t) { return !t || ids.contains(t->id()); });
    });
    QPointer<TaskItem> guarded(sub);
    store->deleteRecord(task);
    QVERIFY(stillThereWhenAnnounced);
    QVERIFY(queue.isEmpty());
    QVERIFY(guarded && guarded->isDeleted()); // cut out of the graph, destroyed on the next turn
    QCOMPARE(guarded->parentTask(), nullptr);
    QCOMPARE(project->tasks(), QList<TaskItem *>{});
    flushDeletions();
    QVERIFY(guarded.isNull());

    // Deleting again, or a record of nobody, does nothing.
    QSignalSpy announced(&store.context(), &ModelContext::objectsAboutToBeDeleted);
    store->deleteRecord(nullptr);
    TaskItem loose(QUuid::createUuid(), {}, {}, TaskStatus::todo, TaskPriority::low, std::nullopt, std::nullopt, now);
    store->deleteRecord(&loose);
    QCOMPARE(announced.size(), 0);
}

void TestModelContext::deletingFromACopiedListIsSafe()
{
    // A screen that deletes every task of a list it copied meets subtasks that a
    // cascade already took; they are deleted records, not dangling pointers.
    ManualClock clock;
    TemporaryStore store(clock);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now());
    store->insert(project);
    TaskItem *parent = nullptr;
    for (int i = 0; i < 6; ++i) {
        auto *t = new TaskItem(QUuid::createUuid(), QString::number(i), {}, TaskStatus::todo, TaskPriority::low,
                               std::nullopt, std::nullopt, clock.now(), project);
        if (parent)
            t->setParentTask(parent);
        parent = t;
    }
    QSignalSpy announced(&store.context(), &ModelContext::objectsAboutToBeDeleted);
    const QList<TaskItem *> copy = project->tasks();
    for (TaskItem *t : copy)
        store->deleteRecord(t);
    QCOMPARE(announced.size(), 1);
    QVERIFY(store->tasks().isEmpty());
    QVERIFY(store->save());
    flushDeletions();
}

void TestModelContext::failedSaveStaysPending()
{
    ManualClock clock;
    ModelContext::Options options;
    options.busyTimeoutMs = 50;
    TemporaryStore store(clock, options);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Before"), {}, {}, {}, clock.now());
    store->insert(project);
    auto *gone = new Project(QUuid::createUuid(), QStringLiteral("Gone"), {}, {}, {}, clock.now());
    store->insert(gone);
    QVERIFY(store->save());

    project->setName(QStringLiteral("After"));
    store->deleteRecord(gone);
    store->insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("a"), QStringLiteral("A"), clock.now(),
                                  clock.now().addSecs(5), 5, QStringLiteral("category_other")});
    QSignalSpy saved(&store.context(), &ModelContext::didSave);
    {
        // Another writer holds the write lock: the save fails.
        RawConnection writer(store.storePath());
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(!store->save());
        QVERIFY(!store->lastSaveError().isEmpty());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(project->name(), QStringLiteral("After"));
        QVERIFY(store->hasChanges());
        QVERIFY(project->hasChanges());
        QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
    }
    // The next save writes all of it.
    QVERIFY(store->save());
    QCOMPARE(saved.size(), 1);
    QVERIFY(!store->hasChanges());
    const QUuid projectId = project->id();
    store.reopen();
    QCOMPARE(store->projects().size(), 1);
    QCOMPARE(store->find<Project>(projectId)->name(), QStringLiteral("After"));
    QCOMPARE(store->appUsageSessions(std::nullopt, std::nullopt).size(), 1);
}

void TestModelContext::autosaveCoalescesAndQuitSaves()
{
    ManualClock clock;
    ModelContext::Options options;
    options.autosaveDelayMs = 1000;
    options.busyTimeoutMs = 50;
    TemporaryStore store(clock, options);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("A"), {}, {}, {}, clock.now());
    QSignalSpy saved(&store.context(), &ModelContext::didSave);
    store->insert(project);
    clock.advance(400);
    project->setName(QStringLiteral("B"));
    project->setEmoji(QStringLiteral("✅"));
    QCOMPARE(saved.size(), 0);
    clock.advance(599);
    QCOMPARE(saved.size(), 0);
    clock.advance(1);
    QCOMPARE(saved.size(), 1); // one save for the three changes
    QVERIFY(!store->hasChanges());
    clock.advance(5000);
    QCOMPARE(saved.size(), 1); // nothing pending, nothing saved

    // A failed autosave keeps the change pending and tries again later.
    {
        RawConnection writer(store.storePath());
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        project->setName(QStringLiteral("locked out"));
        clock.advance(1000);
        QCOMPARE(saved.size(), 1);
        QVERIFY(store->hasChanges());
        QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
    }
    clock.advance(5000);
    QCOMPARE(saved.size(), 2);
    QVERIFY(!store->hasChanges());

    // A change nobody saves is written when the context goes (at quit).
    project->setName(QStringLiteral("C"));
    const QUuid id = project->id();
    store.reopen();
    QCOMPARE(store->find<Project>(id)->name(), QStringLiteral("C"));
}

void TestModelContext::objectsChangedIsCoalesced()
{
    ManualClock clock;
    TemporaryStore store(clock);
    QSignalSpy changed(&store.context(), &ModelContext::objectsChanged);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("A"), {}, {}, {}, clock.now());
    store->insert(project);
    project->setName(QStringLiteral("B"));
    new TaskItem(QUuid::createUuid(), QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                 std::nullopt, clock.now(), project);
    QCOMPARE(changed.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
    const auto kinds = changed.first().first().value<ModelKinds>();
    QVERIFY(kinds.testFlag(ModelKind::project));
    QVERIFY(kinds.testFlag(ModelKind::taskItem));
    QVERIFY(!kinds.testFlag(ModelKind::session));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
    // Setting a field to the value it has is no change.
    project->setName(QStringLiteral("B"));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 1);
}

void TestModelContext::linksThatWouldCorruptTheGraphAreRefused()
{
    ManualClock clock;
    TemporaryStore store(clock);
    auto make = [&](const QString &title) {
        auto *t = new TaskItem(QUuid::createUuid(), title, {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                               std::nullopt, clock.now());
        store->insert(t);
        return t;
    };
    TaskItem *a = make(QStringLiteral("a"));
    TaskItem *b = make(QStringLiteral("b"));
    TaskItem *c = make(QStringLiteral("c"));
    QVERIFY(b->setParentTask(a));
    QVERIFY(c->setParentTask(b));
    // A cycle would make the status setter and the cascade run forever.
    QVERIFY(!a->setParentTask(c));
    QVERIFY(!a->setParentTask(a));
    QCOMPARE(a->parentTask(), nullptr);
    a->setStatus(TaskStatus::done);
    QCOMPARE(c->status(), TaskStatus::done);

    // No link to a deleted record.
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now());
    store->insert(project);
    store->deleteRecord(project);
    QVERIFY(!a->setProject(project));
    QCOMPARE(a->project(), nullptr);

    // No second record with an id the context holds.
    auto *twin = new TaskItem(a->id(), QStringLiteral("twin"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                              std::nullopt, clock.now());
    QVERIFY(!store->insert(twin));
    QCOMPARE(store->find<TaskItem>(a->id()), a);
    delete twin;
    QVERIFY(store->save());
    flushDeletions();
}

void TestModelContext::linkingAFreeStandingRecordInsertsIt()
{
    ManualClock clock;
    TemporaryStore store(clock);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now());
    auto *phase = new ProjectPhase(QUuid::createUuid(), QStringLiteral("Ph"), 0, project, clock.now());
    QVERIFY(!phase->isInserted());
    store->insert(project);
    QVERIFY(phase->isInserted());
    auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low,
                              std::nullopt, std::nullopt, clock.now(), project, phase);
    QVERIFY(task->isInserted());
    QCOMPARE(phase->tasks(), QList<TaskItem *>{task});

    // A free-standing record that is never inserted leaves nothing behind.
    {
        TaskItem draft(QUuid::createUuid(), QStringLiteral("draft"), {}, TaskStatus::todo, TaskPriority::low,
                       std::nullopt, std::nullopt, clock.now());
        TaskItem draftChild(QUuid::createUuid(), QStringLiteral("child"), {}, TaskStatus::todo, TaskPriority::low,
                            std::nullopt, std::nullopt, clock.now());
        draftChild.setParentTask(&draft);
        QCOMPARE(draft.subtasks().size(), 1);
    }
    QCOMPARE(store->tasks().size(), 1);
}

void TestModelContext::usageRecordsByTimeRange()
{
    ManualClock clock(at(2026, 3, 16, 12));
    TemporaryStore store(clock);
    const QDateTime weekStart = at(2026, 3, 9, 0);
    auto usage = [&](const QDateTime &start) {
        return AppUsageSession{QUuid::createUuid(), QStringLiteral("org.example.app"), QStringLiteral("Example"), start,
                               start.addSecs(90), 90, QStringLiteral("category_productivity")};
    };
    const AppUsageSession before = usage(weekStart.addMSecs(-1));
    const AppUsageSession first = usage(weekStart);
    const AppUsageSession middle = usage(at(2026, 3, 12, 15, 30));
    const AppUsageSession last = usage(weekStart.addDays(7).addMSecs(-1));
    const AppUsageSession after = usage(weekStart.addDays(7));
    for (const auto &u : {before, middle, first})
        store->insert(u);
    QVERIFY(store->save());
    store->insert(last); // not yet saved: read all the same
    store->insert(after);
    store->insert(middle); // the same record twice is one record

    const QList<AppUsageSession> week = store->appUsageSessions(weekStart, weekStart.addDays(7));
    QCOMPARE(week, (QList<AppUsageSession>{last, middle, first}));
    QCOMPARE(week.first().appName, QStringLiteral("Example"));
    QCOMPARE(week.first().durationSeconds, 90);
    QCOMPARE(week.first().endTime, last.endTime);
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(store->appUsageSessions(weekStart, weekStart.addDays(7)), (QList<AppUsageSession>{last, middle, first}));
    QCOMPARE(store->appUsageSessions(std::nullopt, std::nullopt).size(), 5);
    QVERIFY(store->appUsageSessions(weekStart, weekStart).isEmpty());
}

void TestModelContext::liveQueryFollowsChanges()
{
    ManualClock clock;
    TemporaryStore store(clock);
    auto make = [&](const QString &title, TaskStatus status) {
        auto *t = new TaskItem(QUuid::createUuid(), title, {}, status, TaskPriority::low, std::nullopt, std::nullopt,
                               clock.now());
        store->insert(t);
        return t;
    };
    TaskItem *b = make(QStringLiteral("b"), TaskStatus::todo);
    make(QStringLiteral("done"), TaskStatus::done);
    LiveQuery<TaskItem> open(
        &store.context(), [](const TaskItem &t) { return t.statusValue() != QLatin1String("Done"); },
        [](const TaskItem &x, const TaskItem &y) { return x.title() < y.title(); });
    QCOMPARE(open.count(), 1);

    QSignalSpy changed(&open, &LiveQueryBase::resultsChanged);
    TaskItem *a = make(QStringLiteral("a"), TaskStatus::inProgress);
    QCOMPARE(open.count(), 1); // re-runs once the changes are announced
    QCoreApplication::processEvents();
    QCOMPARE(open.results(), (QList<TaskItem *>{a, b}));
    QCOMPARE(changed.size(), 1);

    b->setStatus(TaskStatus::done);
    QCoreApplication::processEvents();
    QCOMPARE(open.results(), QList<TaskItem *>{a});

    // A deleted record leaves the results before it goes, not a turn later.
    store->deleteRecord(a);
    QVERIFY(open.results().isEmpty());

    // A query made in answer to the announcement (a screen the deletion opens)
    // never takes the record that is going, which would be freed under it.
    std::unique_ptr<LiveQuery<TaskItem>> late;
    auto opener = connect(&store.context(), &ModelContext::objectsAboutToBeDeleted, this,
                          [&] { late = std::make_unique<LiveQuery<TaskItem>>(&store.context()); });
    TaskItem *leaving = make(QStringLiteral("leaving"), TaskStatus::todo);
    store->deleteRecord(leaving);
    disconnect(opener);
    QVERIFY(late);
    QVERIFY(!late->results().contains(leaving));
    QCOMPARE(late->count(), 2); // b and "done", which stay

    // Changes of other kinds do not re-run it.
    QCoreApplication::processEvents();
    changed.clear();
    store->insert(new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, clock.now()));
    QCoreApplication::processEvents();
    QCOMPARE(changed.size(), 0);
    flushDeletions();

    // The context goes (at quit) and takes its records: the results empty out.
    make(QStringLiteral("c"), TaskStatus::todo);
    QCoreApplication::processEvents();
    QCOMPARE(open.count(), 1);
    store.close();
    QVERIFY(open.results().isEmpty());
    QCOMPARE(open.context(), nullptr);
}

void TestModelContext::idOfADeletedRecordCanBeTakenAgain()
{
    // Deleting a record and inserting another with its id before a save writes the
    // new one, and the old one's subtree still goes.
    ManualClock clock;
    TemporaryStore store(clock);
    const QUuid id = QUuid::createUuid();
    auto *old = new TaskItem(id, QStringLiteral("old"), {}, TaskStatus::todo, TaskPriority::low, std::nullopt,
                             std::nullopt, clock.now());
    store->insert(old);
    auto *child = new TaskItem(QUuid::createUuid(), QStringLiteral("child"), {}, TaskStatus::todo, TaskPriority::low,
                               std::nullopt, std::nullopt, clock.now());
    child->setParentTask(old);
    QVERIFY(store->save());
    store->deleteRecord(old);
    QVERIFY(store->insert(new TaskItem(id, QStringLiteral("new"), {}, TaskStatus::done, TaskPriority::high,
                                       std::nullopt, std::nullopt, clock.now())));
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(store->tasks().size(), 1);
    QCOMPARE(store->find<TaskItem>(id)->title(), QStringLiteral("new"));
    QVERIFY(store->find<TaskItem>(id)->subtasks().isEmpty());
    QCOMPARE(store->find(ModelKind::appUsageSession, id), nullptr);
}

void TestModelContext::loadingKeepsTheTimeZoneAndTheLocalTimes_data()
{
    QTest::addColumn<QByteArray>("zone"); // empty: TZ unset, the system's zone
    QTest::addColumn<int>("offset");      // of the stored date in that zone; -1: the system's
    QTest::newRow("system zone") << QByteArray() << -1;
    QTest::newRow("zone set by the user") << QByteArray("XST-5") << 5 * 3600;
    QTest::newRow("summer time of a zone set by the user") << QByteArray("XST-1XDT,M3.5.0,M10.5.0/3") << 2 * 3600;
}

// Loading never touches the environment (other threads may read it): the zone the
// user had, set or not, is the one in force afterwards, and the dates are the same
// instants showing the same local time.
void TestModelContext::loadingKeepsTheTimeZoneAndTheLocalTimes()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, offset);
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const QByteArray previous = qgetenv("TZ");
    auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    });
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();

    ManualClock clock;
    TemporaryStore store(clock);
    const QUuid id = QUuid::createUuid();
    const QDateTime created = at(2026, 7, 1, 22, 30);
    store->insert(new Project(id, QStringLiteral("P"), QString(), QStringLiteral("#7c3aed"), QString(), created));
    QVERIFY(store->save());
    store.reopen();

    QCOMPARE(qEnvironmentVariableIsSet("TZ"), !zone.isEmpty());
    QCOMPARE(qgetenv("TZ"), zone);
    const Project *project = store->find<Project>(id);
    QVERIFY(project);
    QCOMPARE(project->createdAt(), created);
    QCOMPARE(project->createdAt().date(), QDate(2026, 7, 1));
    QCOMPARE(project->createdAt().time(), QTime(22, 30));
    QCOMPARE(project->createdAt().toLocalTime().time(), QTime(22, 30));
    if (offset >= 0)
        QCOMPARE(project->createdAt().offsetFromUtc(), offset);
}

void TestModelContext::sessionsReadAfterOpeningReachEveryReader_data()
{
    QTest::addColumn<QString>("firstReader");
    QTest::newRow("the list") << QStringLiteral("list");
    QTest::newRow("a live query") << QStringLiteral("live query");
    QTest::newRow("a task's sessions") << QStringLiteral("task");
    QTest::newRow("finding one") << QStringLiteral("find");
    QTest::newRow("inserting one") << QStringLiteral("insert");
    QTest::newRow("inserting a stored id") << QStringLiteral("insert stored id");
    QTest::newRow("deleting their task") << QStringLiteral("delete task");
    QTest::newRow("deleting their project") << QStringLiteral("delete project");
    QTest::newRow("after the first paint") << QStringLiteral("after paint");
}

void TestModelContext::sessionsReadAfterOpeningReachEveryReader()
{
    // The stored sessions become objects after the store opens; whoever asks first,
    // before that or after, sees every one of them, linked to its task.
    QFETCH(QString, firstReader);
    ManualClock clock;
    TemporaryStore store(clock);
    const QDateTime now = clock.now();
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, now);
    store->insert(project);
    auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("T"), {}, TaskStatus::todo, TaskPriority::low,
                              std::nullopt, std::nullopt, now, project);
    QSet<QUuid> ofTask;
    for (int i = 0; i < 3; ++i) {
        auto *s = new Session(QUuid::createUuid(), now.addSecs(-3600 * i), 25, true, task, 7.0 + i, i, 0, 0, 1500, 0);
        ofTask.insert(s->id());
    }
    const QUuid loneId = QUuid::createUuid();
    store->insert(new Session(loneId, now.addDays(-1), 50, false, nullptr, std::nullopt, 0, 0, 0, 0, 60));
    QCOMPARE(store->sessions().size(), 4);
    QVERIFY(store->save());
    const QUuid taskId = task->id();
    const QUuid projectId = project->id();
    store.reopen();
    QVERIFY(!store->sessionsLoaded());
    task = store->find<TaskItem>(taskId);
    project = store->find<Project>(projectId);
    QVERIFY(task && project);
    QVERIFY(!store->sessionsLoaded()); // reading other kinds leaves them be

    auto idsOfSessions = [](const QList<Session *> &sessions) {
        QSet<QUuid> ids;
        for (const Session *s : sessions)
            ids.insert(s->id());
        return ids;
    };
    QSet<QUuid> expected = ofTask;
    expected.insert(loneId);
    QSet<QUuid> expectedOfTask = ofTask;

    if (firstReader == QLatin1String("list")) {
        QCOMPARE(idsOfSessions(store->sessions()), expected);
    } else if (firstReader == QLatin1String("live query")) {
        LiveQuery<Session> query(&store.context(), {},
                                 [](const Session &a, const Session &b) { return a.startTime() > b.startTime(); });
        QCOMPARE(idsOfSessions(query.results()), expected);
        QCOMPARE(query.results().last()->id(), loneId);
    } else if (firstReader == QLatin1String("task")) {
        QCOMPARE(idsOfSessions(task->sessions()), ofTask);
    } else if (firstReader == QLatin1String("find")) {
        Session *lone = store->find<Session>(loneId);
        QVERIFY(lone);
        QCOMPARE(lone->durationMinutes(), 50);
        QCOMPARE(lone->score(), std::nullopt);
        QCOMPARE(store->find(ModelKind::session, *ofTask.cbegin())->id(), *ofTask.cbegin());
    } else if (firstReader == QLatin1String("insert")) {
        auto *added = new Session(QUuid::createUuid(), now, 25, true, task, 9.0, 0, 0, 0, 1500, 0);
        QVERIFY(store->sessionsLoaded());
        expected.insert(added->id());
        expectedOfTask.insert(added->id());
    } else if (firstReader == QLatin1String("insert stored id")) {
        // A stored record's id is taken, as it was when every record loaded at opening.
        Session copy(loneId, now, 1, true, nullptr, std::nullopt, 0, 0, 0, 0, 0);
        QVERIFY(!store->insert(&copy));
        QCOMPARE(store->find<Session>(loneId)->durationMinutes(), 50);
    } else if (firstReader == QLatin1String("delete task") || firstReader == QLatin1String("delete project")) {
        QSignalSpy announced(&store.context(), &ModelContext::objectsAboutToBeDeleted);
        store->deleteRecord(firstReader == QLatin1String("delete task") ? static_cast<PersistentModel *>(task)
                                                                        : project);
        QCOMPARE(announced.size(), 1);
        const QSet<QUuid> gone = idsOf(announced.at(0).at(0).value<QList<QUuid>>());
        QVERIFY(gone.contains(ofTask));
        QVERIFY(!gone.contains(loneId));
        expected = {loneId};
        expectedOfTask.clear();
        flushDeletions();
        task = nullptr;
    } else if (firstReader == QLatin1String("after paint")) {
        QSignalSpy changed(&store.context(), &ModelContext::objectsChanged);
        store->adoptSessionsWhenRead();
        QTRY_VERIFY(store->sessionsLoaded());
        QCOMPARE(changed.size(), 0); // nothing changed: they were there all along
        QCOMPARE(idsOfSessions(store->sessions()), expected);
    }

    QVERIFY(store->sessionsLoaded());
    QCOMPARE(idsOfSessions(store->sessions()), expected);
    if (task) {
        QCOMPARE(idsOfSessions(task->sessions()), expectedOfTask);
        for (Session *s : task->sessions())
            QCOMPARE(s->task(), task);
    }
    QVERIFY(!store->find<Session>(loneId)->task());
    // Adopted as stored: nothing to write, unless the test changed something.
    if (firstReader.startsWith(QLatin1String("list")) || firstReader == QLatin1String("after paint"))
        QVERIFY(!store->hasChanges());
    QVERIFY(store->save());
    store.reopen();
    QCOMPARE(idsOfSessions(store->sessions()), expected);
    if (TaskItem *reloaded = store->find<TaskItem>(taskId))
        QCOMPARE(idsOfSessions(reloaded->sessions()), expectedOfTask);
}

void TestModelContext::openingInTwoStepsIsOneOpening_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<bool>("finished");
    QTest::newRow("records, finished at once") << QStringLiteral("records") << true;
    QTest::newRow("records, finished after the read") << QStringLiteral("records, later") << true;
    QTest::newRow("records, left unfinished") << QStringLiteral("records") << false;
    QTest::newRow("a damaged page among the tasks") << QStringLiteral("damaged") << true;
    QTest::newRow("a damaged page, left unfinished") << QStringLiteral("damaged") << false;
    QTest::newRow("held by another instance") << QStringLiteral("in use") << true;
}

void TestModelContext::openingInTwoStepsIsOneOpening()
{
    // The start-up reads the store on a worker thread between the two steps of its
    // opening: the steps give what one opening gives, the reset rule included, and an
    // opening left unfinished (a start that ends early) leaves the store as found,
    // unlocked, with no copy or connection of its own behind.
    QFETCH(QString, store);
    QFETCH(bool, finished);
    ManualClock clock(at(2026, 3, 10, 14, 5, 9));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VoskenRarar.sqlite"));
    QUuid projectId, taskId, subtaskId, resourceId;
    std::unique_ptr<ModelContext> holder;
    {
        auto result = ModelContext::open(dir.path(), clock);
        QVERIFY(result.ok());
        ModelContext &context = *result.context;
        auto *project = new Project(QUuid::createUuid(), QStringLiteral("P"), QStringLiteral("About"),
                                    QStringLiteral("#7c3aed"), QStringLiteral("🚀"), clock.now());
        context.insert(project);
        auto *phase = new ProjectPhase(QUuid::createUuid(), QStringLiteral("Ph"), 2, project, clock.now());
        TaskItem *task = nullptr;
        // Enough tasks to fill many pages, so a damaged one lies among them.
        for (int i = 0; i < 400; ++i) {
            auto *t = new TaskItem(QUuid::createUuid(), QStringLiteral("Task %1 ").arg(i) + QString(120, QLatin1Char('x')),
                                   {}, TaskStatus::inProgress, TaskPriority::high, clock.now().addDays(i), std::nullopt,
                                   clock.now(), project, phase);
            if (!task)
                task = t;
        }
        auto *subtask = new TaskItem(QUuid::createUuid(), QStringLiteral("Sub"), {}, TaskStatus::todo,
                                     TaskPriority::low, std::nullopt, clock.now(), clock.now(), project);
        subtask->setParentTask(task);
        auto *resource = new TaskResource(QUuid::createUuid(), QStringLiteral("R"), QStringLiteral("pdf"),
                                          std::nullopt, clock.now());
        resource->setFileURLData(QByteArray("bookmark"));
        resource->setTask(task);
        QVERIFY(context.save());
        projectId = project->id();
        taskId = task->id();
        subtaskId = subtask->id();
        resourceId = resource->id();
        if (store == QLatin1String("in use"))
            holder = std::move(result.context);
    }
    if (store == QLatin1String("damaged")) {
        RawConnection raw(path);
        const int pageSize = raw.scalar(QStringLiteral("PRAGMA page_size")).toInt();
        const int pages = raw.scalar(QStringLiteral("SELECT count(*) FROM dbstat WHERE name = 'task_item'")).toInt();
        const int page = raw.scalar(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'task_item' AND "
                                                   "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 3")).toInt();
        QVERIFY2(pages > 8 && page > 1, "the tasks take many pages");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(page - 1) * pageSize));
        f.write(QByteArray(pageSize, char(0x5a)));
    }
    if (store != QLatin1String("in use")) {
        // A start that ended early, as one that crashed, left SQLite's companions beside
        // the store: the opening keeps copies of them until it is decided.
        (void)ModelContext::startOpening(dir.path(), clock, {});
        QVERIFY(QFile::exists(path + QStringLiteral("-shm")));
    }
    const auto copies = [&dir] {
        return QDir(dir.path()).entryList({QStringLiteral(".VoskenRarar.opening*")}, QDir::Files | QDir::Hidden);
    };
    const QByteArray before = readFile(path);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();

    LogCapture log;
    std::optional<ModelContext::Opening> opening(ModelContext::startOpening(dir.path(), clock, {}));
    if (store == QLatin1String("records, later"))
        QThread::msleep(200); // the read has ended by the time the opening is finished
    if (!finished) {
        QVERIFY(!copies().isEmpty());
        opening.reset();
        QCOMPARE(readFile(path), before);
        // No lock, no copy of a companion, the companions as found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QCOMPARE(QSqlDatabase::connectionNames(), connectionsBefore);
        QVERIFY(log.lines().isEmpty());
        if (store == QLatin1String("records")) {
            auto again = ModelContext::open(dir.path(), clock); // not locked out
            QCOMPARE(again.outcome, ModelContext::OpenOutcome::opened);
            QCOMPARE(again.context->tasks().size(), 401);
        }
        return;
    }

    ModelContext::OpenResult result = opening->finish();
    QCOMPARE(copies(), QStringList()); // gone once decided, not when the caller lets go
    opening.reset();
    if (store == QLatin1String("in use")) {
        QCOMPARE(result.outcome, ModelContext::OpenOutcome::storeInUse);
        QVERIFY(!result.ok());
        QCOMPARE(readFile(path), before);
        QVERIFY(holder->find<TaskItem>(taskId)); // the first instance goes on
        QVERIFY(holder->save());
        return;
    }
    if (store == QLatin1String("damaged")) {
        // Damage met part-way through the tasks resets the store as a whole: no record
        // of the part read before it is kept.
        QCOMPARE(result.outcome, ModelContext::OpenOutcome::openedAfterReset);
        QCOMPARE(log.linesStartingWith(kResetLine).size(), 1);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("VoskenRarar.reset-20260310-140509.sqlite"))), before);
        QVERIFY(result.context->projects().isEmpty());
        QVERIFY(result.context->tasks().isEmpty());
        QVERIFY(result.context->save());
        return;
    }

    QCOMPARE(result.outcome, ModelContext::OpenOutcome::opened);
    QVERIFY(log.lines().isEmpty());
    ModelContext &context = *result.context;
    QCOMPARE(context.projects().size(), 1);
    QCOMPARE(context.phases().size(), 1);
    QCOMPARE(context.tasks().size(), 401);
    QCOMPARE(context.resources().size(), 1);
    Project *project = context.find<Project>(projectId);
    TaskItem *task = context.find<TaskItem>(taskId);
    TaskItem *subtask = context.find<TaskItem>(subtaskId);
    QVERIFY(project && task && subtask);
    QCOMPARE(project->emoji(), QStringLiteral("🚀"));
    QCOMPARE(project->tasks().size(), 401);
    QCOMPARE(task->phase(), context.phases().first());
    QCOMPARE(task->dueDate(), std::optional<QDateTime>(clock.now()));
    QCOMPARE(task->dueDate()->timeSpec(), Qt::LocalTime);
    QCOMPARE(subtask->parentTask(), task);
    QCOMPARE(subtask->plannedDate(), std::optional<QDateTime>(clock.now()));
    QCOMPARE(context.find<TaskResource>(resourceId)->task(), task);
    QCOMPARE(context.find<TaskResource>(resourceId)->fileURLData(), std::optional<QByteArray>("bookmark"));
    QVERIFY(!context.hasChanges()); // made as stored
    // The worker's connection is gone; the store's own writes.
    QCOMPARE(QSqlDatabase::connectionNames().size(), connectionsBefore.size() + 1);
    task->setTitle(QStringLiteral("Renamed"));
    QVERIFY(context.save());
}

QTEST_GUILESS_MAIN(TestModelContext)
void TestModelContext::manySessionsAdoptedATurnAtATime_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("no one asks before the end") << QString();
    QTest::newRow("the list, half-way") << QStringLiteral("list");
    QTest::newRow("a task's sessions, half-way") << QStringLiteral("task");
    QTest::newRow("a live query, half-way") << QStringLiteral("live query");
    QTest::newRow("inserting one, half-way") << QStringLiteral("insert");
}

void TestModelContext::manySessionsAdoptedATurnAtATime()
{
    // The records of a long-used store become objects after the window is up, a slice
    // per turn of the event loop, none holding the window for long; whoever asks
    // before the last slice sees every record, and the store says once that they are
    // all there. Slices of a millisecond: ten thousand records take several on any
    // machine.
    QFETCH(QString, reader);
    constexpr int kSessions = 10000;
    constexpr int kTasks = 50;
    ManualClock clock;
    ModelContext::Options options;
    options.sessionSliceMs = 1;
    TemporaryStore store(clock, options);
    const QDateTime now = clock.now();
    QList<TaskItem *> tasks;
    for (int t = 0; t < kTasks; ++t) {
        tasks.append(new TaskItem(QUuid::createUuid(), QStringLiteral("T%1").arg(t), {}, TaskStatus::todo,
                                  TaskPriority::low, std::nullopt, std::nullopt, now));
        store->insert(tasks.last());
    }
    for (int i = 0; i < kSessions; ++i)
        store->insert(new Session(QUuid::createUuid(), now.addSecs(-600 * i), 25, true,
                                  i % 5 == 0 ? nullptr : tasks.at(i % kTasks), 7.0, 0, 0, 0, 1500, 0));
    QVERIFY(store->save());
    const QUuid firstTaskId = tasks.first()->id();
    const int ofFirstTask = int(tasks.first()->sessions().size());
    store.reopen();
    TaskItem *task = store->find<TaskItem>(firstTaskId);
    QVERIFY(task);

    QSignalSpy adopted(&store.context(), &ModelContext::sessionsAdopted);
    QSignalSpy changed(&store.context(), &ModelContext::objectsChanged);
    store->adoptSessionsWhenRead();
    auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    // Each turn of the loop, timed in the processor time of this thread: a busy
    // machine makes a turn's wall time longer, not its own cost.
    double longest = 0;
    int partway = 0; // turns that ended with some records made and not all
    bool readerAsked = reader.isEmpty();
    QElapsedTimer waited;
    waited.start();
    while (!store->sessionsLoaded() && waited.elapsed() < 60000) {
        const double before = cpuMs();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        longest = std::max(longest, cpuMs() - before);
        if (store->sessionsLoaded() || store->findChildren<Session *>(Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        ++partway;
        QCOMPARE(adopted.size(), 0);
        if (readerAsked)
            continue;
        readerAsked = true;
        if (reader == QLatin1String("list")) {
            QCOMPARE(store->sessions().size(), kSessions);
        } else if (reader == QLatin1String("task")) {
            QCOMPARE(task->sessions().size(), ofFirstTask);
        } else if (reader == QLatin1String("live query")) {
            LiveQuery<Session> query(&store.context());
            QCOMPARE(query.results().size(), kSessions);
        } else if (reader == QLatin1String("insert")) {
            auto *inserted = new Session(QUuid::createUuid(), now, 25, true, task, 9.0, 0, 0, 0, 1500, 0);
            QCOMPARE(store->sessions().last(), inserted); // after every stored one
        }
        QVERIFY(store->sessionsLoaded());
        QCOMPARE(adopted.size(), 1);
    }
    QVERIFY(store->sessionsLoaded());
    QVERIFY(readerAsked);
    // The slices still queued find nothing left to make.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCOMPARE(adopted.size(), 1);
    const int added = reader == QLatin1String("insert") ? 1 : 0;
    QCOMPARE(store->sessions().size(), kSessions + added);
    QCOMPARE(task->sessions().size(), ofFirstTask + added);
    for (Session *s : task->sessions())
        QCOMPARE(s->task(), task);
    if (!added) {
        QVERIFY(!store->hasChanges()); // made as stored: nothing to write
        QCOMPARE(changed.size(), 0);
    }
    QVERIFY2(partway > 0, "ten thousand records are made over several turns");
    QVERIFY2(longest < vr::test::timeBudgetMs(8), qPrintable(QStringLiteral("a turn took %1 ms").arg(longest)));
}

#include "TestModelContext.moc"
