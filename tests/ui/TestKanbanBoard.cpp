// The project board: what each phase tab lists in each column and counts, a tab
// whose phase is gone, moving to another project, dropping a task id on a column,
// and deleting a task from its card.
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/PaintedRegion.h"
#include "support/Records.h"
#include "support/TimerFixture.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanCardView.h"
#include "ui/board/KanbanColumnView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/ManagePhasesSheet.h"
#include "ui/sheets/TaskDetailView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include "ui/kit/QuietScrollArea.h"
#include <QAccessible>
#include <QWheelEvent>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *task : tasks)
        out << task->title();
    return out;
}

QStringList columnTitles(const KanbanBoardView &board, TaskStatus status)
{
    return titles(board.column(status)->tasks());
}

// A project with phases A and B and one task of each kind, a second apart so their
// creation order is their order on the board.
struct BoardFixture
{
    explicit BoardFixture(ManualClock &clock, ModelContext &context)
        : context(context)
    {
        project = test::addProject(context, {.name = QStringLiteral("Site"), .phases = {"A", "B"}});
        phaseA = project->sortedPhases().at(0);
        phaseB = project->sortedPhases().at(1);
        auto add = [&](const QString &title, TaskStatus status, ProjectPhase *phase, TaskItem *parent = nullptr) {
            clock.advance(1000);
            return test::addTask(context, {.title = title, .status = status, .project = project, .phase = phase,
                                           .parent = parent});
        };
        loose = add(QStringLiteral("loose"), TaskStatus::todo, nullptr);
        a1 = add(QStringLiteral("a1"), TaskStatus::todo, phaseA);
        a2 = add(QStringLiteral("a2"), TaskStatus::done, phaseA);
        b1 = add(QStringLiteral("b1"), TaskStatus::inProgress, phaseB);
        sub = add(QStringLiteral("sub"), TaskStatus::todo, phaseA, a1);
        odd = add(QStringLiteral("odd"), TaskStatus::todo, phaseB);
        odd->setStatusValue(QStringLiteral("Blocked"));
        context.save();
    }

    ModelContext &context;
    Project *project = nullptr;
    ProjectPhase *phaseA = nullptr;
    ProjectPhase *phaseB = nullptr;
    TaskItem *loose = nullptr;
    TaskItem *a1 = nullptr;
    TaskItem *a2 = nullptr;
    TaskItem *b1 = nullptr;
    TaskItem *sub = nullptr;
    TaskItem *odd = nullptr;
};

QDialog *confirmationNamed(QWidget *window, const QString &name)
{
    QDialog *dialog = nullptr;
    if (!QTest::qWaitFor([&] { return (dialog = window->findChild<QDialog *>(name)) != nullptr; }, 2000))
        return nullptr;
    return dialog;
}

} // namespace

class TestKanbanBoard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void tabsListTheirTasksByStatus_data()
    {
        QTest::addColumn<QString>("tab"); // "overview", "A", "B", "stale"
        QTest::addColumn<QStringList>("todo");
        QTest::addColumn<QStringList>("inProgress");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("selectedTabs");
        // A task without a phase is on the overview only; a subtask is never on the
        // board; an unknown status text stands in the first column.
        QTest::newRow("overview") << "overview" << QStringList{"loose", "a1", "odd"} << QStringList{"b1"}
                                  << QStringList{"a2"} << QStringList{"overview"};
        QTest::newRow("phase A") << "A" << QStringList{"a1"} << QStringList{} << QStringList{"a2"}
                                 << QStringList{"A"};
        QTest::newRow("phase B") << "B" << QStringList{"odd"} << QStringList{"b1"} << QStringList{}
                                 << QStringList{"B"};
        QTest::newRow("a phase of no tab") << "stale" << QStringList{} << QStringList{} << QStringList{}
                                           << QStringList{};
    }

    void tabsListTheirTasksByStatus()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, todo);
        QFETCH(QStringList, inProgress);
        QFETCH(QStringList, done);
        QFETCH(QStringList, selectedTabs);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        KanbanBoardView board(store.context(), f.project);

        std::optional<QUuid> phase;
        if (tab == "A")
            phase = f.phaseA->id();
        else if (tab == "B")
            phase = f.phaseB->id();
        else if (tab == "stale")
            phase = QUuid::createUuid();
        board.selectPhase(phase);

        QCOMPARE(columnTitles(board, TaskStatus::todo), todo);
        QCOMPARE(columnTitles(board, TaskStatus::inProgress), inProgress);
        QCOMPARE(columnTitles(board, TaskStatus::done), done);
        // The count is the tab's, all statuses together.
        const qsizetype count = todo.size() + inProgress.size() + done.size();
        QCOMPARE(board.filteredTasks().size(), count);
        QCOMPARE(board.countText(), localizedArgs(QStringLiteral("tasks_count_format"), qlonglong(count)));
        for (TaskStatus status : allTaskStatuses())
            QCOMPARE(board.column(status)->isShowingEmptyState(), board.column(status)->tasks().isEmpty());

        QStringList selected;
        const QList<QAbstractButton *> tabs = board.findChildren<QAbstractButton *>(QStringLiteral("phaseTab"));
        for (QAbstractButton *button : tabs) {
            if (button->property("selected").toBool())
                selected << (button->text() == localized(QStringLiteral("overview_tab")) ? QStringLiteral("overview")
                                                                                       : button->text());
        }
        QCOMPARE(selected, selectedTabs);
        QCOMPARE(board.tabNames(), (QStringList{localized(QStringLiteral("overview_tab")), "A", "B"}));
    }

    void deletingTheSelectedPhaseLeavesAnEmptyBoard()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        KanbanBoardView board(store.context(), f.project);
        const QUuid phaseB = f.phaseB->id();
        board.selectPhase(phaseB);

        store->deleteRecord(f.phaseB);
        QTRY_COMPARE(board.tabNames(), (QStringList{localized(QStringLiteral("overview_tab")), "A"}));
        QCOMPARE(board.selectedPhaseID(), std::optional<QUuid>(phaseB));
        QVERIFY(board.filteredTasks().isEmpty());
        for (TaskStatus status : allTaskStatuses())
            QVERIFY(board.column(status)->isShowingEmptyState());

        // Its tasks stay, without a phase, on the overview.
        board.selectPhase(std::nullopt);
        QCOMPARE(columnTitles(board, TaskStatus::inProgress), QStringList{"b1"});
        QVERIFY(!f.b1->phase());
    }

    void anotherProjectOpensOnItsOverview()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        Project *other = test::addProject(store.context(), {.name = QStringLiteral("Other"), .phases = {"A"}});
        test::addTask(store.context(), {.title = QStringLiteral("elsewhere"), .project = other});
        KanbanBoardView board(store.context(), f.project);
        board.selectPhase(f.phaseA->id());

        board.setProject(other);
        QCOMPARE(board.project(), other);
        QCOMPARE(board.selectedPhaseID(), std::nullopt);
        QCOMPARE(columnTitles(board, TaskStatus::todo), QStringList{"elsewhere"});
        QCOMPARE(board.tabNames(), (QStringList{localized(QStringLiteral("overview_tab")), "A"}));
    }

    void boardFollowsTheStore()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        KanbanBoardView board(store.context(), f.project);

        clock.advance(1000);
        test::addTask(store.context(), {.title = QStringLiteral("new"), .project = f.project});
        f.a1->setStatus(TaskStatus::inProgress);
        f.phaseA->setName(QStringLiteral("Alpha"));
        QTRY_COMPARE(columnTitles(board, TaskStatus::todo), (QStringList{"loose", "odd", "new"}));
        QCOMPARE(columnTitles(board, TaskStatus::inProgress), (QStringList{"a1", "b1"}));
        QCOMPARE(board.tabNames(), (QStringList{localized(QStringLiteral("overview_tab")), "Alpha", "B"}));
    }

    // What repaints above the board twenty times a second (the mini timer's glow
    // breathing over a column, a bubble) repaints only the part beneath it, and that
    // copies the column's and the cards' pictures: nothing is drawn anew until what
    // they show changes.
    void repaintAboveTheBoardCopiesItsPictures()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        QWidget window;
        window.resize(900, 600);
        auto *board = new KanbanBoardView(store.context(), f.project, &window);
        board->setGeometry(window.rect());
        auto *overlay = new QWidget(&window);
        overlay->setGeometry(window.rect());
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        KanbanColumnView *todo = board->column(TaskStatus::todo);
        KanbanCardView *card = todo->cards().first();
        QTRY_COMPARE(todo->chromeDraws(), 1);
        QTRY_COMPARE(card->lookDraws(), 1);
        QCOMPARE(card->faceDraws(), 1);
        const QRect cardArea(card->mapTo(&window, QPoint(0, 0)), card->size());
        const QImage shown = window.grab().toImage();

        // Over the card's lower right corner and the column beside it.
        const QRect above = QRect(cardArea.right() - 40, cardArea.bottom() - 30, 70, 90) & window.rect();
        test::PaintedRegion column(todo);
        for (int i = 0; i < 20; ++i)
            overlay->repaint(above);
        QCOMPARE(column.paints, 20);
        QCOMPARE(column.region - QRegion(above.translated(-todo->mapTo(&window, QPoint(0, 0)))), QRegion());
        for (KanbanColumnView *each : {todo, board->column(TaskStatus::inProgress), board->column(TaskStatus::done)})
            QCOMPARE(each->chromeDraws(), 1);
        QCOMPARE(card->lookDraws(), 1);
        QCOMPARE(card->faceDraws(), 1);
        QCOMPARE(window.grab().toImage(), shown);

        // A new task changes the column's count: its chrome is drawn anew, once.
        clock.advance(1000);
        test::addTask(store.context(), {.title = QStringLiteral("new"), .project = f.project});
        QTRY_COMPARE(todo->cards().size(), 3);
        QTRY_COMPARE(todo->chromeDraws(), 2);
        overlay->repaint(above);
        QCOMPARE(todo->chromeDraws(), 2);
        QVERIFY(window.grab().toImage() != shown);
    }

    // A column that overflows is exactly as tall as its cards, their spacing and its
    // padding: scrolled to the end, its last card sits 12 above the bottom, with no
    // blank space after it, however many cards (with long titles and descriptions)
    // it holds.
    void overflowingColumnEndsAtItsLastCard_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("9 cards") << 9;
        QTest::newRow("40 cards") << 40;
    }
    void overflowingColumnEndsAtItsLastCard()
    {
        QFETCH(int, count);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = QStringLiteral("Site")});
        for (int i = 0; i < count; ++i) {
            clock.advance(1000);
            TaskItem *task = test::addTask(
                store.context(), {.title = QStringLiteral("Tâche %1 au titre assez long pour passer à la ligne").arg(i),
                                  .project = project});
            if (i % 2)
                task->setTaskDescription(QStringLiteral("Une description de plusieurs mots, elle aussi sur deux lignes"));
        }
        store.context().save();
        KanbanBoardView board(store.context(), project);
        board.resize(1300, 760);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        KanbanColumnView *todo = board.column(TaskStatus::todo);
        auto *scroll = todo->findChild<QScrollArea *>(QStringLiteral("columnScroll"));
        QScrollBar *bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        // The cards come as the list is scrolled to its end.
        QTRY_VERIFY((bar->setValue(bar->maximum()), todo->cards().last()->task() == todo->tasks().last()));
        KanbanCardView *last = todo->cards().last();
        QTRY_COMPARE((bar->setValue(bar->maximum()),
                      scroll->viewport()->height() - last->mapTo(scroll->viewport(), QPoint(0, last->height())).y()),
                     12);
    }

    // Phase tabs longer than the strip: the strip shows at its edge that more
    // follow; a tab chosen past that edge (here by a screen reader's action) comes
    // into view; each column starts again from its top on another phase; and a
    // column scrolled to its end keeps the wheel from the page around the board.
    void phaseStripAndColumnsFollowTheChosenPhase()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        QStringList phases;
        for (int i = 1; i <= 8; ++i)
            phases << QStringLiteral("Phase %1 : recherche documentaire et entretiens").arg(i);
        Project *project = test::addProject(store.context(), {.name = QStringLiteral("Site"), .phases = phases});
        for (int i = 0; i < 30; ++i) {
            clock.advance(1000);
            test::addTask(store.context(), {.title = QStringLiteral("Tâche %1").arg(i), .project = project,
                                            .phase = project->sortedPhases().first()});
        }
        store.context().save();
        QScrollArea page; // the detail area around the screen
        page.setWidgetResizable(true);
        auto *board = new KanbanBoardView(store.context(), project);
        board->setMinimumHeight(900);
        page.setWidget(board);
        page.resize(1100, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *strip = board->findChild<QuietScrollArea *>(QStringLiteral("phaseTabScroll"));
        QVERIFY(strip);
        QTRY_VERIFY(strip->horizontalScrollBar()->maximum() > 0);
        QVERIFY(strip->showsEdgeCue(Qt::RightEdge));
        QVERIFY(!strip->showsEdgeCue(Qt::LeftEdge));

        // The overview's column scrolled down, then the last phase chosen by its action.
        KanbanColumnView *todo = board->column(TaskStatus::todo);
        QScrollBar *column = todo->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(column->maximum() > 0);
        column->setValue(column->maximum());
        QWidget *last = nullptr;
        for (QWidget *tab : board->findChildren<QWidget *>(QStringLiteral("phaseTab")))
            if (!tab->isHidden())
                last = tab;
        QVERIFY(last);
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(last);
        QVERIFY(item && item->actionInterface());
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(strip->viewport()->rect().contains(QRect(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size())));
        QVERIFY(strip->showsEdgeCue(Qt::LeftEdge));
        // Back to the overview: its column starts from the top.
        item = QAccessible::queryAccessibleInterface(board->findChild<QWidget *>(QStringLiteral("phaseTab")));
        item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(todo->tasks().size(), 30);
        QCOMPARE(column->value(), 0);

        // At its end, the column keeps the wheel: the page does not move.
        QTRY_VERIFY(column->maximum() > 0);
        column->setValue(column->maximum());
        const int pageAt = page.verticalScrollBar()->value();
        QVERIFY(page.verticalScrollBar()->maximum() > pageAt);
        QWidget *port = todo->scrollArea()->viewport();
        const QPointF at(port->width() / 2.0, port->height() / 2.0);
        QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
        QCOMPARE(column->value(), column->maximum());
        QCOMPARE(page.verticalScrollBar()->value(), pageAt);
    }

    // A column of hundreds of tasks builds the cards that can be seen and a screenful
    // more, and the others as they are scrolled to, letting go of those left behind;
    // a drop rebuilds nothing of the column it leaves alone, and the two columns it
    // changes stay as short.
    void longColumnsBuildWhatCanBeSeen()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *project = test::addProject(context, {.name = QStringLiteral("Large")});
        constexpr int kCount = 600;
        for (int i = 0; i < kCount; ++i) {
            clock.advance(1000);
            test::addTask(context, {.title = QStringLiteral("Task %1").arg(i), .status = TaskStatus(i % 3),
                                    .project = project});
        }
        QVERIFY(context.save());
        KanbanBoardView board(context, project);
        board.resize(1300, 760);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        KanbanColumnView *todo = board.column(TaskStatus::todo);
        KanbanColumnView *doing = board.column(TaskStatus::inProgress);
        KanbanColumnView *done = board.column(TaskStatus::done);
        QCOMPARE(todo->tasks().size(), kCount / 3);
        auto *scroll = todo->findChild<QScrollArea *>(QStringLiteral("columnScroll"));
        QScrollBar *bar = scroll->verticalScrollBar();
        // Beyond what can be seen, and far from all of them.
        auto reach = [&] {
            KanbanCardView *last = todo->cards().last();
            return last->mapTo(scroll->viewport(), QPoint(0, last->height())).y();
        };
        QTRY_VERIFY(reach() > scroll->viewport()->height());
        QTest::qWait(50);
        const qsizetype built = todo->cards().size();
        const int cardHeight = todo->cards().first()->height();
        // What can be seen and a screenful on either side, a card more at each end.
        const auto mostBuilt = [&] { return 3 * scroll->viewport()->height() / (cardHeight + 8) + 2; };
        QVERIFY2(built <= mostBuilt(), qPrintable(QString::number(built)));
        QCOMPARE(todo->cards().first()->task(), todo->tasks().first());
        // Scrolled to the end, the last cards come and the first ones go.
        QTRY_VERIFY((bar->setValue(bar->maximum()), todo->cards().last()->task() == todo->tasks().last()));
        QVERIFY2(todo->cards().size() <= mostBuilt(), qPrintable(QString::number(todo->cards().size())));
        const qsizetype first = todo->tasks().indexOf(todo->cards().first()->task());
        QVERIFY(first > 0);
        for (int i = 0; i < todo->cards().size(); ++i)
            QCOMPARE(todo->cards().at(i)->task(), todo->tasks().at(first + i));
        bar->setValue(0);

        // The first to-do task dropped on the done column.
        const QList<KanbanCardView *> doingCards = doing->cards();
        TaskItem *moved = todo->tasks().first();
        QVERIFY(done->dropTexts({KanbanCardView::dragPayload(*moved)}));
        QTRY_VERIFY(done->tasks().contains(moved));
        QVERIFY(!todo->tasks().contains(moved));
        QCOMPARE(todo->tasks().size(), kCount / 3 - 1);
        QCOMPARE(done->tasks().size(), kCount / 3 + 1);
        QCOMPARE(doing->cards(), doingCards);
        QVERIFY(done->cards().size() < kCount / 3);
        QCOMPARE(todo->cards().first()->task(), todo->tasks().first());
    }

    void dropSetsTheColumnStatus_data()
    {
        QTest::addColumn<QString>("dropped"); // task names, or texts in quotes
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("statusesAfter"); // task, child, grandchild, other, sub of other
        const QString todo = rawValue(TaskStatus::todo);
        const QString doing = rawValue(TaskStatus::inProgress);
        const QString done = rawValue(TaskStatus::done);
        // task: todo with a child (reopened: todo) that has a done grandchild;
        // other: done with its subtask done.
        QTest::newRow("todo to done, down the tree") << "task" << int(TaskStatus::done) << true
                                                     << QStringList{done, done, done, done, done};
        QTest::newRow("done back to in progress") << "other" << int(TaskStatus::inProgress) << true
                                                  << QStringList{todo, todo, done, doing, todo};
        QTest::newRow("todo to in progress keeps subtasks") << "task" << int(TaskStatus::inProgress) << true
                                                            << QStringList{doing, todo, done, done, done};
        QTest::newRow("own column changes nothing") << "other" << int(TaskStatus::done) << false
                                                    << QStringList{todo, todo, done, done, done};
        QTest::newRow("a subtask of the project") << "child" << int(TaskStatus::done) << true
                                                  << QStringList{todo, done, done, done, done};
        QTest::newRow("two ids") << "task,other" << int(TaskStatus::inProgress) << true
                                 << QStringList{doing, todo, done, doing, todo};
        QTest::newRow("one id and other text") << "task,'hello'" << int(TaskStatus::done) << true
                                               << QStringList{done, done, done, done, done};
        QTest::newRow("foreign text") << "'hello'" << int(TaskStatus::done) << false
                                      << QStringList{todo, todo, done, done, done};
        QTest::newRow("a task of another project") << "foreign" << int(TaskStatus::done) << false
                                                   << QStringList{todo, todo, done, done, done};
        QTest::newRow("nothing") << "" << int(TaskStatus::done) << false
                                 << QStringList{todo, todo, done, done, done};
    }

    void dropSetsTheColumnStatus()
    {
        QFETCH(QString, dropped);
        QFETCH(int, column);
        QFETCH(bool, accepted);
        QFETCH(QStringList, statusesAfter);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *project = test::addProject(context, {.name = QStringLiteral("Site")});
        Project *elsewhere = test::addProject(context, {.name = QStringLiteral("Elsewhere")});
        QMap<QString, TaskItem *> tasks;
        tasks["task"] = test::addTask(context, {.title = "task", .project = project});
        tasks["child"] = test::addTask(context, {.title = "child", .project = project, .parent = tasks["task"]});
        tasks["grandchild"] = test::addTask(
            context, {.title = "grandchild", .status = TaskStatus::done, .project = project, .parent = tasks["child"]});
        tasks["other"] = test::addTask(context, {.title = "other", .status = TaskStatus::done, .project = project});
        tasks["sub of other"] = test::addTask(
            context, {.title = "sub", .status = TaskStatus::done, .project = project, .parent = tasks["other"]});
        tasks["foreign"] = test::addTask(context, {.title = "foreign", .project = elsewhere});
        QVERIFY(context.save());
        const QStringList order{"task", "child", "grandchild", "other", "sub of other"};
        QMap<QString, QUuid> ids;
        for (auto it = tasks.cbegin(); it != tasks.cend(); ++it)
            ids[it.key()] = it.value()->id();

        KanbanBoardView board(context, project);
        KanbanColumnView *target = board.column(TaskStatus(column));
        QStringList texts;
        for (const QString &name : dropped.split(',', Qt::SkipEmptyParts))
            texts << (name.startsWith('\'') ? name.mid(1, name.size() - 2)
                                            : KanbanCardView::dragPayload(*tasks.value(name)));

        // What the card carries: its id in upper case, without braces.
        QCOMPARE(KanbanCardView::dragPayload(*tasks["task"]),
                 tasks["task"]->id().toString(QUuid::WithoutBraces).toUpper());

        QMimeData mime;
        mime.setText(texts.join('\n'));
        QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QCOMPARE(enter.isAccepted(), accepted);
        QCOMPARE(target->isDropTargeted(), accepted);
        QDropEvent drop(QPointF(20, 20), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QCOMPARE(drop.isAccepted(), accepted);
        QVERIFY(!target->isDropTargeted());

        // What changed reached the file.
        QVERIFY(!context.hasChanges());
        store.reopen();
        QStringList statuses;
        for (const QString &name : order)
            statuses << store->find<TaskItem>(ids[name])->statusValue();
        QCOMPARE(statuses, statusesAfter);
        QCOMPARE(store->find<TaskItem>(ids["foreign"])->statusValue(), rawValue(TaskStatus::todo));
    }

    void deletingFromACardAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete") << true;
    }

    void deletingFromACardAsksFirst()
    {
        QFETCH(bool, confirm);
        test::TimerFixture f;
        ModelContext &context = f.store.context();
        Project *project = test::addProject(context, {.name = QStringLiteral("Site")});
        TaskItem *task = test::addTask(context, {.title = "doomed", .project = project});
        TaskItem *child = test::addTask(context, {.title = "child", .project = project, .parent = task});
        TaskItem *kept = test::addTask(context, {.title = "kept", .project = project});
        QVERIFY(context.save());
        const QUuid taskId = task->id();
        const QUuid childId = child->id();
        f.timer.setTaskQueue({task, kept});
        f.timer.setActiveTask(task);

        QWidget window;
        window.resize(1000, 700);
        auto *board = new KanbanBoardView(context, project, &window);
        board->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        KanbanCardView *card = board->column(TaskStatus::todo)->cards().first();
        QCOMPARE(card->task(), task);
        card->requestDelete();
        QDialog *dialog = confirmationNamed(&window, QStringLiteral("deleteTaskConfirmation"));
        QVERIFY(dialog);
        QCOMPARE(store_tasks(context), 3); // nothing before the answer
        dialog->findChild<QAbstractButton *>(confirm ? QStringLiteral("deleteButton") : QStringLiteral("cancelButton"))
            ->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (!confirm) {
            QCOMPARE(store_tasks(context), 3);
            QCOMPARE(f.timer.taskQueue().size(), 2);
            QCOMPARE(f.timer.activeTask(), task);
            QCOMPARE(titles(board->column(TaskStatus::todo)->tasks()), (QStringList{"doomed", "kept"}));
            return;
        }
        // The task and its subtask are gone from the board, the queue and the file.
        QCOMPARE(titles(board->column(TaskStatus::todo)->tasks()), QStringList{"kept"});
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>{kept});
        QCOMPARE(f.timer.activeTask(), nullptr);
        QVERIFY(!context.hasChanges());
        f.store.reopen();
        QVERIFY(!f.store->find<TaskItem>(taskId));
        QVERIFY(!f.store->find<TaskItem>(childId));
        QCOMPARE(store_tasks(f.store.context()), 1);
    }

    // A task deleted from the middle of its column: the keyboard lands on the card
    // that took its place (the one below it), not on the column's first or last card,
    // whether the deletion was asked from the card's menu or from its detail sheet.
    void keyboardLandsOnTheCardThatTookTheDeletedOnesPlace_data()
    {
        QTest::addColumn<bool>("fromTheSheet");
        QTest::newRow("card menu") << false;
        QTest::newRow("detail sheet") << true;
    }

    void keyboardLandsOnTheCardThatTookTheDeletedOnesPlace()
    {
        QFETCH(bool, fromTheSheet);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *project = test::addProject(context, {.name = QStringLiteral("Site")});
        for (const char *title : {"first", "doomed", "next", "last"}) {
            clock.advance(1000);
            test::addTask(context, {.title = QString::fromLatin1(title), .project = project});
        }
        QVERIFY(context.save());

        QWidget window;
        window.resize(1000, 700);
        auto *board = new KanbanBoardView(context, project, &window);
        board->resize(window.size());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(columnTitles(*board, TaskStatus::todo), (QStringList{"first", "doomed", "next", "last"}));
        KanbanCardView *doomed = board->column(TaskStatus::todo)->cards().at(1);
        doomed->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), doomed);

        if (fromTheSheet) {
            TaskDetailView *sheet = doomed->openDetail();
            QVERIFY(sheet);
            QTRY_VERIFY(sheet->isVisible());
            sheet->findChild<QAbstractButton *>(QStringLiteral("deleteTaskButton"))->click();
        } else {
            doomed->requestDelete();
        }
        QDialog *dialog = confirmationNamed(&window, QStringLiteral("deleteTaskConfirmation"));
        QVERIFY(dialog);
        dialog->findChild<QAbstractButton *>(QStringLiteral("deleteButton"))->click();
        QTRY_COMPARE(columnTitles(*board, TaskStatus::todo), (QStringList{"first", "next", "last"}));

        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto focusedTitle = [] {
            const auto *card = qobject_cast<KanbanCardView *>(QApplication::focusWidget());
            return card && card->task() ? card->task()->title() : QStringLiteral("<not a card>");
        };
        QTRY_COMPARE(focusedTitle(), QStringLiteral("next"));
        // Still there once the board has followed the deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(100);
        QCOMPARE(focusedTitle(), QStringLiteral("next"));
        QVERIFY(QApplication::focusWidget()->isVisible());
    }

    void detailSheetStaysOpenWhenTheCardMoves()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        QWidget window;
        window.resize(1000, 700);
        auto *board = new KanbanBoardView(store.context(), f.project, &window);
        board->resize(window.size());
        window.show();

        KanbanCardView *card = board->column(TaskStatus::todo)->cards().at(1);
        QCOMPARE(card->task(), f.a1);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
        TaskDetailView *sheet = card->detailSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());

        // Done: the task leaves for the done column, with its subtask, and the sheet stays.
        sheet->findChildren<QAbstractButton *>(QStringLiteral("statusButton")).at(2)->click();
        QTRY_COMPARE(columnTitles(*board, TaskStatus::done), (QStringList{"a1", "a2"}));
        QCOMPARE(f.sub->status(), TaskStatus::done);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(sheet->isVisible());
        QVERIFY(sheet->isPresented());
        QCOMPARE(sheet->task(), f.a1);
        sheet->setPresented(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.findChildren<TaskDetailView *>().isEmpty());
        // The focus comes back to the task's card in its new column.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::focusWidget(), board->column(TaskStatus::done)->cards().at(0));
    }

    void headerOpensTheTaskAndPhaseSheets()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        BoardFixture f(clock, store.context());
        QWidget window;
        auto *board = new KanbanBoardView(store.context(), f.project, &window);
        window.show();

        // From phase B's tab, the new task is filed under B and comes last in its column.
        board->selectPhase(f.phaseB->id());
        board->findChild<QAbstractButton *>(QStringLiteral("addTaskButton"))->click();
        AddTaskSheet *add = board->addTaskSheet();
        QVERIFY(add);
        QCOMPARE(add->selectedPhaseID(), std::optional<QUuid>(f.phaseB->id()));
        clock.advance(1000);
        add->setTitle(QStringLiteral("fresh"));
        add->createTask();
        QTRY_COMPARE(columnTitles(*board, TaskStatus::todo), (QStringList{"odd", "fresh"}));
        QTRY_VERIFY(!board->addTaskSheet());

        // The phase editor's changes show as tabs.
        board->findChild<QAbstractButton *>(QStringLiteral("phasesButton"))->click();
        ManagePhasesSheet *phases = board->phasesSheet();
        QVERIFY(phases);
        phases->setNewPhaseName(QStringLiteral("C"));
        phases->addPhase();
        phases->movePhases({2}, 0);
        QTRY_COMPARE(board->tabNames(), (QStringList{localized(QStringLiteral("overview_tab")), "C", "A", "B"}));
        QCOMPARE(board->selectedPhaseID(), std::optional<QUuid>(f.phaseB->id()));
    }

private:
    static qsizetype store_tasks(ModelContext &context) { return context.tasks().size(); }
};

QTEST_MAIN(TestKanbanBoard)
#include "TestKanbanBoard.moc"
