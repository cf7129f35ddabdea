// The project sheet: seeding, trimming, the one-step write of a creation and of an
// edit (phases keep their identity), closing without writing, and a project deleted
// while its sheet is open.
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QMainWindow>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;

namespace {

QList<QAbstractButton *> buttonsNamed(QWidget *root, const QString &name)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>(name))
        out.append(b);
    return out;
}

// The positions of the tiles (or swatches) drawn as chosen.
QList<int> selectedIndexes(QWidget *root, const QString &name)
{
    QList<int> out;
    const QList<QAbstractButton *> buttons = buttonsNamed(root, name);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons.at(i)->property("selected").toBool())
            out << i;
    }
    return out;
}

// What happened around a save, in order.
struct Journal
{
    QStringList events;
    QList<Project *> created;
    QList<Project *> updated;
};

ProjectSheet *makeSheet(ModelContext &context, Project *project, Journal &journal)
{
    auto *sheet = new ProjectSheet(
        context, project,
        [&journal](Project *p) {
            journal.events << QStringLiteral("created");
            journal.created << p;
        },
        [&journal](Project *p) {
            journal.events << QStringLiteral("updated");
            journal.updated << p;
        });
    QObject::connect(sheet, &ProjectSheet::isPresentedChanged, sheet, [&journal](bool presented) {
        journal.events << (presented ? QStringLiteral("presented") : QStringLiteral("dismissed"));
    });
    return sheet;
}

Project *addProject(ModelContext &context, const QString &name, const QStringList &phases)
{
    return test::addProject(context, test::ProjectSpec()
                                         .named(name)
                                         .withPhases(phases)
                                         .describedAs(QStringLiteral("About"))
                                         .coloured(QStringLiteral("#10b981"))
                                         .withEmoji(QStringLiteral("🚀")));
}

// Whether the whole control shows: no scroll area around it hides a part of it.
bool fullyInView(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w
            && !w->rect().contains(QRect(control->mapTo(w, QPoint(0, 0)), control->size())))
            return false;
    }
    return true;
}

} // namespace

class TestProjectSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void newSheetStartsWithTheDefaults()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), nullptr, journal));
        QVERIFY(!sheet->isEditing());
        QCOMPARE(sheet->selectedEmoji(), QStringLiteral("📋"));
        QCOMPARE(sheet->selectedColor(), QStringLiteral("#7c3aed"));
        QCOMPARE(sheet->phaseNames(), QStringList{QStringLiteral("Phase 1")});
        QVERIFY(!sheet->canSave());
        QVERIFY(!sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->isEnabled());
        QCOMPARE(sheet->size(), QSize(ProjectSheet::kWidth, ProjectSheet::kHeight));
        QCOMPARE(buttonsNamed(sheet.data(), QStringLiteral("emojiTile")).size(), 24);
        QCOMPARE(buttonsNamed(sheet.data(), QStringLiteral("colorSwatch")).size(), 12);
        QCOMPARE(sheet->findChildren<QWidget *>(QStringLiteral("phaseChip")).size(), 1);
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("emojiTile")), QList<int>{0});
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("colorSwatch")), QList<int>{0});

        // The two tables entries that are easy to get wrong.
        QCOMPARE(ProjectSheet::emojis().at(11).toUcs4(), (QList<uint>{0x1F3D7, 0xFE0F}));
        QCOMPARE(ProjectSheet::emojis().at(17).toUcs4(), (QList<uint>{0x26A1}));

        // Creating starts in the name input.
        sheet->open();
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(sheet->findChild<MacTextField *>(QStringLiteral("nameField"))));

        // A pick in a grid changes the header icon and the chosen colour.
        buttonsNamed(sheet.data(), QStringLiteral("emojiTile")).at(3)->click();
        buttonsNamed(sheet.data(), QStringLiteral("colorSwatch")).at(4)->click();
        QCOMPARE(sheet->selectedEmoji(), QStringLiteral("💡"));
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("headerEmoji"))->text(), QStringLiteral("💡"));
        QCOMPARE(sheet->selectedColor(), QStringLiteral("#10b981"));
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("emojiTile")), QList<int>{3});
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("colorSwatch")), QList<int>{4});
        QVERIFY(journal.events.isEmpty());
    }

    void namesAreTrimmedOfSpacesAndTabsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QStringLiteral("Alpha") << true << QStringLiteral("Alpha");
        QTest::newRow("spaces and tabs around") << QStringLiteral(" \t Alpha beta\t  ") << true
                                                << QStringLiteral("Alpha beta");
        QTest::newRow("no-break space around") << QStringLiteral("\u00A0Alpha\u00A0") << true << QStringLiteral("Alpha");
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("spaces and tabs only") << QStringLiteral(" \t \t ") << false << QString();
        QTest::newRow("line breaks are not blank") << QStringLiteral("\n") << true << QStringLiteral("\n");
        QTest::newRow("line break kept inside") << QStringLiteral("  A\n ") << true << QStringLiteral("A\n");
    }

    void namesAreTrimmedOfSpacesAndTabsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(bool, saves);
        QFETCH(QString, stored);
        ManualClock clock;
        TemporaryStore store(clock);
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), nullptr, journal));
        sheet->open();
        QSignalSpy saved(&store.context(), &ModelContext::didSave);
        sheet->setName(typed);
        sheet->setDescription(QStringLiteral(" \n\t \n"));
        QCOMPARE(sheet->canSave(), saves);
        QCOMPARE(sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->isEnabled(), saves);
        sheet->saveProject();
        if (!saves) {
            QVERIFY(store->projects().isEmpty());
            QCOMPARE(saved.count(), 0);
            QVERIFY(sheet->isPresented());
            QVERIFY(sheet->isVisible());
            QVERIFY(journal.events.isEmpty());
            return;
        }
        QCOMPARE(store->projects().size(), 1);
        QCOMPARE(store->projects().first()->name(), stored);
        QCOMPARE(store->projects().first()->projectDescription(), QString());
    }

    void creationIsWrittenInOneStepThenReported()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), nullptr, journal));
        sheet->open();
        QSignalSpy saved(&store.context(), &ModelContext::didSave);
        sheet->setName(QStringLiteral("Launch"));
        sheet->setDescription(QStringLiteral("  The big one \n"));
        sheet->setSelectedEmoji(QStringLiteral("🎯"));
        sheet->setSelectedColor(QStringLiteral("#f97316"));
        sheet->setNewPhaseName(QStringLiteral("Build"));
        sheet->addPhase();
        sheet->setNewPhaseName(QStringLiteral("Build"));
        sheet->addPhase(); // duplicates are kept
        sheet->setPhaseName(0, QString()); // an erased chip is saved with an empty name
        QVERIFY(store->projects().isEmpty()); // nothing is written before the save
        sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->click();

        QCOMPARE(saved.count(), 1);
        QCOMPARE(journal.events, (QStringList{QStringLiteral("dismissed"), QStringLiteral("created")}));
        QVERIFY(!sheet->isVisible());
        QCOMPARE(store->projects().size(), 1);
        Project *project = store->projects().first();
        QCOMPARE(journal.created, QList<Project *>{project});
        QVERIFY(!store->hasChanges());

        const QUuid id = project->id();
        store.reopen();
        project = store->find<Project>(id);
        QVERIFY(project);
        QCOMPARE(project->name(), QStringLiteral("Launch"));
        QCOMPARE(project->projectDescription(), QStringLiteral("The big one"));
        QCOMPARE(project->emoji(), QStringLiteral("🎯"));
        QCOMPARE(project->colorHex(), QStringLiteral("#f97316"));
        QCOMPARE(project->createdAt(), clock.now());
        QCOMPARE(test::phaseNamesOf(project), (QStringList{QString(), QStringLiteral("Build"), QStringLiteral("Build")}));
        const QList<ProjectPhase *> phases = project->sortedPhases();
        for (int i = 0; i < phases.size(); ++i)
            QCOMPARE(phases.at(i)->orderIndex(), i);
    }

    void editingKeepsThePhasesTheirTasksAreFiledUnder()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"Design", "Build", "Ship"});
        const QList<ProjectPhase *> phases = project->sortedPhases();
        const QUuid design = phases.at(0)->id(), build = phases.at(1)->id(), ship = phases.at(2)->id();
        QList<QUuid> taskIds;
        for (ProjectPhase *phase : phases) {
            auto *task = new TaskItem(QUuid::createUuid(), phase->name() + " task", {}, TaskStatus::todo,
                                      TaskPriority::medium, std::nullopt, std::nullopt, clock.now(), project, phase);
            taskIds << task->id();
        }
        QVERIFY(store->save());

        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        QVERIFY(sheet->isEditing());
        QCOMPARE(sheet->name(), QStringLiteral("Site"));
        QCOMPARE(sheet->selectedEmoji(), QStringLiteral("🚀"));
        QCOMPARE(sheet->phaseNames(), (QStringList{"Design", "Build", "Ship"}));
        sheet->open();
        QSignalSpy saved(&store.context(), &ModelContext::didSave);
        // Rename Build, move Ship first, remove Design (through its chip), add Review.
        sheet->setPhaseName(1, QStringLiteral("Build it"));
        sheet->movePhase(2, 0);
        QCOMPARE(sheet->phaseNames(), (QStringList{"Ship", "Design", "Build it"}));
        QList<QAbstractButton *> remove = buttonsNamed(sheet.data(), QStringLiteral("removePhaseButton"));
        QCOMPARE(remove.size(), 3);
        remove.at(1)->click();
        QCOMPARE(sheet->phaseNames(), (QStringList{"Ship", "Build it"}));
        auto *newPhase = sheet->findChild<MacTextField *>(QStringLiteral("newPhaseField"));
        newPhase->setFocus();
        QTest::keyClicks(newPhase, QStringLiteral("  Review "));
        QTest::keyClick(newPhase, Qt::Key_Return);
        QCOMPARE(sheet->phaseNames(), (QStringList{"Ship", "Build it", "Review"}));
        QCOMPARE(sheet->newPhaseName(), QString());
        QCOMPARE(project->phases().size(), 3); // still nothing written
        sheet->saveProject();

        QCOMPARE(saved.count(), 1);
        QCOMPARE(journal.events, (QStringList{QStringLiteral("dismissed"), QStringLiteral("updated")}));
        QCOMPARE(journal.updated, QList<Project *>{project});
        const QUuid projectId = project->id();
        store.reopen();
        project = store->find<Project>(projectId);
        QCOMPARE(test::phaseNamesOf(project), (QStringList{"Ship", "Build it", "Review"}));
        const QList<ProjectPhase *> after = project->sortedPhases();
        QCOMPARE(after.at(0)->id(), ship);
        QCOMPARE(after.at(1)->id(), build);
        QVERIFY(after.at(2)->id() != design);
        QCOMPARE(after.at(2)->orderIndex(), 2);
        QVERIFY(!store->find<ProjectPhase>(design));
        // The tasks stay; the one of the removed phase has none any more.
        QCOMPARE(store->find<TaskItem>(taskIds.at(0))->phase(), nullptr);
        QCOMPARE(store->find<TaskItem>(taskIds.at(1))->phase()->id(), build);
        QCOMPARE(store->find<TaskItem>(taskIds.at(2))->phase()->id(), ship);
        QCOMPARE(project->tasks().size(), 3);
    }

    void editingWithoutChangesKeepsEverything()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"A", "A", "B"});
        project->setColorHex(QStringLiteral("not a colour")); // outside the tables: kept as it is
        QVERIFY(store->save());
        QList<QUuid> before;
        for (ProjectPhase *phase : project->sortedPhases())
            before << phase->id();
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("colorSwatch")), QList<int>{});
        QCOMPARE(selectedIndexes(sheet.data(), QStringLiteral("emojiTile")), QList<int>{1});
        sheet->saveProject();
        QList<QUuid> after;
        for (ProjectPhase *phase : project->sortedPhases())
            after << phase->id();
        QCOMPARE(after, before);
        QCOMPARE(test::phaseNamesOf(project), (QStringList{"A", "A", "B"}));
        QCOMPARE(project->colorHex(), QStringLiteral("not a colour"));
        QCOMPARE(project->projectDescription(), QStringLiteral("About"));
    }

    // Editing does not start in the name input: a long name shows from its start,
    // and Tab brings the keyboard into the sheet.
    void editingLeavesTheNameUnfocused()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        const QString name = QStringLiteral("Refonte complète du site de la boulangerie du quartier, printemps");
        Project *project = addProject(store.context(), name, {"A"});
        Journal journal;
        QMainWindow window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProjectSheet *sheet = makeSheet(store.context(), project, journal);
        sheet->setParent(&window, sheet->windowFlags());
        sheet->open();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(sheet));
        QTest::qWait(300); // past the key-window fix's delay
        auto *field = sheet->findChild<MacTextField *>(QStringLiteral("nameField"));
        QVERIFY(!field->hasFocus());
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == sheet);
        QVERIFY(field->displayedText().startsWith(QStringLiteral("Refonte")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
        sheet->done(QDialog::Rejected);
    }

    void anEmptyStripSavesNoPhaseAndReopensWithTheDefault()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"A", "B"});
        Journal journal;
        {
            QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
            sheet->removePhase(0);
            sheet->removePhase(0);
            sheet->removePhase(5); // outside the list: nothing
            QVERIFY(sheet->phaseNames().isEmpty());
            sheet->saveProject();
        }
        QVERIFY(project->phases().isEmpty());
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        QCOMPARE(sheet->phaseNames(), QStringList{QStringLiteral("Phase 1")});
        sheet->saveProject();
        QCOMPARE(test::phaseNamesOf(project), QStringList{QStringLiteral("Phase 1")});
        QCOMPARE(project->sortedPhases().first()->orderIndex(), 0);
    }

    void addingAPhaseTrimsAndIgnoresBlanks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byReturn");
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<QString>("inputAfter");
        const QString p1 = QStringLiteral("Phase 1");
        QTest::newRow("button") << QStringLiteral(" Review  ") << false << QStringList{p1, "Review"} << QString();
        QTest::newRow("return") << QStringLiteral("  Review ") << true << QStringList{p1, "Review"} << QString();
        QTest::newRow("blank by button") << QStringLiteral("    ") << false << QStringList{p1}
                                         << QStringLiteral("    ");
        QTest::newRow("blank by return") << QStringLiteral("   ") << true << QStringList{p1} << QStringLiteral("   ");
    }

    void addingAPhaseTrimsAndIgnoresBlanks()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byReturn);
        QFETCH(QStringList, phases);
        QFETCH(QString, inputAfter);
        ManualClock clock;
        TemporaryStore store(clock);
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), nullptr, journal));
        sheet->open();
        auto *input = sheet->findChild<MacTextField *>(QStringLiteral("newPhaseField"));
        auto *add = sheet->findChild<QAbstractButton *>(QStringLiteral("addPhaseButton"));
        input->setFocus();
        QTest::keyClicks(input, typed);
        QCOMPARE(add->isEnabled(), phases.size() > 1);
        if (byReturn)
            QTest::keyClick(input, Qt::Key_Return);
        else
            add->click();
        QCOMPARE(sheet->phaseNames(), phases);
        QCOMPARE(sheet->newPhaseName(), inputAfter);
        QCOMPARE(input->text(), inputAfter);
        QCOMPARE(sheet->findChildren<QWidget *>(QStringLiteral("phaseChip")).size(), phases.size());
        QVERIFY(sheet->isPresented()); // Return never saves or closes
        QVERIFY(store->projects().isEmpty());
    }

    void closingWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << QStringLiteral("closeButton");
        QTest::newRow("cancel") << QStringLiteral("cancelButton");
        QTest::newRow("escape") << QStringLiteral("escape");
    }

    void closingWritesNothing()
    {
        QFETCH(QString, how);
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"A", "B"});
        QVERIFY(store->save());
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        sheet->open();
        sheet->setName(QStringLiteral("Other"));
        sheet->setSelectedColor(QStringLiteral("#ef4444"));
        sheet->removePhase(0);
        sheet->setNewPhaseName(QStringLiteral("C"));
        sheet->addPhase();
        if (how == QLatin1String("escape"))
            QTest::keyClick(sheet.data(), Qt::Key_Escape);
        else
            sheet->findChild<QAbstractButton *>(how)->click();
        QVERIFY(!sheet->isPresented());
        QVERIFY(!sheet->isVisible());
        QCOMPARE(journal.events, QStringList{QStringLiteral("dismissed")});
        QVERIFY(!store->hasChanges());
        QCOMPARE(project->name(), QStringLiteral("Site"));
        QCOMPARE(project->colorHex(), QStringLiteral("#10b981"));
        QCOMPARE(test::phaseNamesOf(project), (QStringList{"A", "B"}));
    }

    // Tab goes through the sheet as it is drawn, the phases in their order before the
    // new phase's field, and each control it reaches is scrolled into view, the name
    // field too when Tab comes round to it from the header's close button.
    void tabGoesThroughTheSheetAsDrawnAndShowsEachStop()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"A", "B"});
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet.data()));
        sheet->setNewPhaseName(QStringLiteral("C"));
        sheet->addPhase(); // a chip made after the sheet was built takes its place too
        // Laid out in the strip, after the second one.
        const QList<QWidget *> chips = sheet->findChildren<QWidget *>(QStringLiteral("phaseChip"));
        QCOMPARE(chips.size(), 3);
        QTRY_VERIFY(chips.last()->isVisible() && chips.last()->x() > chips.at(1)->x());
        sheet->findChild<MacTextField *>(QStringLiteral("nameField"))->setFocus(Qt::TabFocusReason);

        QStringList order;
        for (int i = 0; i < 17; ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            order << QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Name);
            QVERIFY2(fullyInView(focus), qPrintable(order.last()));
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"Nom", "Description", "🚀", "Émeraude", "Nom de la phase 1",
                                     "Retirer la phase 1", "Nom de la phase 2", "Retirer la phase 2",
                                     "Nom de la phase 3", "Retirer la phase 3", "Nom de la nouvelle phase", "Annuler",
                                     "Enregistrer", "Fermer", "Nom", "Description", "🚀"}));
    }

    void aProjectDeletedWhileItsSheetIsOpenClosesIt()
    {
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), {"A"});
        QVERIFY(store->save());
        Journal journal;
        QScopedPointer<ProjectSheet> sheet(makeSheet(store.context(), project, journal));
        sheet->open();
        sheet->setName(QStringLiteral("Renamed"));
        store->deleteRecord(project);
        QVERIFY(!sheet->isPresented());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!sheet->project());
        sheet->saveProject(); // nothing left to write into, no crash
        QCOMPARE(journal.events, QStringList{QStringLiteral("dismissed")});
        QVERIFY(store->projects().isEmpty());
        QVERIFY(store->phases().isEmpty());
    }
};

QTEST_MAIN(TestProjectSheet)
#include "TestProjectSheet.moc"
