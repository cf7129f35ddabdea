// The daily agenda on a manual clock: the day list around midnight, the session
// queue kept in step with a non-empty list of today, quick add, unscheduling, the
// planning sheet and its picker, the strip of days and the calendar button.
#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "support/DeepWorkFixture.h"
#include "support/NoRoomToWrite.h"
#include "support/Records.h"
#include "ui/agenda/AgendaActionButton.h"
#include "ui/agenda/AgendaComponents.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/agenda/AgendaTaskCard.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/agenda/EmptyAgendaView.h"
#include "ui/agenda/FilteredTaskList.h"
#include "ui/agenda/HorizontalDatePicker.h"
#include "ui/agenda/TaskPlannerPickerContent.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/TaskDetailView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <cstdlib>

using namespace vr;
using test::addProject;
using test::addTask;

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->title();
    return out;
}

// Lets the store deliver its coalesced change (the live queries run again).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void typeInto(QWidget *field, const QString &text)
{
    QTest::keyClicks(field, text);
}

// The pixels of the button's top band, above its square, in the error red: only the
// count's badge reaches there.
int badgePixels(QWidget *button)
{
    button->resize(button->sizeHint());
    const QImage image = button->grab().toImage();
    const QColor red = Palette::error();
    int count = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - red.red()) + std::abs(c.green() - red.green())
                         + std::abs(c.blue() - red.blue()) < 24;
        }
    return count;
}

} // namespace

class TestDailyAgenda : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    // The list of a day: planned within it (23:59 in, 00:00 of the next day out), or
    // due in it without a plan; open top-level tasks only; highest priority first.
    void dayListAroundMidnight()
    {
        test::DeepWorkFixture f;
        f.clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(23, 59)));
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        const QDateTime tomorrow = today.addDays(1);
        addTask(c, {.title = "late", .priority = TaskPriority::low, .plannedDate = today.addSecs(23 * 3600 + 59 * 60)});
        addTask(c, {.title = "midnight", .plannedDate = tomorrow});
        addTask(c, {.title = "due 23:30", .priority = TaskPriority::high, .dueDate = today.addSecs(23 * 3600 + 1800)});
        addTask(c, {.title = "due 00:00", .dueDate = tomorrow});
        addTask(c, {.title = "planned tomorrow, due today", .dueDate = today.addSecs(3600), .plannedDate = tomorrow});
        addTask(c, {.title = "medium", .plannedDate = today});
        addTask(c, {.title = "done", .status = TaskStatus::done, .plannedDate = today});
        TaskItem *parent = addTask(c, {.title = "parent", .plannedDate = tomorrow.addDays(3)});
        addTask(c, {.title = "sub", .plannedDate = today, .parent = parent});

        FilteredTaskList list(f.services, today.date());
        QCOMPARE(titles(list.filteredTasks()), QStringList({"due 23:30", "medium", "late"}));
        QCOMPARE(list.cards().size(), 3);
        list.setSelectedDate(tomorrow.date());
        QCOMPARE(titles(list.filteredTasks()), QStringList({"midnight", "due 00:00", "planned tomorrow, due today"}));
    }

    // The queue moves only on changes of a non-empty list while today is shown:
    // not on the first content, not for a task arriving in an empty list.
    void queueFollowsChangesOfTodaysList()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        TaskItem *a = addTask(c, {.title = "A", .priority = TaskPriority::high, .plannedDate = today});
        TaskItem *b = addTask(c, {.title = "B", .plannedDate = today});
        TaskItem *elsewhere = addTask(c, {.title = "tomorrow", .plannedDate = today.addDays(1)});
        TaskItem *unplanned = addTask(c, {.title = "unplanned"});
        f.timer.addTaskToQueue(elsewhere);
        elsewhere->setPlannedDate(today.addDays(1));
        f.timer.addTaskToQueue(unplanned);
        unplanned->setPlannedDate(std::nullopt);
        settle();

        FilteredTaskList list(f.services, today.date());
        // Opening on today queues nothing.
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"tomorrow", "unplanned"}));

        // A task due today joins the list: the list's tasks are queued, and the
        // one only due today becomes planned for today.
        TaskItem *due = addTask(c, {.title = "due", .priority = TaskPriority::low, .dueDate = today.addSecs(3600)});
        settle();
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"tomorrow", "unplanned", "A", "B", "due"}));
        QCOMPARE(due->plannedDate(), std::optional<QDateTime>(today));

        // B done: it leaves the queue and its plan; the others stay, including the
        // queued tasks planned for another day or for none.
        b->setStatus(TaskStatus::done);
        settle();
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"tomorrow", "unplanned", "A", "due"}));
        QCOMPARE(b->plannedDate(), std::nullopt);
        QCOMPARE(a->plannedDate(), std::optional<QDateTime>(today));
    }

    void queueUntouchedByEmptyListsAndOtherDays()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        FilteredTaskList list(f.services, today.date());
        QVERIFY(list.filteredTasks().isEmpty());

        // The first task of an empty today is not queued by the list.
        TaskItem *first = addTask(c, {.title = "first", .plannedDate = today});
        settle();
        QCOMPARE(list.filteredTasks().size(), 1);
        QVERIFY(f.timer.taskQueue().isEmpty());

        // Changes on another day never move the queue.
        list.setSelectedDate(today.date().addDays(2));
        addTask(c, {.title = "later 1", .plannedDate = today.addDays(2)});
        settle();
        addTask(c, {.title = "later 2", .plannedDate = today.addDays(2)});
        settle();
        QVERIFY(f.timer.taskQueue().isEmpty());

        // Moving from a day with tasks to today with tasks queues today's list.
        list.setSelectedDate(today.date());
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"first"}));

        // Moving to today from an empty day queues nothing.
        f.timer.removeTaskFromQueue(first);
        first->setPlannedDate(today);
        settle();
        list.setSelectedDate(today.date().addDays(5));
        QVERIFY(list.filteredTasks().isEmpty());
        list.setSelectedDate(today.date());
        QVERIFY(f.timer.taskQueue().isEmpty());
    }

    // Quick add: a blank title does nothing; the title is stored as typed, planned on
    // the shown day, queued only on today; a failed save adds nothing and keeps the text.
    void quickAdd()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        FilteredTaskList list(f.services, today.date());

        list.setQuickTaskTitle(QStringLiteral(" \t "));
        list.createQuickTaskWithoutProject();
        QVERIFY(c.tasks().isEmpty());
        QCOMPARE(list.quickTaskTitle(), QStringLiteral(" \t "));

        list.setQuickTaskTitle(QString());
        typeInto(list.quickAddField(), QStringLiteral("  Write report "));
        QVERIFY(list.quickAddReturn()->isVisibleTo(&list));
        QTest::keyClick(list.quickAddField(), Qt::Key_Return);
        QCOMPARE(c.tasks().size(), 1);
        TaskItem *added = c.tasks().first();
        QCOMPARE(added->title(), QStringLiteral("  Write report "));
        QCOMPARE(added->plannedDate(), std::optional<QDateTime>(today));
        QCOMPARE(added->priority(), TaskPriority::medium);
        QCOMPARE(added->status(), TaskStatus::todo);
        QVERIFY(!added->project());
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"  Write report "}));
        QVERIFY(list.quickTaskTitle().isEmpty());
        QVERIFY(!c.hasChanges());
        QTRY_COMPARE(f.player.names, QStringList({"Pop"}));

        // Another day: planned there, not queued.
        list.setSelectedDate(today.date().addDays(1));
        list.setQuickTaskTitle(QStringLiteral("Tomorrow"));
        list.createQuickTaskWithoutProject();
        QCOMPARE(c.tasks().size(), 2);
        QCOMPARE(f.timer.taskQueue().size(), 1);

        // No room on the disk: nothing added, nothing queued, the text stays.
        list.setSelectedDate(today.date());
        list.setQuickTaskTitle(QStringLiteral("Lost"));
        {
            test::NoRoomToWrite full;
            list.createQuickTaskWithoutProject();
        }
        settle();
        QCOMPARE(c.tasks().size(), 2);
        QCOMPARE(f.timer.taskQueue().size(), 1);
        QCOMPARE(list.quickTaskTitle(), QStringLiteral("Lost"));
    }

    // Unscheduling a task of a project clears its plan and deadline without asking;
    // one without a project is deleted once confirmed; cancelling changes nothing.
    void unschedule()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        Project *project = addProject(c);
        TaskItem *inProject = addTask(c, {.title = "project task", .dueDate = today.addDays(3), .plannedDate = today,
                                          .project = project});
        TaskItem *loose = addTask(c, {.title = "loose", .plannedDate = today});
        addTask(c, {.title = "kept", .plannedDate = today});
        f.timer.addTaskToQueue(inProject);
        f.timer.addTaskToQueue(loose);
        c.save();
        settle();
        FilteredTaskList list(f.services, today.date());
        QCOMPARE(list.filteredTasks().size(), 3);

        list.requestUnschedule(inProject);
        QVERIFY(!list.unscheduleDialog());
        QCOMPARE(inProject->plannedDate(), std::nullopt);
        QCOMPARE(inProject->dueDate(), std::nullopt);
        QVERIFY(!inProject->isDeleted());
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"loose"}));
        QVERIFY(!c.hasChanges());

        list.requestUnschedule(loose);
        QVERIFY(list.unscheduleDialog());
        QCOMPARE(list.taskToUnschedule(), loose);
        list.unscheduleDialog()->cancelButton()->click();
        QVERIFY(!list.taskToUnschedule());
        QVERIFY(!loose->isDeleted());
        QCOMPARE(loose->plannedDate(), std::optional<QDateTime>(today));
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"loose"}));

        // The card's context menu and hover button ask the same.
        settle();
        list.requestUnschedule(loose);
        QVERIFY(list.unscheduleDialog()->message().contains(localized(QStringLiteral("confirm_unschedule_task_message"))));
        const QUuid id = loose->id();
        list.unscheduleDialog()->confirmButton()->click();
        QVERIFY(!c.find<TaskItem>(id));
        // "kept" joined the queue when the project task left the list.
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"kept"}));
        QVERIFY(!c.hasChanges());
        settle();
        QCOMPARE(titles(list.filteredTasks()), QStringList({"kept"}));
    }

    void unscheduleFailingToSaveKeepsThePlan()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        Project *project = addProject(c);
        TaskItem *task = addTask(c, {.title = "t", .dueDate = today, .plannedDate = today, .project = project});
        f.timer.addTaskToQueue(task);
        c.save();
        FilteredTaskList list(f.services, today.date());
        {
            test::NoRoomToWrite full;
            list.unschedule(task);
        }
        QCOMPARE(task->plannedDate(), std::optional<QDateTime>(today));
        QCOMPARE(task->dueDate(), std::optional<QDateTime>(today));
        QCOMPARE(f.timer.taskQueue().size(), 1);
    }

    // The card: project line, both late marks, the priority of an odd stored number,
    // and the hover button.
    void card()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        Project *project = addProject(c, test::ProjectSpec().named("Site"));
        // Two different late dates: each mark shows its own.
        TaskItem *late = addTask(c, {.title = "late", .dueDate = today.addDays(-1), .plannedDate = today.addDays(-3),
                                     .project = project});
        TaskItem *odd = addTask(c, {.title = "odd", .plannedDate = today});
        odd->setPriorityValue(9);

        const AgendaTaskCard::Look lateLook = AgendaTaskCard::lookOf(*late, f.clock);
        QCOMPARE(lateLook.projectName, std::optional<QString>("Site"));
        QVERIFY(lateLook.overdueText && !lateLook.overdueText->isEmpty());
        QVERIFY(lateLook.plannedLateText && !lateLook.plannedLateText->isEmpty());
        QCOMPARE(lateLook.overdueText, late->formattedDueDate(f.clock));
        QCOMPARE(lateLook.plannedLateText, late->formattedPlannedDate(f.clock));
        QVERIFY(*lateLook.overdueText != *lateLook.plannedLateText);
        const AgendaTaskCard::Look oddLook = AgendaTaskCard::lookOf(*odd, f.clock);
        QCOMPARE(oddLook.projectName, std::nullopt);
        QCOMPARE(oddLook.overdueText, std::nullopt);
        QCOMPARE(oddLook.plannedLateText, std::nullopt);
        QCOMPARE(oddLook.priorityLabel, localized(QStringLiteral("medium")));

        int unscheduled = 0;
        AgendaTaskCard card(odd, 0, f.clock, [&] { ++unscheduled; });
        card.resize(400, card.sizeHint().height());
        card.show();
        QVERIFY(!card.unscheduleButton()->isVisible());
        card.setHovered(true);
        QVERIFY(card.unscheduleButton()->isVisible());
        card.unscheduleButton()->click();
        QCOMPARE(unscheduled, 1);
    }

    // The empty day and the action bar ask for the planning sheet on their tabs.
    void planningRequests()
    {
        test::DeepWorkFixture f;
        FilteredTaskList list(f.services, f.clock.startOfToday().date());
        QList<PlanningTab> asked;
        connect(&list, &FilteredTaskList::planningSheetRequested, this, [&](PlanningTab tab) { asked << tab; });
        list.emptyView()->addButton()->click();
        list.emptyView()->planButton()->click();
        list.planTaskButton()->click();
        list.addTaskButton()->click();
        QCOMPARE(asked, QList<PlanningTab>({PlanningTab::quickAdd, PlanningTab::pickExisting,
                                            PlanningTab::pickExisting, PlanningTab::quickAdd}));
        QCOMPARE(planningTabFromRaw(QStringLiteral("plan_a_task")), std::optional(PlanningTab::pickExisting));
        QCOMPARE(planningTabFromRaw(QStringLiteral("other")), std::nullopt);
    }

    // The picker: unplanned open top-level tasks, by project and by title search.
    void pickerFilters_data()
    {
        QTest::addColumn<int>("project"); // -1 all, 0 the first project, 1 the second
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all") << -1 << QString() << QStringList({"High Report", "due only", "loose report", "other"});
        QTest::newRow("project") << 0 << QString() << QStringList({"High Report", "due only"});
        QTest::newRow("empty project") << 1 << QString() << QStringList();
        QTest::newRow("case-insensitive") << -1 << QStringLiteral("report")
                                          << QStringList({"High Report", "loose report"});
        QTest::newRow("project and search") << 0 << QStringLiteral("REP") << QStringList({"High Report"});
        QTest::newRow("description not searched") << -1 << QStringLiteral("secret") << QStringList();
        QTest::newRow("a space") << -1 << QStringLiteral(" ")
                                 << QStringList({"High Report", "due only", "loose report"});
    }
    void pickerFilters()
    {
        QFETCH(int, project);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        Project *first = addProject(c, test::ProjectSpec().named("Alpha"));
        Project *second = addProject(c, test::ProjectSpec().named("Beta"));
        addTask(c, {.title = "due only", .dueDate = today, .project = first});
        addTask(c, {.title = "loose report", .priority = TaskPriority::low});
        addTask(c, {.title = "High Report", .priority = TaskPriority::high, .project = first});
        TaskItem *other = addTask(c, {.title = "other", .priority = TaskPriority::low});
        other->setTaskDescription(QStringLiteral("secret"));
        addTask(c, {.title = "planned report", .plannedDate = today.addDays(-3)});
        addTask(c, {.title = "done report", .status = TaskStatus::done});
        TaskItem *parent = addTask(c, {.title = "parent", .plannedDate = today});
        addTask(c, {.title = "sub report", .parent = parent});

        TaskPlannerPickerContent picker(&c, today.date());
        if (project >= 0)
            picker.setSelectedProjectID((project == 0 ? first : second)->id());
        picker.setSearchText(search);
        QCOMPARE(titles(picker.shownTasks()), shown);
        QCOMPARE(picker.showsEmptyState(), shown.isEmpty());
        QCOMPARE(picker.emptySymbol(), project >= 0 ? QStringLiteral("folder.badge.questionmark")
                                                    : QStringLiteral("tray.fill"));
        QCOMPARE(picker.emptyTitleKey(), search.isEmpty() ? QStringLiteral("clean_state_title")
                                                          : QStringLiteral("no_results"));
    }

    // Choosing a chip past the row's right edge keeps the row where it was scrolled,
    // the chip chosen in view and the keyboard focus on it: the chips are not built
    // again for a choice.
    void pickerChipKeepsItsPlace()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        QList<Project *> projects;
        for (int i = 0; i < 8; ++i)
            projects << addProject(c, test::ProjectSpec().named(QStringLiteral("Projet au nom assez long %1").arg(i)));
        c.save();
        TaskPlannerPickerContent picker(&c, f.clock.startOfToday().date());
        picker.resize(480, 500);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        auto *scroll = picker.findChild<QScrollArea *>(QStringLiteral("pickerChips"));
        QVERIFY(scroll);
        const QList<ProjectFilterChip *> chips = picker.chips();
        ProjectFilterChip *last = chips.last();
        last->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(scroll->horizontalScrollBar()->value() > 0);
        const int scrolled = scroll->horizontalScrollBar()->value();
        QTest::keyClick(last, Qt::Key_Space);
        settle();
        QCOMPARE(picker.chips(), chips);
        QVERIFY(last->isSelected());
        QVERIFY(!chips.first()->isSelected());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(last));
        QCOMPARE(scroll->horizontalScrollBar()->value(), scrolled);
        const QRect inView(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(scroll->viewport()->rect().contains(inView));

        // Back to all, from the keyboard too.
        chips.first()->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(chips.first(), Qt::Key_Space);
        settle();
        QCOMPARE(picker.chips(), chips);
        QVERIFY(chips.first()->isSelected());
        QVERIFY(!last->isSelected());
    }

    // A row plans its task for the sheet's day a tenth of a second after the click
    // and saves; nothing is queued; the row leaves. Planned into today's non-empty
    // list it is queued by the list; a failed save keeps the task unplanned.
    void pickerPlans()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        addTask(c, {.title = "already", .plannedDate = today});
        TaskItem *task = addTask(c, {.title = "to plan"});
        TaskItem *other = addTask(c, {.title = "other", .priority = TaskPriority::low});
        c.save();
        FilteredTaskList list(f.services, today.date());
        TaskPlannerPickerContent picker(&c, today.date());
        QCOMPARE(picker.rows().size(), 2);
        PlannerTaskRow *row = picker.rows().first();
        QCOMPARE(row->task(), task);
        QCOMPARE(PlannerTaskRow::projectLine(*task), QStringLiteral("Sans projet"));
        row->click();
        QVERIFY(row->isPressed());
        QCOMPARE(task->plannedDate(), std::nullopt);
        QTRY_COMPARE(task->plannedDate(), std::optional<QDateTime>(today));
        QVERIFY(!c.hasChanges());
        settle();
        QCOMPARE(titles(picker.shownTasks()), QStringList({"other"}));
        // The list of today already held a task: its change queued both.
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"already", "to plan"}));

        {
            test::NoRoomToWrite full;
            QVERIFY(!picker.plan(other));
        }
        QCOMPARE(other->plannedDate(), std::nullopt);
        settle();
        QCOMPARE(titles(picker.shownTasks()), QStringList({"other"}));
    }

    // The new-task form: defaults, Return adds nothing, the button is off without a
    // title; an add on today queues once and closes; on another day it does not
    // queue; a failed save keeps the sheet open and queues nothing.
    void newTaskForm()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        QWidget window;
        AgendaPlanningSheet sheet(f.services, today.date(), PlanningTab::quickAdd, &window);
        QCOMPARE(sheet.title(), localized(QStringLiteral("new_task")));
        QVERIFY(!sheet.picker());
        QuickAddTab *form = sheet.quickAddTab();
        QVERIFY(form);
        QVERIFY(!form->addButton()->isEnabled());
        QCOMPARE(form->selectedPriority(), TaskPriority::medium);
        typeInto(form->titleField(), QStringLiteral(" x "));
        QTest::keyClick(form->titleField(), Qt::Key_Return);
        QVERIFY(c.tasks().isEmpty());
        QVERIFY(form->addButton()->isEnabled());

        sheet.open();
        {
            test::NoRoomToWrite full;
            QVERIFY(!form->addTask());
        }
        QVERIFY(sheet.isVisible());
        QVERIFY(c.tasks().isEmpty());
        QVERIFY(f.timer.taskQueue().isEmpty());

        form->addButton()->click();
        QVERIFY(!sheet.isPresented());
        QVERIFY(!sheet.isVisible());
        QCOMPARE(c.tasks().size(), 1);
        TaskItem *task = c.tasks().first();
        QCOMPARE(task->title(), QStringLiteral(" x "));
        QCOMPARE(task->taskDescription(), QString());
        QCOMPARE(task->status(), TaskStatus::todo);
        QCOMPARE(task->priorityValue(), 1);
        QVERIFY(!task->project() && !task->phase() && !task->dueDate());
        QCOMPARE(task->plannedDate(), std::optional<QDateTime>(today));
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({" x "}));

        Project *beta = addProject(c, test::ProjectSpec().named("Beta"));
        addProject(c, test::ProjectSpec().named("Alpha"));
        AgendaPlanningSheet later(f.services, today.date().addDays(4), PlanningTab::quickAdd, &window);
        QuickAddTab *second = later.quickAddTab();
        QCOMPARE(second->projectMenuTitles(),
                 QStringList({localized(QStringLiteral("no_project_selected")), "Alpha", "Beta"}));
        second->setTitle(QStringLiteral("Later"));
        second->setDescription(QStringLiteral("notes"));
        second->setSelectedProject(beta);
        second->priorityChips().at(2)->click();
        TaskItem *laterTask = second->addTask();
        QVERIFY(laterTask);
        QCOMPARE(laterTask->project(), beta);
        QCOMPARE(laterTask->priority(), TaskPriority::high);
        QCOMPARE(laterTask->taskDescription(), QStringLiteral("notes"));
        QCOMPARE(laterTask->plannedDate(), std::optional<QDateTime>(today.addDays(4)));
        QCOMPARE(f.timer.taskQueue().size(), 1);
    }

    // Thirty days from today; a click chooses its day; a day outside the strip
    // highlights none.
    void strip()
    {
        test::DeepWorkFixture f;
        const QDate today = f.clock.startOfToday().date();
        const QList<QDate> dates = HorizontalDatePicker::datesFrom(today);
        QCOMPARE(dates.size(), 30);
        QCOMPARE(dates.first(), today);
        QCOMPARE(dates.last(), today.addDays(29));

        DailyAgendaView view(f.services);
        HorizontalDatePicker *strip = view.strip();
        QCOMPARE(strip->cards().size(), 30);
        QVERIFY(strip->cards().first()->isSelected());
        QVERIFY(strip->cards().first()->isToday());
        strip->cards().at(10)->click();
        QCOMPARE(view.selectedDate(), today.addDays(10).startOfDay());
        QCOMPARE(view.taskList()->selectedDate(), today.addDays(10));
        QVERIFY(strip->cards().at(10)->isSelected());
        QVERIFY(!strip->cards().first()->isSelected());
        view.setSelectedDate(today.addDays(30).startOfDay());
        for (const DateCard *card : strip->cards())
            QVERIFY(!card->isSelected());
        view.setSelectedDate(today.addDays(-1).startOfDay());
        QCOMPARE(view.taskList()->selectedDate(), today.addDays(-1));
    }

    // Left open across midnight, the agenda turns to the new day without being
    // entered again: the strip starts on it and calls it today, the list of the old
    // today becomes the new today's (as a screen opened on it, so the session queue
    // is left alone), a day chosen other than today stays chosen, and what became
    // late yesterday counts on the calendar button. A sleep across midnight is seen
    // within the hour after waking.
    void turnsToTheNewDayAtMidnight_data()
    {
        QTest::addColumn<int>("chosenOffset"); // the day shown before midnight, from today
        QTest::addColumn<bool>("slept");       // across midnight, from 14:00 to 09:00
        QTest::addColumn<int>("shownOffset");  // the day shown after, from the old today
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("on today") << 0 << false << 1 << QStringList({"tomorrow"});
        QTest::newRow("on another day") << 2 << false << 2 << QStringList({"in two days"});
        QTest::newRow("on yesterday") << -1 << false << -1 << QStringList();
        QTest::newRow("slept across midnight") << 0 << true << 1 << QStringList({"tomorrow"});
    }
    void turnsToTheNewDayAtMidnight()
    {
        QFETCH(int, chosenOffset);
        QFETCH(bool, slept);
        QFETCH(int, shownOffset);
        QFETCH(QStringList, listed);
        test::DeepWorkFixture f;
        const QDate today(2026, 3, 10);
        f.clock.setNow(QDateTime(today, slept ? QTime(14, 0) : QTime(23, 59, 30)));
        ModelContext &c = f.store.context();
        addTask(c, {.title = "today", .plannedDate = today.startOfDay()});
        addTask(c, {.title = "due today", .dueDate = today.startOfDay().addSecs(12 * 3600)});
        addTask(c, {.title = "tomorrow", .plannedDate = today.addDays(1).startOfDay()});
        addTask(c, {.title = "in two days", .plannedDate = today.addDays(2).startOfDay()});
        QVERIFY(c.save());

        DailyAgendaView view(f.services);
        view.setSelectedDate(today.addDays(chosenOffset).startOfDay());
        QCOMPARE(view.calendarButton()->overdueCount(), 0);
        QVERIFY(view.strip()->cards().first()->isToday());
        QCOMPARE(view.strip()->cards().first()->date(), today);
        const QString todayName = DateCard::weekdayLine(today.addDays(1), true);

        if (slept) {
            // A timer counts time awake: the wall clock jumps to the next morning
            // while the timers stand still. The check comes within the hour.
            f.clock.setNow(QDateTime(today.addDays(1), QTime(9, 0)));
            f.clock.advance(59 * 60 * 1000);
            QCOMPARE(view.today(), today);
            f.clock.advance(60 * 1000);
        } else {
            f.clock.advance(60 * 1000);
        }
        settle();
        QCOMPARE(view.today(), today.addDays(1));
        QCOMPARE(view.selectedDate(), today.addDays(shownOffset).startOfDay());
        QCOMPARE(view.taskList()->selectedDate(), today.addDays(shownOffset));
        QCOMPARE(view.dateText(), DailyAgendaView::dateTitle(today.addDays(shownOffset)));
        QCOMPARE(titles(view.taskList()->filteredTasks()), listed);
        QCOMPARE(view.taskList()->cards().size(), listed.size());
        // The strip: thirty days from the new today, the first one named today.
        const QList<DateCard *> &cards = view.strip()->cards();
        QCOMPARE(cards.first()->date(), today.addDays(1));
        QCOMPARE(cards.last()->date(), today.addDays(30));
        QVERIFY(cards.first()->isToday());
        QVERIFY(!cards.at(1)->isToday());
        QCOMPARE(DateCard::weekdayLine(cards.first()->date(), cards.first()->isToday()), todayName);
        for (DateCard *card : cards)
            QCOMPARE(card->isSelected(), card->date() == today.addDays(shownOffset));
        // A card of the moved strip chooses its own day.
        cards.at(3)->click();
        QCOMPARE(view.selectedDate(), today.addDays(4).startOfDay());
        // Yesterday's plan and deadline are late now.
        QCOMPARE(view.calendarButton()->overdueCount(), 2);
        // Nothing joined the queue by itself.
        QVERIFY(f.timer.taskQueue().isEmpty());
    }

    // The keyboard alone: the strip is one Tab stop (the chosen day's card); Left and
    // Right go a day, Home and End to the ends, without choosing; Return and Space
    // choose as a click does; the card the keyboard is on is scrolled into view.
    void stripIsOneTabStopCrossedWithArrows()
    {
        test::DeepWorkFixture f;
        const QDate today = f.clock.startOfToday().date();
        QWidget window;
        window.resize(900, 800);
        auto *view = new DailyAgendaView(f.services, &window);
        view->resize(900, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        HorizontalDatePicker *strip = view->strip();
        const QList<DateCard *> &cards = strip->cards();
        QWidget *viewport = strip->scrollArea()->viewport();
        const auto focused = [] { return QApplication::focusWidget(); };
        const auto inView = [viewport](QWidget *card) {
            return viewport->rect().contains(QRect(card->mapTo(viewport, QPoint(0, 0)), card->size()));
        };
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(focused(), key, modifiers);
        };
        const auto tabStops = [&] {
            int stops = 0;
            for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
                stops += qobject_cast<DateCard *>(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
            return stops;
        };

        // Tab from the window's start meets one card, today's (the chosen day), then
        // leaves the strip.
        QCOMPARE(tabStops(), 1);
        window.setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 40 && !qobject_cast<DateCard *>(focused()); ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focused(), cards.first());
        press(Qt::Key_Tab);
        QVERIFY(!qobject_cast<DateCard *>(focused()));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), cards.first());

        // Arrows move the keyboard only; the ends hold.
        press(Qt::Key_Left);
        QCOMPARE(focused(), cards.first());
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        QCOMPARE(focused(), cards.at(3));
        QCOMPARE(view->selectedDate(), today.startOfDay());
        press(Qt::Key_Return);
        QCOMPARE(view->selectedDate(), today.addDays(3).startOfDay());
        QVERIFY(cards.at(3)->isSelected());
        QVERIFY(!cards.first()->isSelected());
        QCOMPARE(tabStops(), 1);

        press(Qt::Key_End);
        QCOMPARE(focused(), cards.last());
        QTRY_VERIFY(inView(cards.last()));
        QVERIFY(!inView(cards.first()));
        press(Qt::Key_Right);
        QCOMPARE(focused(), cards.last());
        press(Qt::Key_Space);
        QCOMPARE(view->selectedDate(), today.addDays(29).startOfDay());
        press(Qt::Key_Home);
        QCOMPARE(focused(), cards.first());
        QTRY_VERIFY(inView(cards.first()));
        QCOMPARE(view->selectedDate(), today.addDays(29).startOfDay());

        // Left, the strip keeps the chosen day as its Tab stop, not the day the
        // keyboard was on; a day chosen elsewhere (the calendar) becomes the Tab stop,
        // scrolled into view when the keyboard comes back.
        press(Qt::Key_Tab);
        QCOMPARE(tabStops(), 1);
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), cards.last());
        QTRY_VERIFY(inView(cards.last()));
        press(Qt::Key_Tab);
        view->setSelectedDate(today.addDays(10).startOfDay());
        QCOMPARE(strip->tabStop(), cards.at(10));
        QCOMPARE(tabStops(), 1);
        QVERIFY(!inView(cards.at(10)));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), cards.at(10));
        QTRY_VERIFY(inView(cards.at(10)));
        // A day outside the strip: Tab stays on the card last used.
        press(Qt::Key_Tab);
        view->setSelectedDate(today.addDays(45).startOfDay());
        QCOMPARE(strip->tabStop(), cards.at(10));
    }

    // The strip's lines in French: the weekday in capitals, the month capitalised,
    // both without full stops; today reads "today_short".
    void stripLines()
    {
        test::DeepWorkFixture f;
        Localizer::instance().install(&f.env.preferences());
        const QDate thursday(2026, 3, 12);
        const QString weekday = DateCard::weekdayLine(thursday, false);
        QVERIFY(!weekday.contains(QLatin1Char('.')));
        QCOMPARE(weekday, weekday.toUpper());
        const QString month = DateCard::monthLine(thursday);
        QVERIFY(!month.contains(QLatin1Char('.')));
        QVERIFY(month.at(0).isUpper());
        QCOMPARE(DateCard::dayLine(thursday), QStringLiteral("12"));
        QCOMPARE(DateCard::weekdayLine(thursday, true), localized(QStringLiteral("today_short")).toUpper());
        const QString title = DailyAgendaView::dateTitle(thursday);
        QVERIFY(!title.contains(QStringLiteral("2026")));
        QVERIFY(title.contains(QStringLiteral("12")));
        for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY2(!word.at(0).isLetter() || word.at(0).isUpper(), qPrintable(title));
    }

    // The calendar button counts open overdue or planned-late tasks anywhere,
    // subtasks too, and follows the store.
    void overdueBadge()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        DailyAgendaView view(f.services);
        QCOMPARE(view.calendarButton()->overdueCount(), 0);
        QCOMPARE(view.calendarButton()->symbol(), QStringLiteral("calendar"));
        QCOMPARE(badgePixels(view.calendarButton()), 0);
        TaskItem *parent = addTask(c, {.title = "parent", .plannedDate = today.addDays(5)});
        TaskItem *sub = addTask(c, {.title = "sub", .dueDate = today.addDays(-2), .parent = parent});
        addTask(c, {.title = "done late", .status = TaskStatus::done, .dueDate = today.addDays(-2)});
        settle();
        QCOMPARE(view.calendarButton()->overdueCount(), 1);
        QCOMPARE(view.calendarButton()->symbol(), QStringLiteral("calendar.badge.exclamationmark"));
        QVERIFY2(badgePixels(view.calendarButton()) > 40, "one late task shows the badge");
        sub->setStatus(TaskStatus::done);
        settle();
        QCOMPARE(view.calendarButton()->overdueCount(), 0);
    }

    // The popover opens on the button, a day picked in it shows that day and keeps
    // it open; the button closes it again. A planning request opens the sheet on
    // its tab on the shown day.
    void calendarAndSheets()
    {
        test::DeepWorkFixture f;
        const QDate today = f.clock.startOfToday().date();
        QWidget window;
        window.resize(900, 800);
        auto *view = new DailyAgendaView(f.services, &window);
        view->resize(900, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        view->toggleCalendar();
        QVERIFY(view->calendarPopover());
        auto *calendar = qobject_cast<AgendaCalendarPopover *>(view->calendarPopover()->content());
        QVERIFY(calendar);
        calendar->pickDay(today.addDays(40).startOfDay());
        QCOMPARE(view->selectedDate(), today.addDays(40).startOfDay());
        QCOMPARE(view->dateText(), DailyAgendaView::dateTitle(today.addDays(40)));
        QVERIFY(view->calendarPopover());
        view->toggleCalendar();
        QTRY_VERIFY(!view->calendarPopover());

        view->taskList()->planTaskButton()->click();
        QVERIFY(view->planningSheet());
        QCOMPARE(view->planningSheet()->selectedTab(), PlanningTab::pickExisting);
        QCOMPARE(view->planningSheet()->selectedDate(), today.addDays(40));
        QVERIFY(view->planningSheet()->picker());
        view->planningSheet()->closeButton()->click();
        QTRY_VERIFY(!view->planningSheet());
        QCOMPARE(view->planningTabToOpen(), PlanningTab::pickExisting);
    }

    // A card opens its task's detail sheet; done there, the task leaves the list
    // (and, on today, the queue) once the sheet is closed or not.
    void cardOpensTaskDetail()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        addTask(c, {.title = "A", .plannedDate = today});
        TaskItem *b = addTask(c, {.title = "B", .priority = TaskPriority::low, .plannedDate = today});
        c.save();
        QWidget window;
        auto *view = new DailyAgendaView(f.services, &window);
        window.show();
        QCOMPARE(view->taskList()->cards().size(), 2);
        view->taskList()->cards().at(1)->click();
        TaskDetailView *sheet = view->taskDetail();
        QVERIFY(sheet);
        QCOMPARE(sheet->task(), b);
        view->taskList()->cards().at(0)->click();
        QCOMPARE(view->taskDetail(), sheet);
        sheet->chooseStatus(TaskStatus::done);
        settle();
        QCOMPARE(titles(view->taskList()->filteredTasks()), QStringList({"A"}));
        sheet->setPresented(false);
        QTRY_VERIFY(!view->taskDetail());
    }

    // Closing the detail sheet gives the keyboard focus back to the card that opened
    // it, though the edit made there moved the card; once the task left the day, to
    // the card that took its place, and once the day is empty, to the quick-add field.
    void focusComesBackFromTaskDetail()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        addTask(c, {.title = "A", .plannedDate = today});
        addTask(c, {.title = "B", .priority = TaskPriority::low, .plannedDate = today});
        c.save();
        QWidget window;
        window.resize(900, 800);
        auto *view = new DailyAgendaView(f.services, &window);
        view->resize(900, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        FilteredTaskList *list = view->taskList();
        const auto openFromKeyboard = [&](AgendaTaskCard *card) -> TaskDetailView * {
            card->setFocus(Qt::TabFocusReason);
            QTest::keyClick(card, Qt::Key_Space);
            TaskDetailView *sheet = view->taskDetail();
            // A sheet that never becomes the active window fails the caller's check.
            return sheet && QTest::qWaitForWindowActive(sheet) ? sheet : nullptr;
        };
        // The window manager gives the window back its activation once the sheet is
        // gone (the offscreen platform does not).
        const auto closeWithEscape = [&](TaskDetailView *sheet) {
            QTest::keyClick(sheet, Qt::Key_Escape);
            QTRY_VERIFY(!view->taskDetail());
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        };

        QPointer<AgendaTaskCard> cardB = list->cards().at(1);
        TaskDetailView *sheet = openFromKeyboard(cardB);
        QVERIFY(sheet);
        sheet->choosePriority(TaskPriority::high);
        settle();
        QCOMPARE(titles(list->filteredTasks()), QStringList({"B", "A"}));
        QCOMPARE(list->cards().at(0), cardB.data());
        closeWithEscape(sheet);
        QTRY_COMPARE(QApplication::focusWidget(), cardB.data());

        sheet = openFromKeyboard(list->cards().at(1));
        QVERIFY(sheet);
        sheet->chooseStatus(TaskStatus::done);
        settle();
        QCOMPARE(titles(list->filteredTasks()), QStringList({"B"}));
        closeWithEscape(sheet);
        QTRY_COMPARE(QApplication::focusWidget(), cardB.data());

        sheet = openFromKeyboard(cardB);
        QVERIFY(sheet);
        sheet->chooseStatus(TaskStatus::done);
        settle();
        QVERIFY(list->cards().isEmpty());
        closeWithEscape(sheet);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list->quickAddField()));
    }
};

QTEST_MAIN(TestDailyAgenda)
#include "TestDailyAgenda.moc"
