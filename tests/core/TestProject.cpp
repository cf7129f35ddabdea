// Projects and phases: the stable phase order and the count of top-level tasks.
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include <QtTest>

using namespace vr;

class TestProject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sortedPhases_data();
    void sortedPhases();
    void topLevelTasksCount();
    void phaseMovesBetweenProjects();
};

void TestProject::sortedPhases_data()
{
    QTest::addColumn<QList<qint64>>("indexes"); // in the order of phases()
    QTest::addColumn<QList<int>>("expected");   // positions in phases(), sorted
    QTest::newRow("none") << QList<qint64>{} << QList<int>{};
    QTest::newRow("2 0 1") << QList<qint64>{2, 0, 1} << QList<int>{1, 2, 0};
    QTest::newRow("equal indexes keep their order") << QList<qint64>{1, 0, 1, 1} << QList<int>{1, 0, 2, 3};
    QTest::newRow("negative first") << QList<qint64>{0, -5, 3, -1} << QList<int>{1, 3, 0, 2};
    QTest::newRow("64-bit") << QList<qint64>{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}
                            << QList<int>{1, 0};
}

void TestProject::sortedPhases()
{
    QFETCH(QList<qint64>, indexes);
    QFETCH(QList<int>, expected);
    const QDateTime now = QDateTime::currentDateTime();
    Project project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, now);
    std::vector<std::unique_ptr<ProjectPhase>> phases;
    for (qint64 index : indexes)
        phases.push_back(std::make_unique<ProjectPhase>(QUuid::createUuid(), QString::number(index), index, &project, now));
    const QList<ProjectPhase *> stored = project.phases();
    QCOMPARE(stored.size(), indexes.size());
    QList<ProjectPhase *> want;
    for (int position : expected)
        want.append(stored.at(position));
    QCOMPARE(project.sortedPhases(), want);
    QCOMPARE(project.phases(), stored); // the stored list is not reordered
}

void TestProject::topLevelTasksCount()
{
    const QDateTime now = QDateTime::currentDateTime();
    Project project(QUuid::createUuid(), QStringLiteral("P"), {}, {}, {}, now);
    QCOMPARE(project.topLevelTasksCount(), 0);
    auto task = [&](TaskStatus status, TaskItem *parent) {
        auto t = std::make_unique<TaskItem>(QUuid::createUuid(), QStringLiteral("t"), QString(), status,
                                            TaskPriority::low, std::nullopt, std::nullopt, now, &project);
        if (parent)
            t->setParentTask(parent);
        return t;
    };
    auto open = task(TaskStatus::todo, nullptr);
    auto done = task(TaskStatus::done, nullptr);
    auto s1 = task(TaskStatus::todo, open.get());
    auto s2 = task(TaskStatus::done, open.get());
    auto s3 = task(TaskStatus::todo, s1.get());
    QCOMPARE(project.tasks().size(), 5);
    QCOMPARE(project.topLevelTasksCount(), 2);
    // A task that leaves the project stops counting; one destroyed leaves no trace.
    done->setProject(nullptr);
    QCOMPARE(project.topLevelTasksCount(), 1);
    s3.reset();
    QCOMPARE(project.tasks().size(), 3);
}

void TestProject::phaseMovesBetweenProjects()
{
    const QDateTime now = QDateTime::currentDateTime();
    Project a(QUuid::createUuid(), QStringLiteral("A"), {}, {}, {}, now);
    Project b(QUuid::createUuid(), QStringLiteral("B"), {}, {}, {}, now);
    ProjectPhase phase(QUuid::createUuid(), QStringLiteral("Ph"), 0, &a, now);
    QCOMPARE(a.phases().size(), 1);
    QVERIFY(phase.setProject(&b));
    QVERIFY(a.phases().isEmpty());
    QCOMPARE(b.phases(), QList<ProjectPhase *>{&phase});
    QCOMPARE(phase.project(), &b);
}

QTEST_GUILESS_MAIN(TestProject)
#include "TestProject.moc"
