// How the deep work screen fills the session queue: the sync with today's list (on
// showing, when tasks come and go, from the task section's agenda button), the
// quick add, and the task section's count.
#include "core/Localizer.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/QuickAddRow.h"
#include "ui/deepwork/TaskSection.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"

#include <QtTest>

using namespace vr;
using test::addTask;
using Phase = PomodoroTimerService::PomodoroPhase;

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->title();
    return out;
}

} // namespace

class TestQueueIntake : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    // Showing the screen queues today's list in priority then title order; a task
    // only due today becomes planned for today; tasks of other days, done tasks and
    // subtasks stay out.
    void showingQueuesTodaysList()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        const QDateTime tomorrow = today.addDays(1);
        addTask(c, {.title = "b medium", .plannedDate = today.addSecs(3600)});
        addTask(c, {.title = "a medium", .plannedDate = today.addSecs(23 * 3600 + 59 * 60)});
        TaskItem *due = addTask(c, {.title = "c due", .priority = TaskPriority::high, .dueDate = today.addSecs(60)});
        addTask(c, {.title = "planned tomorrow", .dueDate = today, .plannedDate = tomorrow});
        addTask(c, {.title = "midnight", .plannedDate = tomorrow});
        addTask(c, {.title = "done", .status = TaskStatus::done, .plannedDate = today});
        TaskItem *parent = addTask(c, {.title = "parent", .priority = TaskPriority::low, .plannedDate = today});
        addTask(c, {.title = "sub", .plannedDate = today, .parent = parent});

        DeepWorkView view(f.services);
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"c due", "a medium", "b medium", "parent"}));
        QCOMPARE(due->plannedDate(), std::optional<QDateTime>(today));

        // The plan written by queueing reaches the store through its autosave.
        f.clock.advance(5000);
        QTRY_VERIFY(!f.store->hasChanges());
        const QUuid id = due->id();
        f.store.reopen();
        QCOMPARE(f.store->find<TaskItem>(id)->plannedDate(), std::optional<QDateTime>(today));
    }

    // The sync takes out what left today's list unless it is the active task; the
    // tasks it takes out keep their plans; a second sync changes nothing.
    void syncRemovesAndIsIdempotent()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        TaskItem *stays = addTask(c, {.title = "stays", .plannedDate = today});
        TaskItem *closes = addTask(c, {.title = "closes", .plannedDate = today});
        TaskItem *active = addTask(c, {.title = "active", .plannedDate = today});
        TaskItem *moved = addTask(c, {.title = "moved", .plannedDate = today});
        DeepWorkView view(f.services);
        QCOMPARE(f.timer.taskQueue().size(), 4);
        f.timer.setActiveTask(active);
        f.timer.setActiveTask(active);
        closes->setStatus(TaskStatus::done);
        active->setStatus(TaskStatus::done);
        const QDateTime later = today.addDays(3);
        moved->setPlannedDate(later);

        view.taskPicker()->agendaButton()->click();
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"active", "stays"}));
        QCOMPARE(closes->plannedDate(), std::optional<QDateTime>(today));
        QCOMPARE(moved->plannedDate(), std::optional<QDateTime>(later));

        const QList<TaskItem *> before = f.timer.taskQueue();
        QSignalSpy changes(&f.timer, &PomodoroTimerService::taskQueueChanged);
        view.syncQueueWithAgenda();
        QCOMPARE(f.timer.taskQueue(), before);
        QCOMPARE(changes.count(), 0);
        Q_UNUSED(stays);
    }

    // A task inserted into the store (here by another screen) enters at once; a
    // change of fields alone does not sync.
    void insertionSyncs()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        DeepWorkView view(f.services);
        QVERIFY(f.timer.taskQueue().isEmpty());
        TaskItem *t = addTask(c, {.title = "new", .plannedDate = f.clock.startOfToday()});
        QTRY_COMPARE(f.timer.taskQueue(), QList<TaskItem *>({t}));
        // Unplanned while queued: it stays until the next sync.
        t->setPlannedDate(std::nullopt);
        QTest::qWait(20);
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>({t}));
    }

    void quickAdd_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::newRow("plain") << QStringLiteral("Write") << true;
        QTest::newRow("spaces kept") << QStringLiteral("  x  ") << true;
        QTest::newRow("only spaces") << QStringLiteral("   ") << false;
        QTest::newRow("only a tab") << QStringLiteral("\t") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void quickAdd()
    {
        QFETCH(QString, typed);
        QFETCH(bool, added);
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.show();
        MacTextField *field = view.quickAddRow()->field();
        field->setFocus();
        // Tab would move the focus: a tab is put in as pasted text would be.
        if (typed.contains(QLatin1Char('\t')))
            field->insert(typed);
        else
            QTest::keyClicks(field, typed);
        QCOMPARE(view.quickTaskTitle(), typed);
        QCOMPARE(view.quickAddRow()->returnButton()->isVisible(), !typed.isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (!added) {
            QVERIFY(f.timer.taskQueue().isEmpty());
            QVERIFY(f.store->all<TaskItem>().isEmpty());
            QCOMPARE(view.quickTaskTitle(), typed);
            QVERIFY(!f.player.names.contains(QStringLiteral("Pop")));
            return;
        }
        QCOMPARE(f.timer.taskQueue().size(), 1);
        TaskItem *t = f.timer.taskQueue().first();
        QCOMPARE(t->title(), typed);
        QCOMPARE(t->priority(), TaskPriority::medium);
        QCOMPARE(t->statusValue(), QStringLiteral("To Do"));
        QCOMPARE(t->plannedDate(), std::optional<QDateTime>(f.clock.startOfToday()));
        QVERIFY(!t->dueDate());
        QVERIFY(!t->project());
        QVERIFY(!f.store->hasChanges());
        QVERIFY(view.quickAddRow()->field()->text().isEmpty());
        QVERIFY(view.quickTaskTitle().isEmpty());
        QTRY_VERIFY(f.player.names.contains(QStringLiteral("Pop")));
    }

    // The row is 360 wide wherever the screen has the room, the field takes what the
    // plus and the return button leave, 10 after the plus, and the placeholder shows
    // whole.
    void quickAddRowTakesItsWidth()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.resize(1300, 940);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QuickAddRow *row = view.quickAddRow();
        MacTextField *field = row->field();
        QCOMPARE(row->width(), QuickAddRow::kMaxWidth);
        const int afterPlus = QuickAddRow::kPadX + QuickAddRow::kPlus;
        QCOMPARE(field->x() - afterPlus, QuickAddRow::kSpacing);
        QCOMPARE(field->geometry().right() + 1, row->width() - QuickAddRow::kPadX);
        QVERIFY(QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) < field->width());

        field->setFocus();
        QTest::keyClicks(field, QString(60, QLatin1Char('w')));
        QTRY_VERIFY(row->returnButton()->isVisible());
        QCOMPARE(row->width(), QuickAddRow::kMaxWidth);
        QCOMPARE(field->geometry().right() + 1 + QuickAddRow::kSpacing, row->returnButton()->x());
        QVERIFY(field->width() > QuickAddRow::kMaxWidth / 2);
    }

    // The row counts the queue; the agenda button is there only while idle.
    void taskSection()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.show();
        TaskSection *section = view.taskPicker();
        QCOMPARE(section->shownText(), localized(QStringLiteral("associate_tasks_optional")));
        QSignalSpy picker(&view, &DeepWorkView::taskPickerRequested);
        section->click();
        QCOMPARE(picker.count(), 1);
        f.timer.addTaskToQueue(f.newTask(QStringLiteral("one")));
        QCOMPARE(section->shownText(), localizedArgs(QStringLiteral("task_selected"), qlonglong(1)));
        f.timer.addTaskToQueue(f.newTask(QStringLiteral("two")));
        QCOMPARE(section->shownText(), localizedArgs(QStringLiteral("tasks_selected"), qlonglong(2)));
        QVERIFY(section->agendaButton()->isVisible());

        f.timer.startSession(nullptr, Phase::rearming);
        QVERIFY(view.rearmingTaskPicker()->isVisible());
        QVERIFY(!view.rearmingTaskPicker()->agendaButton()->isVisible());
        QCOMPARE(view.rearmingTaskPicker()->shownText(), section->shownText());
        f.timer.startSession(nullptr, Phase::work);
        QVERIFY(!view.rearmingTaskPicker()->isVisible());
    }
};

QTEST_MAIN(TestQueueIntake)
#include "TestQueueIntake.moc"
