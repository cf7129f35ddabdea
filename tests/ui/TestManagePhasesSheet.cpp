// The phase editor: adding, renaming, moving and deleting phases, each saved at
// once, the order indexes they leave, and the tasks filed under them.
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/sheets/ManagePhasesSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

namespace {

// "name:index" for each phase in the sheet's order.
QStringList listed(const ManagePhasesSheet &sheet)
{
    QStringList out;
    for (const ProjectPhase *phase : sheet.phases())
        out << QStringLiteral("%1:%2").arg(phase->name()).arg(phase->orderIndex());
    return out;
}

} // namespace

class TestManagePhasesSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    // A project name longer than the header's width goes on over more lines, all of
    // it shown, none of it under the close button.
    void longProjectNameShownWhole()
    {
        TestEnvironment env;
        ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        TemporaryStore store(clock);
        Project *project = test::addProject(
            store.context(), {.name = "Refonte complète du site de la boulangerie du quartier et de sa boutique"});
        ManagePhasesSheet sheet(store.context(), project);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *name = sheet.findChild<QLabel *>(QStringLiteral("projectName"));
        QVERIFY(name);
        const QRect wrapped = name->fontMetrics().boundingRect(QRect(0, 0, name->width(), 10000), Qt::TextWordWrap,
                                                               name->text());
        QVERIFY2(wrapped.height() <= name->height(), qPrintable(QString::number(wrapped.height())));
        QVERIFY(wrapped.height() > name->fontMetrics().height()); // more than one line here
        auto *close = sheet.findChild<QWidget *>(QStringLiteral("closeButton"));
        QVERIFY(name->mapTo(&sheet, QPoint(name->width(), 0)).x() <= close->mapTo(&sheet, QPoint(0, 0)).x());
    }

    void addingNumbersFromTheEnd()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site"});
        ManagePhasesSheet sheet(store.context(), project);
        QVERIFY(sheet.phases().isEmpty());
        auto *add = sheet.findChild<QAbstractButton *>(QStringLiteral("addPhaseButton"));

        // Blank is refused; Return in the field adds nothing.
        sheet.setNewPhaseName(QStringLiteral("  \t"));
        QVERIFY(!add->isEnabled());
        sheet.addPhase();
        sheet.setNewPhaseName(QStringLiteral("Design"));
        QTest::keyClick(sheet.findChild<MacTextField *>(QStringLiteral("newPhaseField")), Qt::Key_Return);
        QVERIFY(sheet.phases().isEmpty());

        add->click();
        QCOMPARE(sheet.newPhaseName(), QString());
        sheet.setNewPhaseName(QStringLiteral("  Build \t"));
        sheet.addPhase();
        sheet.setNewPhaseName(QStringLiteral("Build")); // duplicates are accepted
        sheet.addPhase();
        QTRY_COMPARE(listed(sheet), (QStringList{"Design:0", "Build:1", "Build:2"}));
        QVERIFY(!store->hasChanges());
        QTRY_COMPARE(sheet.findChildren<QWidget *>(QStringLiteral("phaseRow")).size(), 3);
    }

    void renaming()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"A", "B"}});
        ProjectPhase *a = project->sortedPhases().at(0);
        ProjectPhase *b = project->sortedPhases().at(1);
        TaskItem *task = test::addTask(store.context(), {.project = project, .phase = a});
        ManagePhasesSheet sheet(store.context(), project);

        // A second rename drops the first one unsaved.
        sheet.startRename(a);
        sheet.setEditingName(QStringLiteral("Alpha"));
        sheet.startRename(b);
        QCOMPARE(sheet.editingName(), QStringLiteral("B"));
        sheet.setEditingName(QStringLiteral("  Beta "));
        sheet.saveEdit(b);
        QCOMPARE(sheet.editingPhaseId(), std::nullopt);
        QCOMPARE(a->name(), QStringLiteral("A"));
        QCOMPARE(b->name(), QStringLiteral("Beta"));

        // Spaces only keep the old name and close the rename.
        sheet.startRename(a);
        sheet.setEditingName(QStringLiteral("   "));
        sheet.saveEdit(a);
        QCOMPARE(a->name(), QStringLiteral("A"));
        QCOMPARE(sheet.editingPhaseId(), std::nullopt);

        // The phase keeps its identity and its tasks.
        QCOMPARE(task->phase(), a);
        QVERIFY(!store->hasChanges());
    }

    void moving_data()
    {
        QTest::addColumn<QList<int>>("sources");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first to the end") << QList<int>{0} << 4 << QStringList{"B:0", "C:1", "D:2", "A:3"};
        QTest::newRow("last to the top") << QList<int>{3} << 0 << QStringList{"D:0", "A:1", "B:2", "C:3"};
        QTest::newRow("down one") << QList<int>{1} << 3 << QStringList{"A:0", "C:1", "B:2", "D:3"};
        QTest::newRow("onto itself") << QList<int>{1} << 1 << QStringList{"A:0", "B:1", "C:2", "D:3"};
        QTest::newRow("two rows") << QList<int>{0, 2} << 4 << QStringList{"B:0", "D:1", "A:2", "C:3"};
    }

    void moving()
    {
        QFETCH(QList<int>, sources);
        QFETCH(int, destination);
        QFETCH(QStringList, after);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"A", "B", "C", "D"}});
        // Indexes with gaps: a move numbers them densely again.
        project->sortedPhases().at(3)->setOrderIndex(9);
        ProjectPhase *a = project->sortedPhases().at(0);
        TaskItem *task = test::addTask(store.context(), {.project = project, .phase = a});
        ManagePhasesSheet sheet(store.context(), project);

        sheet.movePhases(sources, destination);
        QTRY_COMPARE(listed(sheet), after);
        QCOMPARE(task->phase(), a);
        QVERIFY(!store->hasChanges());
    }

    void deletingRenumbersAndFreesItsTasks()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"A", "B", "C"}});
        ProjectPhase *b = project->sortedPhases().at(1);
        TaskItem *task = test::addTask(store.context(), {.project = project, .phase = b});
        QVERIFY(store->save());
        ManagePhasesSheet sheet(store.context(), project);

        // The middle one goes without a confirmation; the others close the gap, so a
        // phase added next comes last, alone at its place.
        sheet.startRename(b);
        sheet.deletePhases({1});
        QTRY_COMPARE(listed(sheet), (QStringList{"A:0", "C:1"}));
        sheet.setNewPhaseName(QStringLiteral("D"));
        sheet.addPhase();
        QTRY_COMPARE(listed(sheet), (QStringList{"A:0", "C:1", "D:2"}));
        QTRY_COMPARE(sheet.findChildren<QWidget *>(QStringLiteral("phaseRow")).size(), 3);

        // Its task stays in the project, without a phase; all of it reached the file.
        QVERIFY(!task->phase());
        QCOMPARE(task->project(), project);
        QVERIFY(!store->hasChanges());
        const QUuid taskId = task->id();
        store.reopen();
        QVERIFY(store->find<TaskItem>(taskId));
        QVERIFY(!store->find<TaskItem>(taskId)->phase());
        QCOMPARE(test::phaseNamesOf(store->projects().first()), (QStringList{"A", "C", "D"}));

        // A row's own delete button does the same.
        ManagePhasesSheet again(store.context(), store->projects().first());
        auto *firstRow = again.findChildren<QWidget *>(QStringLiteral("phaseRow")).first();
        firstRow->findChild<QAbstractButton *>(QStringLiteral("deletePhaseButton"))->click();
        QTRY_COMPARE(listed(again), (QStringList{"C:0", "D:1"}));
    }

    void closingWritesNothingMore()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"A"}});
        QVERIFY(store->save());
        ManagePhasesSheet sheet(store.context(), project);
        sheet.startRename(project->sortedPhases().first());
        sheet.setEditingName(QStringLiteral("Dropped"));
        sheet.findChild<QAbstractButton *>(QStringLiteral("doneButton"))->click();
        QVERIFY(!sheet.isPresented());
        QCOMPARE(project->sortedPhases().first()->name(), QStringLiteral("A"));
        QVERIFY(!store->hasChanges());
    }
};

QTEST_MAIN(TestManagePhasesSheet)
#include "TestManagePhasesSheet.moc"
