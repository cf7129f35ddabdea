// The navigation model: cases, equality by project id, hashing that agrees with it,
// and a project value that outlives its record without dangling.
#include "core/NavigationItem.h"
#include "core/Project.h"

#include "support/ManualClock.h"
#include "support/TemporaryStore.h"

#include <QSet>
#include <QtTest>

using namespace vr;

class TestNavigationItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void discriminators();
    void fixedCasesEquality();
    void projectEqualityById();
    void sameRecordFromTwoFetches();
    void projectValueAfterDeletion();
};

void TestNavigationItem::discriminators()
{
    const QList<NavigationItem> items{NavigationItem::deepWork(),   NavigationItem::agenda(),
                                      NavigationItem::allProjects(), NavigationItem::statistics(),
                                      NavigationItem::settings(),    NavigationItem::profile(),
                                      NavigationItem::project(nullptr), NavigationItem::feedback()};
    const QList<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    QList<int> got;
    for (const NavigationItem &item : items)
        got.append(item.discriminator());
    QCOMPARE(got, expected);
    QCOMPARE(NavigationItem().kind(), NavigationItem::Kind::deepWork);
}

void TestNavigationItem::fixedCasesEquality()
{
    const QDateTime now = QDateTime::currentDateTime();
    Project p(QUuid::createUuid(), QStringLiteral("Deep"), {}, {}, {}, now);
    const QList<NavigationItem> items{NavigationItem::deepWork(),   NavigationItem::agenda(),
                                      NavigationItem::allProjects(), NavigationItem::statistics(),
                                      NavigationItem::settings(),    NavigationItem::profile(),
                                      NavigationItem::project(&p),   NavigationItem::feedback()};
    for (int i = 0; i < items.size(); ++i) {
        for (int j = 0; j < items.size(); ++j)
            QCOMPARE(items.at(i) == items.at(j), i == j);
    }
    QSet<NavigationItem> set(items.begin(), items.end());
    QCOMPARE(set.size(), items.size());
    QVERIFY(NavigationItem::deepWork() != NavigationItem::project(&p));
    QVERIFY(NavigationItem::deepWork() != NavigationItem::project(nullptr));
}

void TestNavigationItem::projectEqualityById()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QUuid id = QUuid::createUuid();
    // Two handles with one id (as two reads of one row would give) are the same
    // selection; a different project with the very same name and fields is not.
    Project a(id, QStringLiteral("Thèse"), {}, QStringLiteral("#7c3aed"), {}, now);
    Project sameRow(id, QStringLiteral("renamed meanwhile"), {}, {}, {}, now);
    Project other(QUuid::createUuid(), QStringLiteral("Thèse"), {}, QStringLiteral("#7c3aed"), {}, now);

    QVERIFY(NavigationItem::project(&a) == NavigationItem::project(&sameRow));
    QCOMPARE(qHash(NavigationItem::project(&a)), qHash(NavigationItem::project(&sameRow)));
    QCOMPARE(qHash(NavigationItem::project(&a), 42u), qHash(NavigationItem::project(&sameRow), 42u));
    QVERIFY(NavigationItem::project(&a) != NavigationItem::project(&other));

    QSet<NavigationItem> set{NavigationItem::project(&a), NavigationItem::project(&sameRow),
                             NavigationItem::project(&other)};
    QCOMPARE(set.size(), 2);
    QVERIFY(set.contains(NavigationItem::project(&sameRow)));
}

void TestNavigationItem::sameRecordFromTwoFetches()
{
    test::ManualClock clock;
    test::TemporaryStore store(clock);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Livre"), {}, {}, {}, clock.now());
    QVERIFY(store->insert(project));
    QVERIFY(store->save());
    const QUuid id = project->id();
    const NavigationItem before = NavigationItem::project(store->find<Project>(id));

    store.reopen(); // a new graph: a new object for the same row
    Project *again = store->find<Project>(id);
    QVERIFY(again);
    const NavigationItem after = NavigationItem::project(again);
    QVERIFY(before == after);
    QCOMPARE(qHash(before), qHash(after));
    QCOMPARE(after.projectRecord(), again);
}

void TestNavigationItem::projectValueAfterDeletion()
{
    test::ManualClock clock;
    test::TemporaryStore store(clock);
    auto *project = new Project(QUuid::createUuid(), QStringLiteral("Brouillon"), {}, {}, {}, clock.now());
    QVERIFY(store->insert(project));
    const QUuid id = project->id();
    const NavigationItem item = NavigationItem::project(project);
    QCOMPARE(item.projectRecord(), project);

    store->deleteRecord(project);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(item.projectRecord() == nullptr);
    QCOMPARE(item.projectId(), id);
    QVERIFY(item != NavigationItem::project(nullptr)); // keeps its identity, not "no project"
    QVERIFY(item.isProject());
}

QTEST_GUILESS_MAIN(TestNavigationItem)
#include "TestNavigationItem.moc"
