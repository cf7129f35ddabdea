// A project's phases brought in line with the list a sheet edits: which phases keep
// their identity (and so their tasks), which are new, which go.
#include "core/ModelContext.h"
#include "core/PhaseReconciliation.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"

#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;

class TestPhaseReconciliation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void draftsOfAProject()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        const QList<PhaseDraft> fresh{{QStringLiteral("Phase 1"), QUuid()}};
        QCOMPARE(phaseDraftsOf(nullptr), fresh);
        Project *empty = test::addProject(store.context());
        QCOMPARE(phaseDraftsOf(empty), fresh);
        Project *project = test::addProject(store.context(), test::ProjectSpec().withPhases({"A", "B"}));
        project->sortedPhases().first()->setOrderIndex(5); // A now last
        const QList<ProjectPhase *> sorted = project->sortedPhases();
        QCOMPARE(phaseDraftsOf(project), (QList<PhaseDraft>{{"B", sorted.at(0)->id()}, {"A", sorted.at(1)->id()}}));
    }

    void keptPhasesKeepTheirTasks()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), test::ProjectSpec().withPhases({"Design", "Build", "Ship"}));
        const QList<ProjectPhase *> phases = project->sortedPhases();
        const QUuid design = phases.at(0)->id(), build = phases.at(1)->id(), ship = phases.at(2)->id();
        TaskItem *designTask = test::addTask(store.context(), test::TaskSpec().in(project, phases.at(0)));
        TaskItem *buildTask = test::addTask(store.context(), test::TaskSpec().in(project, phases.at(1)));
        QVERIFY(store->save());
        clock.advanceSeconds(60);

        // Ship first, Build renamed, Design removed, Review new; the id of a phase of
        // another project and a second draft of Ship both become new phases.
        Project *other = test::addProject(store.context(), test::ProjectSpec().withPhases({"Foreign"}));
        const QUuid foreign = other->phases().first()->id();
        reconcilePhases(store.context(), project,
                        {{"Ship", ship}, {"", build}, {"Review", {}}, {"Ship again", ship}, {"Foreign", foreign}});

        QCOMPARE(test::phaseNamesOf(project), (QStringList{"Ship", "", "Review", "Ship again", "Foreign"}));
        const QList<ProjectPhase *> after = project->sortedPhases();
        QCOMPARE(after.at(0)->id(), ship);
        QCOMPARE(after.at(1)->id(), build);
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after.at(i)->orderIndex(), i);
            QCOMPARE(after.at(i)->project(), project);
            QVERIFY(after.at(i)->isInserted());
        }
        for (int i = 2; i < after.size(); ++i) {
            QVERIFY(!QList<QUuid>({design, build, ship, foreign}).contains(after.at(i)->id()));
            QCOMPARE(after.at(i)->createdAt(), clock.now());
        }
        QVERIFY(!store->find<ProjectPhase>(design));
        QCOMPARE(designTask->phase(), nullptr);
        QCOMPARE(designTask->project(), project);
        QCOMPARE(buildTask->phase()->id(), build);
        QCOMPARE(test::phaseNamesOf(other), QStringList{"Foreign"});

        // What was reconciled is what the store gives back.
        QVERIFY(store->save());
        const QUuid id = project->id();
        store.reopen();
        QCOMPARE(test::phaseNamesOf(store->find<Project>(id)), (QStringList{"Ship", "", "Review", "Ship again", "Foreign"}));
    }

    void noDraftLeavesNoPhase()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), test::ProjectSpec().withPhases({"A", "B"}));
        reconcilePhases(store.context(), project, {});
        QVERIFY(project->phases().isEmpty());
        QCOMPARE(phaseDraftsOf(project), (QList<PhaseDraft>{{"Phase 1", QUuid()}}));
    }
};

QTEST_GUILESS_MAIN(TestPhaseReconciliation)
#include "TestPhaseReconciliation.moc"
