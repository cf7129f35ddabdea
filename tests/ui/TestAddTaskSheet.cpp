// The new-task sheet: what the created task holds for each way of filling the form,
// the seeding of the phase and of a preset day, the date rows, and the title rule.
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/sheets/AddTaskSheet.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

using DateKind = AddTaskSheet::DateKind;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(0, 0));
}

} // namespace

class TestAddTaskSheet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    // Each row fills the form one way, creates, and says what the task holds.
    void createdTaskFields_data()
    {
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QDateTime>("planned"); // invalid: none
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QString>("phase"); // "" none
        QTest::newRow("nothing but a title") << "" << "Write" << "" << 1 << QDateTime() << QDateTime() << "Design";
        QTest::newRow("trimmed texts") << "trim" << "Write" << "" << 1 << QDateTime() << QDateTime() << "Design";
        QTest::newRow("high, second phase") << "high+build" << "Write" << "" << 2 << QDateTime() << QDateTime()
                                            << "Build";
        QTest::newRow("planning validated at once") << "plan-now" << "Write" << "" << 1 << kNow << QDateTime()
                                                    << "Design";
        QTest::newRow("a day clicked, then validated") << "plan-day" << "Write" << "" << 1 << day(14) << QDateTime()
                                                       << "Design";
        QTest::newRow("a day clicked, popover closed") << "plan-dismissed" << "Write" << "" << 1 << QDateTime()
                                                       << QDateTime() << "Design";
        QTest::newRow("a deadline set, then cleared") << "due-cleared" << "Write" << "" << 1 << QDateTime()
                                                      << QDateTime() << "Design";
        QTest::newRow("a deadline") << "due-day" << "Write" << "" << 1 << QDateTime() << day(20) << "Design";
        QTest::newRow("a phase deleted meanwhile") << "phase-gone" << "Write" << "" << 1 << QDateTime() << QDateTime()
                                                   << "";
    }

    void createdTaskFields()
    {
        QFETCH(QString, fill);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(int, priority);
        QFETCH(QDateTime, planned);
        QFETCH(QDateTime, due);
        QFETCH(QString, phase);
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"Design", "Build"}});
        AddTaskSheet sheet(store.context(), project);
        QSignalSpy closed(&sheet, &AddTaskSheet::isPresentedChanged);

        sheet.setTitle(fill == "trim" ? QStringLiteral(" \tWrite  ") : QStringLiteral("Write"));
        if (fill == "trim")
            sheet.setDescription(QStringLiteral("  \n \t\n"));
        if (fill == "high+build") {
            sheet.setSelectedPriority(TaskPriority::high);
            sheet.setSelectedPhaseID(project->sortedPhases().at(1)->id());
        }
        if (fill.startsWith("plan")) {
            PopoverFrame *popover = sheet.openPicker(DateKind::planning);
            QVERIFY(popover);
            if (fill != "plan-now")
                sheet.pickDate(DateKind::planning, day(14));
            if (fill == "plan-dismissed")
                popover->close();
            else
                popover->findChild<QAbstractButton *>(QStringLiteral("validateButton"))->click();
            QTRY_VERIFY(!sheet.picker());
        }
        if (fill.startsWith("due")) {
            sheet.openPicker(DateKind::deadline);
            sheet.pickDate(DateKind::deadline, day(20));
            sheet.validateDate(DateKind::deadline);
            QCOMPARE(sheet.dateText(DateKind::deadline), QStringLiteral("20 mars 2026"));
            // A screen reader reads the box by what it is, the date as its description.
            QAccessibleInterface *box =
                QAccessible::queryAccessibleInterface(sheet.findChild<DateBox *>(QStringLiteral("deadlineBox")));
            QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Échéance"));
            QCOMPARE(box->text(QAccessible::Description), QStringLiteral("20 mars 2026"));
            if (fill == "due-cleared") {
                sheet.clearDate(DateKind::deadline);
                QCOMPARE(sheet.dateText(DateKind::deadline), localized(QStringLiteral("no_deadline")));
                QCOMPARE(box->text(QAccessible::Name), QStringLiteral("Échéance"));
                QCOMPARE(box->text(QAccessible::Description), localized(QStringLiteral("no_deadline")));
            }
        }
        if (fill == "phase-gone")
            store->deleteRecord(project->sortedPhases().first());

        TaskItem *task = sheet.createTask();
        QVERIFY(task);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!sheet.isPresented());
        QVERIFY(!store->hasChanges()); // saved
        QCOMPARE(task->title(), title);
        QCOMPARE(task->taskDescription(), description);
        QCOMPARE(task->statusValue(), rawValue(TaskStatus::todo));
        QCOMPARE(task->priorityValue(), qint64(priority));
        QCOMPARE(task->plannedDate().value_or(QDateTime()), planned);
        QCOMPARE(task->dueDate().value_or(QDateTime()), due);
        QCOMPARE(task->phase() ? task->phase()->name() : QString(), phase);
        QCOMPARE(task->project(), project);
        QVERIFY(!task->parentTask());
    }

    void seeding_data()
    {
        QTest::addColumn<QStringList>("phases");
        QTest::addColumn<int>("initialPhase"); // -1 none
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("phaseSection");
        // From the overview, the phase with the lowest index is chosen.
        QTest::newRow("overview tab") << QStringList{"A", "B"} << -1 << true << "A" << true;
        QTest::newRow("phase tab") << QStringList{"A", "B"} << 1 << true << "B" << true;
        QTest::newRow("no phases") << QStringList{} << -1 << true << "" << false;
        QTest::newRow("no project") << QStringList{} << -1 << false << "" << false;
    }

    void seeding()
    {
        QFETCH(QStringList, phases);
        QFETCH(int, initialPhase);
        QFETCH(bool, withProject);
        QFETCH(QString, chosen);
        QFETCH(bool, phaseSection);
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = withProject ? test::addProject(store.context(), {.name = "Site", .phases = phases}) : nullptr;
        ProjectPhase *given = initialPhase >= 0 ? project->sortedPhases().at(initialPhase) : nullptr;
        AddTaskSheet sheet(store.context(), project, given);
        QString chosenName;
        if (sheet.selectedPhaseID() && project) {
            for (ProjectPhase *p : project->phases())
                if (p->id() == *sheet.selectedPhaseID())
                    chosenName = p->name();
        }
        QCOMPARE(chosenName, chosen);
        QCOMPARE(!sheet.findChild<QWidget *>(QStringLiteral("detailSection_phase_label"))->isHidden(), phaseSection);
        QCOMPARE(sheet.findChild<ElidedLabel *>(QStringLiteral("sheetSubtitle"))->text(),
                 withProject ? QStringLiteral("Site") : localized(QStringLiteral("global_task")));

        // Clicking the chosen chip again keeps it.
        const QList<QAbstractButton *> chips = sheet.findChildren<QAbstractButton *>(QStringLiteral("phaseChip"));
        QCOMPARE(chips.size(), phases.size() * (withProject ? 1 : 0));
        if (!chips.isEmpty()) {
            const auto before = sheet.selectedPhaseID();
            for (QAbstractButton *chip : chips)
                if (chip->property("selected").toBool())
                    chip->click();
            QCOMPARE(sheet.selectedPhaseID(), before);
        }

        sheet.setTitle(QStringLiteral("Loose"));
        TaskItem *task = sheet.createTask();
        QCOMPARE(task->project(), project);
        QCOMPARE(task->phase() ? task->phase()->name() : QString(), chosen);
    }

    // Phase chips longer than the form is wide stay on their line, which scrolls on
    // its own: the form never scrolls sideways, its sections keep the sheet's width,
    // and the chosen chip (here the last, from its tab) shows whole.
    void longPhaseNamesScrollInTheirOwnRow()
    {
        TestEnvironment env;
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(),
                                            {.name = "Site", .phases = {"Recherche documentaire approfondie",
                                                                        "Maquettes et prototypes interactifs",
                                                                        "Développement de la version bêta",
                                                                        "Recette et mise en production"}});
        AddTaskSheet sheet(store.context(), project, project->sortedPhases().last());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *form = sheet.findChild<QScrollArea *>(QStringLiteral("formScroll"));
        auto *chips = sheet.findChild<QScrollArea *>(QStringLiteral("phaseChips"));
        QVERIFY(form && chips);
        QTRY_COMPARE(form->widget()->width(), form->viewport()->width());
        QCOMPARE(form->horizontalScrollBar()->value(), 0);
        QVERIFY(form->widget()->width() <= sheet.width());
        auto *title = sheet.findChild<QWidget *>(QStringLiteral("titleField"));
        QVERIFY(title->mapTo(&sheet, QPoint(0, 0)).x() >= 24);
        QVERIFY(title->mapTo(&sheet, QPoint(title->width(), 0)).x() <= sheet.width() - 24);
        // The chips' own line is narrower than its content and scrolled to the chosen one.
        QVERIFY(chips->horizontalScrollBar()->maximum() > 0);
        const QList<QAbstractButton *> all = sheet.findChildren<QAbstractButton *>(QStringLiteral("phaseChip"));
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *chip : all)
            if (chip->property("selected").toBool())
                chosen = chip;
        QVERIFY(chosen);
        QCOMPARE(chosen->text(), QStringLiteral("Recette et mise en production"));
        const QRect shown(chosen->mapTo(chips->viewport(), QPoint(0, 0)), chosen->size());
        QTRY_VERIFY(chips->viewport()->rect().contains(shown));
        QCOMPARE(chips->height(), chosen->height());
    }

    void presetDayIsPlanned()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        AddTaskSheet sheet(store.context(), nullptr, nullptr, day(12));
        QVERIFY(sheet.date(DateKind::planning).isOn);
        QCOMPARE(sheet.dateText(DateKind::planning), QStringLiteral("12 mars 2026"));
        sheet.setTitle(QStringLiteral("Call"));
        QCOMPARE(sheet.createTask()->plannedDate(), std::optional<QDateTime>(day(12)));
    }

    void blankTitleCreatesNothing()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site"});
        AddTaskSheet sheet(store.context(), project);
        sheet.show();
        auto *create = sheet.findChild<QAbstractButton *>(QStringLiteral("createButton"));
        QVERIFY(!create->isEnabled());
        sheet.setTitle(QStringLiteral(" \t "));
        QVERIFY(!create->isEnabled());
        QVERIFY(!sheet.createTask());
        QVERIFY(sheet.isPresented());

        // Return in the title field neither creates nor closes.
        sheet.setTitle(QStringLiteral("Real"));
        QVERIFY(create->isEnabled());
        auto *field = sheet.findChild<MacTextField *>(QStringLiteral("titleField"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(sheet.isPresented());
        QCOMPARE(store->tasks().size(), 0);

        // Cancel writes nothing.
        sheet.findChild<QAbstractButton *>(QStringLiteral("cancelButton"))->click();
        QVERIFY(!sheet.isPresented());
        QCOMPARE(store->tasks().size(), 0);
    }
};

QTEST_MAIN(TestAddTaskSheet)
#include "TestAddTaskSheet.moc"
