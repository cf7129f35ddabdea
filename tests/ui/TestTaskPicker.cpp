// The task picker: its navigation, the queue page (trash, "clear_all", import,
// reordering), the browser (search, grouping, quick task, project rows), a project's
// task list (phase and text filters, queue marks) and the task queue sheet.
#include "core/Localizer.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "ui/deepwork/ActiveTaskCard.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/deepwork/PickerRows.h"
#include "ui/deepwork/QueueList.h"
#include "ui/deepwork/SessionStart.h"
#include "ui/deepwork/TaskPickerPages.h"
#include "ui/deepwork/TaskPickerSheet.h"
#include "ui/deepwork/TaskPicking.h"
#include "ui/deepwork/TaskSection.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"

#include <QContextMenuEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace vr;
using test::addProject;
using test::addTask;
using Route = TaskPicking::Route;
using Page = TaskPicking::Page;

Q_DECLARE_METATYPE(QList<Route>)
Q_DECLARE_METATYPE(Page)

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->title();
    return out;
}

QStringList rowTitles(const QList<PickerTaskRow *> &rows)
{
    QStringList out;
    for (const PickerTaskRow *r : rows)
        out << r->task()->title();
    return out;
}

} // namespace

class TestTaskPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void routing_data()
    {
        QTest::addColumn<QList<Route>>("path");
        QTest::addColumn<Page>("page");
        static Project *project = nullptr;
        QTest::newRow("empty") << QList<Route>() << Page::root;
        QTest::newRow("browser") << QList<Route>({QStringLiteral("browser")}) << Page::browser;
        QTest::newRow("another text") << QList<Route>({QStringLiteral("settings")}) << Page::nothing;
        QTest::newRow("a project") << QList<Route>({QStringLiteral("browser"), std::optional<Project *>(project)})
                                   << Page::projectList;
        QTest::newRow("no project") << QList<Route>({QStringLiteral("browser"), std::optional<Project *>()})
                                    << Page::projectList;
    }
    void routing()
    {
        QFETCH(QList<Route>, path);
        QFETCH(Page, page);
        QCOMPARE(TaskPicking::pageFor(path), page);
    }

    // The sheet's pages: the browser pushes a project's list; validating returns to
    // the first page without touching the queue.
    void navigation()
    {
        test::DeepWorkFixture f;
        Project *p = addProject(f.store.context(), {.name = "Site"});
        TaskItem *t = addTask(f.store.context(), {.title = "t", .project = p});
        TaskPickerSheet sheet(f.timer, f.store.context());
        sheet.show();
        QVERIFY(sheet.emptyState()->isVisible());
        sheet.addTasksButton()->click();
        QCOMPARE(sheet.page(), Page::browser);
        QVERIFY(sheet.browser());
        QTRY_COMPARE(sheet.browser()->projectRows().size(), 1);
        sheet.browser()->projectRows().first()->click();
        QCOMPARE(sheet.page(), Page::projectList);
        QTRY_VERIFY(sheet.projectList());
        // Going back finds the browser as it was left.
        QTest::keyClicks(sheet.browser()->searchBox()->field(), QStringLiteral("zz"));
        sheet.projectList()->pageBar()->backButton()->click();
        QCOMPARE(sheet.page(), Page::browser);
        QCOMPARE(sheet.browser()->searchBox()->text(), QStringLiteral("zz"));
        sheet.browser()->searchBox()->field()->clear();
        QTRY_COMPARE(sheet.browser()->projectRows().size(), 1);
        sheet.browser()->projectRows().first()->click();
        QTRY_VERIFY(sheet.projectList());
        QCOMPARE(sheet.projectList()->title(), QStringLiteral("Site"));
        QTRY_COMPARE(sheet.projectList()->taskRows().size(), 1);
        sheet.projectList()->taskRows().first()->click();
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>({t}));
        QTRY_VERIFY(sheet.projectList()->validationBar()->isVisible());
        sheet.projectList()->validationBar()->button()->click();
        QCOMPARE(sheet.page(), Page::root);
        QVERIFY(sheet.isVisible());
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>({t}));
        QVERIFY(!sheet.emptyState()->isVisible());
        QCOMPARE(sheet.confirmText(), localizedArgs(QStringLiteral("confirm_count"), qlonglong(1)));
    }

    // The trash clears a plan for today; "clear_all" leaves plans alone.
    void trashAndClearAll()
    {
        test::DeepWorkFixture f;
        const QDateTime today = f.clock.startOfToday();
        TaskItem *a = f.newTask(QStringLiteral("a"));
        TaskItem *b = f.newTask(QStringLiteral("b"));
        f.timer.addTaskToQueue(a);
        f.timer.addTaskToQueue(b);
        TaskPickerSheet sheet(f.timer, f.store.context());
        sheet.show();
        QCOMPARE(sheet.queueList()->rows().size(), 2);
        QVERIFY(sheet.clearAllButton()->isVisible());
        sheet.queueList()->rows().first()->trashButton()->click();
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>({b}));
        QVERIFY(!a->plannedDate());
        sheet.clearAllButton()->click();
        QVERIFY(f.timer.taskQueue().isEmpty());
        QCOMPARE(b->plannedDate(), std::optional<QDateTime>(today));
        QVERIFY(sheet.emptyState()->isVisible());
        QVERIFY(!sheet.clearAllButton()->isVisible());
        QCOMPARE(sheet.confirmText(), localized(QStringLiteral("close")));
    }

    // The import queues today's list by priority and plans it; nothing for a day
    // without tasks.
    void importByPriority()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        TaskPickerSheet sheet(f.timer, c);
        sheet.importButton()->click();
        QVERIFY(f.timer.taskQueue().isEmpty());
        addTask(c, {.title = "a low", .priority = TaskPriority::low, .plannedDate = today});
        addTask(c, {.title = "b high", .priority = TaskPriority::high, .dueDate = today.addSecs(3600)});
        addTask(c, {.title = "c medium", .plannedDate = today});
        addTask(c, {.title = "d other day", .priority = TaskPriority::high, .plannedDate = today.addDays(2)});
        QCoreApplication::processEvents(); // the store's changes reach the sheet's list
        sheet.importButton()->click();
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"b high", "c medium", "a low"}));
        QCOMPARE(f.timer.taskQueue().first()->plannedDate(), std::optional<QDateTime>(today));
    }

    // A drag changes the order in which the session takes its tasks.
    void reorderingChangesTheNextStart()
    {
        test::DeepWorkFixture f;
        TaskItem *a = f.newTask(QStringLiteral("a"));
        TaskItem *b = f.newTask(QStringLiteral("b"));
        TaskItem *c = f.newTask(QStringLiteral("c"));
        f.timer.setTaskQueue({a, b, c});
        TaskPickerSheet sheet(f.timer, f.store.context());
        sheet.show();
        QueueList *list = sheet.queueList();
        list->moveRow(2, 0);
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"c", "a", "b"}));
        QCOMPARE(SessionStart::firstOpenTask(f.timer.taskQueue()), c);
        QTest::keyClick(list->rows()[1], Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(titles(f.timer.taskQueue()), QStringList({"c", "b", "a"}));
        // Plans are left as they are by a move.
        QVERIFY(!a->plannedDate());
    }

    // The search: open top-level tasks only, ignoring case; groups by project name in
    // code-point order (capitals first), equal names by id, the tasks without
    // project last.
    void searchAndGrouping()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        Project *alpha = addProject(c, {.name = "alpha", .colorHex = "#10b981"});
        Project *zeta = addProject(c, {.name = "Zeta"});
        addTask(c, {.title = "Write REPORT", .project = alpha});
        addTask(c, {.title = "report draft", .project = zeta});
        addTask(c, {.title = "old report", .status = TaskStatus::done, .project = zeta});
        TaskItem *parent = addTask(c, {.title = "parent"});
        addTask(c, {.title = "sub report", .parent = parent});
        addTask(c, {.title = "loose Report"});
        TaskPickerBrowserView browser(f.timer, c);
        browser.show();
        QTest::keyClicks(browser.searchBox()->field(), QStringLiteral("report"));
        QTRY_COMPARE(browser.groupHeaders(), QStringList({"ZETA", "ALPHA", localized("no_project").toUpper()}));
        QCOMPARE(rowTitles(browser.taskRows()), QStringList({"report draft", "Write REPORT", "loose Report"}));
        QVERIFY(!browser.quickAddField()->isVisible());

        browser.searchBox()->field()->clear();
        QTest::keyClicks(browser.searchBox()->field(), QStringLiteral("nothing"));
        QTRY_VERIFY(browser.showsNoResults());

        // Equal names keep one order: by id.
        Project *twin1 = addProject(c, {.name = "Twin"});
        Project *twin2 = addProject(c, {.name = "Twin"});
        auto *t1 = addTask(c, {.title = "x1", .project = twin1});
        auto *t2 = addTask(c, {.title = "x2", .project = twin2});
        const QList<TaskPicking::Group> groups = TaskPicking::groupedByProject({t2, t1});
        QCOMPARE(groups.size(), 2);
        QVERIFY(groups[0].project->id() < groups[1].project->id());
    }

    // The browser's quick task is queued, planned for today and saved with its plan;
    // blanks add nothing.
    void quickTask()
    {
        test::DeepWorkFixture f;
        TaskPickerBrowserView browser(f.timer, f.store.context());
        browser.show();
        QTest::keyClicks(browser.quickAddField(), QStringLiteral("   "));
        QTest::keyClick(browser.quickAddField(), Qt::Key_Return);
        QVERIFY(f.timer.taskQueue().isEmpty());
        QCOMPARE(browser.quickAddField()->text(), QStringLiteral("   "));
        QVERIFY(browser.quickAddButton()->isVisible());

        browser.quickAddField()->clear();
        QTest::keyClicks(browser.quickAddField(), QStringLiteral(" Call "));
        QTest::keyClick(browser.quickAddField(), Qt::Key_Return);
        QCOMPARE(f.timer.taskQueue().size(), 1);
        TaskItem *t = f.timer.taskQueue().first();
        QCOMPARE(t->title(), QStringLiteral(" Call "));
        QVERIFY(browser.quickAddField()->text().isEmpty());
        QVERIFY(f.player.names.isEmpty());
        // Saved with its plan: nothing is left for a later save.
        QVERIFY(!f.store->hasChanges());
        const QUuid id = t->id();
        f.store.reopen();
        QCOMPARE(f.store->find<TaskItem>(id)->plannedDate(), std::optional<QDateTime>(f.clock.startOfToday()));
    }

    // Project rows count open tasks (an open subtask that carries the project too);
    // the no-project row shows only while an open top-level task has no project.
    void projectRows()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        Project *done = addProject(c, {.name = "Done"});
        addTask(c, {.title = "d", .status = TaskStatus::done, .project = done});
        Project *busy = addProject(c, {.name = "Busy"});
        TaskItem *top = addTask(c, {.title = "top", .project = busy});
        addTask(c, {.title = "sub", .project = busy, .parent = top});
        TaskPickerBrowserView browser(f.timer, c);
        browser.show();
        QCOMPARE(browser.projectRows().size(), 2);
        QCOMPARE(browser.projectRows()[0]->text(), QStringLiteral("Busy"));
        QCOMPARE(browser.projectRows()[0]->count(), 2);
        QCOMPARE(browser.projectRows()[1]->count(), 0);
        QVERIFY(!browser.validationBar()->isVisible());
        TaskItem *loose = addTask(c, {.title = "loose"});
        QTRY_COMPARE(browser.projectRows().size(), 3);
        QCOMPARE(browser.projectRows().last()->project(), nullptr);
        loose->setStatus(TaskStatus::done);
        QTRY_COMPARE(browser.projectRows().size(), 2);
    }

    // The project list: phase and text filters together; rows show their queue
    // position and toggle the queue.
    void projectListFilters()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        Project *p = addProject(c, {.name = "Site", .phases = {"Design", "Build"}});
        ProjectPhase *design = p->sortedPhases()[0];
        TaskItem *designHome = addTask(c, {.title = "design home", .project = p, .phase = design});
        addTask(c, {.title = "design  about", .project = p, .phase = design});
        addTask(c, {.title = "home step", .project = p, .phase = design, .parent = designHome}); // a subtask: not listed
        addTask(c, {.title = "home without phase", .project = p});
        addTask(c, {.title = "closed home", .status = TaskStatus::done, .project = p, .phase = design});
        TaskItem *other = addTask(c, {.title = "other project home"});
        ProjectTaskListView list(p, f.timer, c);
        list.show();
        QCOMPARE(list.phaseButtons().size(), 3);
        QCOMPARE(rowTitles(list.taskRows()), QStringList({"design  about", "design home", "home without phase"}));
        list.phaseButtons()[1]->click();
        QCOMPARE(rowTitles(list.taskRows()), QStringList({"design  about", "design home"}));
        QTest::keyClicks(list.searchBox()->field(), QStringLiteral("HOME"));
        QTRY_COMPARE(rowTitles(list.taskRows()), QStringList({"design home"}));
        list.phaseButtons()[0]->click();
        QCOMPARE(rowTitles(list.taskRows()), QStringList({"design home", "home without phase"}));
        list.phaseButtons()[2]->click();
        QVERIFY(list.showsEmptyState());

        list.phaseButtons()[0]->click();
        f.timer.addTaskToQueue(other);
        list.taskRows()[1]->click();
        QCOMPARE(list.taskRows()[1]->position(), 2);
        QCOMPARE(list.taskRows()[0]->position(), 0);
        QVERIFY(list.validationBar()->isVisible());
        f.timer.removeTaskFromQueue(other);
        QCOMPARE(list.taskRows()[1]->position(), 1);

        // Tasks without a project: no phase bar.
        ProjectTaskListView loose(nullptr, f.timer, c);
        QVERIFY(!loose.phaseBar());
        QCOMPARE(rowTitles(loose.taskRows()), QStringList({"other project home"}));
        QCOMPARE(loose.title(), localized(QStringLiteral("no_project")));
    }

    // A phase tab chosen where it peeks in at the bar's right edge scrolls into view
    // whole; going back to the overview brings the bar back to its start.
    void chosenPhaseTabScrollsIntoView()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        Project *p = addProject(c, {.name = "Site",
                                    .phases = {"Recherche documentaire", "Maquettes interactives", "Développement",
                                               "Recette et corrections", "Mise en production"}});
        ProjectTaskListView list(p, f.timer, c);
        list.resize(480, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        auto *bar = qobject_cast<QScrollArea *>(list.phaseBar());
        QVERIFY(bar);
        QAbstractButton *peeking = nullptr;
        for (QAbstractButton *b : list.phaseButtons()) {
            const int left = b->mapTo(bar->viewport(), QPoint(0, 0)).x();
            if (left < bar->viewport()->width() && left + b->width() > bar->viewport()->width())
                peeking = b;
        }
        QVERIFY(peeking);
        QTest::mouseClick(peeking, Qt::LeftButton, {}, QPoint(4, peeking->height() / 2));
        QVERIFY(peeking->isChecked());
        const QRect shown(peeking->mapTo(bar->viewport(), QPoint(0, 0)), peeking->size());
        QVERIFY(bar->viewport()->rect().contains(shown));
        list.phaseButtons().first()->click();
        QCOMPARE(bar->horizontalScrollBar()->value(), 0);

        // Tabbing through the tabs scrolls the bar to each; once the keyboard leaves
        // the bar, the chosen phase (the overview) is in view again.
        list.phaseButtons().last()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bar->horizontalScrollBar()->value() > 0);
        QWidget *search = list.findChild<QWidget *>(QStringLiteral("filterProject"));
        QVERIFY(search);
        search->setFocus(Qt::BacktabFocusReason);
        QTRY_COMPARE(bar->horizontalScrollBar()->value(), 0);
    }

    // A project's name longer than the page's bar is cut with an ellipsis, whole in
    // its tooltip: the title never runs past the bar's edge.
    void longProjectNameIsElided()
    {
        test::DeepWorkFixture f;
        ModelContext &c = f.store.context();
        const QString name = QStringLiteral("Refonte complète du site de l'association sportive et culturelle du quartier");
        Project *p = addProject(c, {.name = name});
        ProjectTaskListView list(p, f.timer, c);
        list.resize(480, 600);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QWidget *bar = list.pageBar();
        QWidget *title = bar->findChild<QWidget *>(QStringLiteral("pageTitle"));
        QVERIFY(title);
        QVERIFY(bar->rect().contains(QRect(title->mapTo(bar, QPoint(0, 0)), title->size())));
        QCOMPARE(title->toolTip(), name);
        QCOMPARE(title->accessibleName(), name);
        QCOMPARE(list.title(), name);
    }

    // The screen opens the picker from its task section and the queue sheet from the
    // context menus of the task sections and the active task card; an open sheet is
    // not opened twice, and a closed picker starts again on its first page.
    void openedFromTheScreen()
    {
        test::DeepWorkFixture f;
        DeepWorkView view(f.services);
        view.show();
        view.taskPicker()->click();
        QPointer<TaskPickerSheet> picker = view.taskPickerSheet();
        QVERIFY(picker && picker->isVisible());
        picker->addTasksButton()->click();
        view.taskPicker()->click();
        QCOMPARE(view.taskPickerSheet(), picker.data());
        QTest::keyClick(picker, Qt::Key_Escape);
        QTRY_VERIFY(!picker);
        view.taskPicker()->click();
        QVERIFY(view.taskPickerSheet());
        QCOMPARE(view.taskPickerSheet()->page(), Page::root);
        view.taskPickerSheet()->confirmButton()->click();
        QTRY_VERIFY(!view.taskPickerSheet());

        const auto manageQueue = [](QWidget *w) {
            for (QAction *a : w->actions())
                if (a->objectName() == QLatin1String("manageQueueAction"))
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        QCOMPARE(view.taskPicker()->contextMenuPolicy(), Qt::ActionsContextMenu);
        for (QWidget *w : {static_cast<QWidget *>(view.taskPicker()), static_cast<QWidget *>(view.rearmingTaskPicker()),
                           static_cast<QWidget *>(view.activeTaskCard())}) {
            QAction *action = manageQueue(w);
            QVERIFY(action);
            QCOMPARE(action->text(), localized(QStringLiteral("manage_queue")));
            // The entry shows its symbol once its menu opens (closed again at once).
            QTimer::singleShot(0, w, [] {
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            });
            QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
            QCoreApplication::sendEvent(w, &menuEvent);
            QVERIFY(!action->icon().isNull());
            QVERIFY(!action->icon().pixmap(QSize(16, 16)).isNull());
            action->trigger();
            QVERIFY(view.queueSheet() && view.queueSheet()->isVisible());
            view.queueSheet()->reject();
            QTRY_VERIFY(!view.queueSheet());
        }
    }

    // The queue sheet: the delete action keeps the plan, the trash clears it.
    void queueSheet()
    {
        test::DeepWorkFixture f;
        const QDateTime today = f.clock.startOfToday();
        TaskItem *a = f.newTask(QStringLiteral("a"));
        TaskItem *b = f.newTask(QStringLiteral("b"));
        b->setStatus(TaskStatus::done);
        f.timer.addTaskToQueue(a);
        f.timer.addTaskToQueue(b);
        TaskQueueSheet sheet(f.timer);
        sheet.show();
        QVERIFY(!sheet.emptyState()->isVisible());
        QCOMPARE(sheet.queueList()->rows().size(), 2);
        QTest::keyClick(sheet.queueList()->rows()[0], Qt::Key_Delete);
        QCOMPARE(f.timer.taskQueue(), QList<TaskItem *>({b}));
        QCOMPARE(a->plannedDate(), std::optional<QDateTime>(today));
        sheet.queueList()->rows()[0]->trashButton()->click();
        QVERIFY(!b->plannedDate());
        QVERIFY(sheet.emptyState()->isVisible());
    }
};

QTEST_MAIN(TestTaskPicker)
#include "TestTaskPicker.moc"
