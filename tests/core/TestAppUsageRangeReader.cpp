// The time-range read of usage records away from the GUI thread: it gives what the
// store's own read gives (unsaved records included, as they were when the reader was
// made), on a thread of its own, without writing to the store.
#include "core/AppUsageRangeReader.h"
#include "support/ManualClock.h"
#include "support/StatsFixtures.h"
#include "support/TemporaryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

using namespace vr;
using namespace vr::test;

using Usages = QList<AppUsageSession>;
using Bound = std::optional<QDateTime>;

class TestAppUsageRangeReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsLikeTheStoreOnAnotherThread();
    void unsavedRecordsAsWhenMade();
    void storeGoneGivesUnsavedOnly();
    void damageMetOnAnotherThreadIsSaid();
};

namespace {

Usages readOnPool(const AppUsageRangeReader &reader, const Bound &from, const Bound &to)
{
    return QtConcurrent::run([&reader, from, to] { return reader.read(from, to); }).result();
}

} // namespace

void TestAppUsageRangeReader::readsLikeTheStoreOnAnotherThread()
{
    ManualClock clock(at(2026, 3, 16, 12));
    TemporaryStore store(clock);
    const QDateTime day = at(2026, 3, 10);
    const AppUsageSession before = usageAt(day.addMSecs(-1), 30, QStringLiteral("a"));
    const AppUsageSession first = usageAt(day, 40, QStringLiteral("b"));
    const AppUsageSession tie = usageAt(at(2026, 3, 10, 15), 50, QStringLiteral("c"));
    const AppUsageSession last = usageAt(day.addDays(1).addMSecs(-1), 60, QStringLiteral("d"));
    for (const auto &u : {before, first, tie})
        store->insert(u);
    QVERIFY(store->save());
    // Unsaved: one at the same start as a stored one, one beyond the day.
    const AppUsageSession unsavedTie = usageAt(at(2026, 3, 10, 15), 70, QStringLiteral("e"));
    const AppUsageSession after = usageAt(day.addDays(1), 80, QStringLiteral("f"));
    for (const auto &u : {last, unsavedTie, after})
        store->insert(u);

    const AppUsageRangeReader reader = store->usageRangeReader();
    const QList<QPair<Bound, Bound>> ranges = {
        {day, day.addDays(1)}, {std::nullopt, std::nullopt}, {day, std::nullopt}, {std::nullopt, day}, {day, day}};
    for (const auto &[from, to] : ranges) {
        const Usages expected = store->appUsageSessions(from, to);
        const Usages got = readOnPool(reader, from, to);
        QCOMPARE(got, expected);
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).bundleID, expected.at(i).bundleID);
            QCOMPARE(got.at(i).startTime, expected.at(i).startTime);
            QCOMPARE(got.at(i).durationSeconds, expected.at(i).durationSeconds);
        }
    }
    // Newest first; the unsaved record goes before the stored one of the same start.
    const Usages ofTheDay = readOnPool(reader, day, day.addDays(1));
    QCOMPARE(ofTheDay, (Usages{last, unsavedTie, tie, first}));
    // Stored moments come back in UTC, the same instants.
    QCOMPARE(ofTheDay.last().startTime.timeSpec(), Qt::UTC);
    QCOMPARE(ofTheDay.last().startTime.toLocalTime(), day);
}

void TestAppUsageRangeReader::unsavedRecordsAsWhenMade()
{
    ManualClock clock(at(2026, 3, 16, 12));
    TemporaryStore store(clock);
    const AppUsageSession saved = usageAt(at(2026, 3, 16, 9), 30, QStringLiteral("a"));
    store->insert(saved);
    QVERIFY(store->save());
    const AppUsageRangeReader reader = store->usageRangeReader();
    const AppUsageSession later = usageAt(at(2026, 3, 16, 10), 30, QStringLiteral("b"));
    store->insert(later);
    QCOMPARE(readOnPool(reader, std::nullopt, std::nullopt), Usages{saved});
    QVERIFY(store->save());
    QCOMPARE(readOnPool(reader, std::nullopt, std::nullopt), (Usages{later, saved}));
    QCOMPARE(readOnPool(store->usageRangeReader(), std::nullopt, std::nullopt), (Usages{later, saved}));
}

void TestAppUsageRangeReader::storeGoneGivesUnsavedOnly()
{
    ManualClock clock(at(2026, 3, 16, 12));
    QString path;
    AppUsageRangeReader reader;
    const AppUsageSession unsaved = usageAt(at(2026, 3, 16, 9), 30, QStringLiteral("a"));
    {
        TemporaryStore store(clock);
        store->insert(usageAt(at(2026, 3, 16, 8), 30, QStringLiteral("b")));
        QVERIFY(store->save());
        store->insert(unsaved);
        reader = store->usageRangeReader();
        path = store.storePath();
        // The store goes away with its folder; the reader opens nothing in its place.
    }
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(readOnPool(reader, std::nullopt, std::nullopt), Usages{unsaved});
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(AppUsageRangeReader().read(std::nullopt, std::nullopt), Usages{});
}

void TestAppUsageRangeReader::damageMetOnAnotherThreadIsSaid()
{
    ManualClock clock(at(2026, 3, 16, 12));
    QTemporaryDir dir;
    const QString path = dir.filePath(ModelContext::storeFileName());
    {
        auto result = ModelContext::open(dir.path(), clock);
        QVERIFY(result.ok());
        for (int i = 0; i < 300; ++i)
            result.context->insert(usageAt(clock.now().addSecs(i), 5, QString(200, QLatin1Char('a')) + QString::number(i)));
        QVERIFY(result.context->save());
    }
    // The usage table's first page overwritten.
    int root = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'app_usage_session'")) && q.next());
        root = q.value(0).toInt();
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    QVERIFY(root > 1);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(qint64(root - 1) * pageSize));
        f.write(QByteArray(pageSize, char(0x5a)));
    }

    auto result = ModelContext::open(dir.path(), clock);
    QVERIFY(result.ok());
    ModelContext &context = *result.context;
    const AppUsageRangeReader reader = context.usageRangeReader();
    QSqlError error;
    QtConcurrent::run([&] { reader.read(std::nullopt, std::nullopt, &error); }).waitForFinished();
    QVERIFY(error.isValid());
    QVERIFY(!context.saveProblem());
    context.noteReadError(error);
    QVERIFY(context.saveProblem() && context.saveProblem()->damaged);
}

QTEST_GUILESS_MAIN(TestAppUsageRangeReader)
#include "TestAppUsageRangeReader.moc"
