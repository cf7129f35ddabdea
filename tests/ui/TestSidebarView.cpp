// The sidebar: the agenda badge on a manual clock across midnight, the rows' marks,
// selection and hover, the project list, and creating, editing and deleting a
// project from it.
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/shell/SidebarView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;

Q_DECLARE_METATYPE(vr::SidebarView::TrailingMark)

namespace {

const QDateTime kMorning(QDate(2026, 3, 10), QTime(9, 0));

// A project with one phase holding topLevelTasks tasks.
Project *addProject(ModelContext &context, const QString &name, int topLevelTasks = 0)
{
    Project *project = test::addProject(context, test::ProjectSpec()
                                                     .named(name)
                                                     .withPhases({QStringLiteral("Phase 1")})
                                                     .coloured(QStringLiteral("#06b6d4"))
                                                     .withEmoji(QStringLiteral("🚀")));
    for (int i = 0; i < topLevelTasks; ++i)
        test::addTask(context, test::TaskSpec().titled(QStringLiteral("T%1").arg(i)).in(project, project->phases().first()));
    return project;
}

TaskItem *addTask(ModelContext &context, const std::optional<QDateTime> &due, const std::optional<QDateTime> &planned,
                  TaskStatus status = TaskStatus::todo, TaskItem *parent = nullptr)
{
    return test::addTask(context, test::TaskSpec().withStatus(status).due(due).planned(planned).under(parent));
}

QAbstractButton *row(SidebarView &sidebar, const QString &key)
{
    return sidebar.findChild<QAbstractButton *>(QStringLiteral("navItem_") + key);
}

QAbstractButton *projectRow(SidebarView &sidebar, const Project *project)
{
    for (QAbstractButton *b : sidebar.findChildren<QAbstractButton *>(QStringLiteral("projectNavItem"))) {
        if (b->property("projectId").toUuid() == project->id() && b->isVisible())
            return b;
    }
    return nullptr;
}

QStringList projectNames(const SidebarView &sidebar)
{
    QStringList names;
    for (Project *p : sidebar.projects())
        names << p->name();
    return names;
}

} // namespace

class TestSidebarView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void trailingMark_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<int>("badge");
        QTest::addColumn<SidebarView::TrailingMark>("mark");
        QTest::newRow("idle") << false << 0 << SidebarView::TrailingMark::none;
        QTest::newRow("selected, no badge: dot") << true << 0 << SidebarView::TrailingMark::dot;
        QTest::newRow("badge") << false << 3 << SidebarView::TrailingMark::badge;
        QTest::newRow("selected with a badge: badge, no dot") << true << 1 << SidebarView::TrailingMark::badge;
    }

    void trailingMark()
    {
        QFETCH(bool, selected);
        QFETCH(int, badge);
        QFETCH(SidebarView::TrailingMark, mark);
        QCOMPARE(SidebarView::trailingMark(selected, badge), mark);
    }

    void overdueCountFollowsTheStoreAndMidnight()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        const QDateTime yesterday = kMorning.addDays(-1);
        const QDateTime tonight(kMorning.date(), QTime(23, 0));
        addTask(context, yesterday, std::nullopt);                          // overdue
        addTask(context, std::nullopt, yesterday);                          // planned late
        TaskItem *both = addTask(context, yesterday, yesterday);            // both: counts once
        addTask(context, yesterday, std::nullopt, TaskStatus::done);        // done: never
        addTask(context, std::nullopt, std::nullopt, TaskStatus::todo, both)->setDueDate(yesterday); // subtask
        addTask(context, tonight, std::nullopt);                            // due today: late tomorrow
        addTask(context, std::nullopt, tonight, TaskStatus::inProgress);    // planned today: late tomorrow

        SidebarView sidebar(context, clock);
        QSignalSpy changed(&sidebar, &SidebarView::overdueCountChanged);
        QCOMPARE(sidebar.overdueCount(), 4);
        QCOMPARE(row(sidebar, "daily_agenda")->property("badgeCount").toInt(), 4);

        // The store moves the count: a task completed, another reopened.
        both->setStatus(TaskStatus::done);
        QTRY_COMPARE(sidebar.overdueCount(), 2); // the subtask went done with its parent
        both->setStatus(TaskStatus::todo);
        QTRY_COMPARE(sidebar.overdueCount(), 4); // reopened, its subtask with it

        // One minute before midnight nothing changes; at midnight today's two are late.
        clock.advance(kMorning.msecsTo(QDateTime(kMorning.date(), QTime(23, 59))));
        QCOMPARE(sidebar.overdueCount(), 4);
        changed.clear();
        clock.advance(60 * 1000);
        QCOMPARE(sidebar.overdueCount(), 6);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(row(sidebar, "daily_agenda")->property("badgeCount").toInt(), 6);
        // And again at the next midnight (the timer is armed for every day).
        addTask(context, QDateTime(kMorning.date().addDays(1), QTime(12, 0)), std::nullopt);
        QCoreApplication::processEvents(); // the store announces the new task
        QCOMPARE(sidebar.overdueCount(), 6);
        clock.advance(24 * 3600 * 1000);
        QCOMPARE(sidebar.overdueCount(), 7);
    }

    void rowsShowTheSelectionAndTheSharedHover()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        SidebarView sidebar(store.context(), clock);
        sidebar.resize(228, 800);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        QSignalSpy selections(&sidebar, &SidebarView::selectionChanged);

        QTest::mouseClick(row(sidebar, "statistics"), Qt::LeftButton);
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::statistics()));
        QCOMPARE(selections.count(), 1);
        QVERIFY(row(sidebar, "statistics")->property("selected").toBool());
        QVERIFY(!row(sidebar, "deep_work")->property("selected").toBool());
        QTest::mouseClick(row(sidebar, "feedback_title"), Qt::LeftButton);
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::feedback()));
        auto *profile = sidebar.findChild<QAbstractButton *>(QStringLiteral("profileRow"));
        QTest::mouseClick(profile, Qt::LeftButton);
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::profile()));

        // Hover: entering the next row before the previous one's leave keeps the next hovered.
        QAbstractButton *a = row(sidebar, "deep_work");
        QAbstractButton *b = row(sidebar, "daily_agenda");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(a, &enter);
        QCOMPARE(sidebar.hoveredItem(), NavigationSelection(NavigationItem::deepWork()));
        QApplication::sendEvent(b, &enter);
        QApplication::sendEvent(a, &leave);
        QCOMPARE(sidebar.hoveredItem(), NavigationSelection(NavigationItem::agenda()));
        QVERIFY(b->property("hovered").toBool());
        QVERIFY(!a->property("hovered").toBool());
        QApplication::sendEvent(b, &leave);
        QCOMPARE(sidebar.hoveredItem(), NavigationSelection());
    }

    void projectsAreListedByNameAndFollowTheStore()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        SidebarView sidebar(context, clock);
        QVERIFY(sidebar.projects().isEmpty());
        QVERIFY(sidebar.findChild<QAbstractButton *>(QStringLiteral("createProjectButton")));

        Project *beta = addProject(context, QStringLiteral("beta"), 2);
        Project *alpha = addProject(context, QStringLiteral("Alpha"));
        addProject(context, QStringLiteral("gamma"));
        QTRY_COMPARE(projectNames(sidebar), (QStringList{"Alpha", "beta", "gamma"}));
        QCOMPARE(beta->topLevelTasksCount(), 2);

        // A new name moves the row.
        alpha->setName(QStringLiteral("zeta"));
        QTRY_COMPARE(projectNames(sidebar), (QStringList{"beta", "gamma", "zeta"}));
        // A deletion elsewhere removes the row.
        context.deleteRecord(beta);
        QTRY_COMPARE(projectNames(sidebar), (QStringList{"gamma", "zeta"}));
    }

    void longListScrollsWithoutIndicators()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        for (int i = 0; i < 40; ++i)
            addProject(store.context(), QStringLiteral("Project %1").arg(i, 2, 10, QLatin1Char('0')));
        SidebarView sidebar(store.context(), clock);
        sidebar.resize(SidebarView::kIdealWidth, 600);
        sidebar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sidebar));
        auto *list = sidebar.findChild<QScrollArea *>(QStringLiteral("sidebarList"));
        QVERIFY(list);
        QVERIFY(!list->verticalScrollBar()->isVisible());
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &wheel);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // The rows at the bottom stay where they are.
        auto *feedback = row(sidebar, "feedback_title");
        QVERIFY(feedback->isVisible());
        QVERIFY(feedback->mapTo(&sidebar, QPoint(0, 0)).y() > list->geometry().bottom());
    }

    void creatingAProjectSelectsIt()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        QWidget window;
        SidebarView sidebar(store.context(), clock, &window);
        window.show();
        sidebar.setSelection(NavigationItem::agenda());

        sidebar.findChild<QAbstractButton *>(QStringLiteral("createProjectButton"))->click();
        QPointer<ProjectSheet> sheet = sidebar.createProjectSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        QVERIFY(!sheet->isEditing());
        sheet->setName(QStringLiteral("  New one "));
        sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->click();

        QCOMPARE(store->projects().size(), 1);
        Project *created = store->projects().first();
        QCOMPARE(created->name(), QStringLiteral("New one"));
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::project(created)));
        QVERIFY(!sidebar.createProjectSheet());
        QTRY_VERIFY(!sheet); // the closed sheet is disposed of
        QTRY_VERIFY(projectRow(sidebar, created));
        QVERIFY(projectRow(sidebar, created)->property("selected").toBool());

        // Closing the create sheet without saving selects nothing.
        sidebar.showCreateProject();
        sidebar.createProjectSheet()->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
        QVERIFY(!sidebar.createProjectSheet());
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::project(created)));
        QCOMPARE(store->projects().size(), 1);
    }

    void editingFromTheContextMenuKeepsTheSelection()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), 1);
        QWidget window;
        SidebarView sidebar(store.context(), clock, &window);
        window.resize(228, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sidebar.setSelection(NavigationItem::statistics());

        QAbstractButton *projectButton = projectRow(sidebar, project);
        QVERIFY(projectButton);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), projectButton->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(projectButton, &menuEvent);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = sidebar.findChild<QMenu *>(QStringLiteral("projectContextMenu"))));
        QCOMPARE(menu->actions().size(), 2);
        menu->findChild<QAction *>(QStringLiteral("editProjectAction"))->trigger();
        menu->close();

        ProjectSheet *sheet = sidebar.editProjectSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->project(), project);
        sheet->setName(QStringLiteral("Site 2"));
        sheet->saveProject();
        QCOMPARE(project->name(), QStringLiteral("Site 2"));
        QCOMPARE(project->phases().size(), 1);
        QCOMPARE(project->tasks().first()->phase(), project->phases().first());
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::statistics()));
        QVERIFY(!sidebar.editProjectSheet());
    }

    void noRowStaysLitAfterASheetOrMenuCloses_data()
    {
        QTest::addColumn<QString>("over");    // what covers the row: "sheet", "confirmation", "menu"
        QTest::addColumn<bool>("stayed");     // the pointer is still on the row when it closes
        QTest::newRow("sheet, pointer moved away") << QStringLiteral("sheet") << false;
        QTest::newRow("sheet, pointer still on the row") << QStringLiteral("sheet") << true;
        QTest::newRow("confirmation, pointer moved away") << QStringLiteral("confirmation") << false;
        QTest::newRow("menu, pointer moved away") << QStringLiteral("menu") << false;
    }

    void noRowStaysLitAfterASheetOrMenuCloses()
    {
        QFETCH(QString, over);
        QFETCH(bool, stayed);
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        Project *project = addProject(store.context(), QStringLiteral("Site"), 1);
        QWidget window;
        SidebarView sidebar(store.context(), clock, &window);
        window.resize(228, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAbstractButton *row = projectRow(sidebar, project);
        const NavigationSelection item = NavigationItem::project(project);
        // The pointer on the row: it is lit.
        QCursor::setPos(row->mapToGlobal(row->rect().center()));
        sidebar.setHoveredItem(item);
        QVERIFY(row->property("hovered").toBool());

        QMenu *menu = nullptr;
        if (over == QLatin1String("sheet")) {
            sidebar.editProject(project);
        } else if (over == QLatin1String("confirmation")) {
            sidebar.requestDeleteProject(project);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), row->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(row, &event);
            QTRY_VERIFY((menu = sidebar.findChild<QMenu *>(QStringLiteral("projectContextMenu"))));
        }
        // The pointer leaves the row while it is covered; no leave reaches the row.
        if (!stayed)
            QCursor::setPos(window.mapToGlobal(QPoint(100, 780)));
        if (over == QLatin1String("sheet"))
            sidebar.editProjectSheet()->setPresented(false);
        else if (over == QLatin1String("confirmation"))
            sidebar.deleteConfirmation()->cancelButton()->click();
        else
            menu->close();
        QTRY_COMPARE(sidebar.hoveredItem(), stayed ? item : NavigationSelection());
        QCOMPARE(row->property("hovered").toBool(), stayed);
    }

    void rowsAreNamedAndReachedWithTheKeyboard()
    {
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        Project *zeta = addProject(store.context(), QStringLiteral("Zeta"));
        QWidget window;
        SidebarView sidebar(store.context(), clock, &window);
        window.resize(228, 800);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Project *alpha = addProject(store.context(), QStringLiteral("Alpha")); // listed before Zeta
        QTRY_VERIFY(projectRow(sidebar, alpha));
        sidebar.setSelection(NavigationItem::agenda());
        addTask(store.context(), kMorning.addDays(-1), std::nullopt); // overdue: the badge

        QAbstractButton *agenda = row(sidebar, QStringLiteral("daily_agenda"));
        QAccessibleInterface *agendaItem = QAccessible::queryAccessibleInterface(agenda);
        QCOMPARE(agendaItem->role(), QAccessible::ListItem);
        QCOMPARE(agendaItem->text(QAccessible::Name), QStringLiteral("Agenda du jour"));
        QTRY_COMPARE(agendaItem->text(QAccessible::Description), QStringLiteral("1 en retard"));
        QVERIFY(agendaItem->state().selected);
        QAccessibleInterface *alphaItem = QAccessible::queryAccessibleInterface(projectRow(sidebar, alpha));
        QCOMPARE(alphaItem->text(QAccessible::Name), QStringLiteral("Alpha"));
        QVERIFY(!alphaItem->state().selected);
        QCOMPARE(QAccessible::queryAccessibleInterface(sidebar.findChild<QWidget *>(QStringLiteral("createProjectButton")))
                     ->text(QAccessible::Name),
                 QStringLiteral("Nouveau projet"));

        // Tab goes down the column as drawn, new projects in their place.
        QStringList order;
        QWidget *focus = row(sidebar, QStringLiteral("deep_work"));
        focus->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 11; ++i) {
            order << (QApplication::focusWidget()->accessibleName().isEmpty()
                          ? QApplication::focusWidget()->objectName()
                          : QApplication::focusWidget()->accessibleName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"Deep Work", "Agenda du jour", "Tous les projets", "Statistiques",
                                     "Liste de blocage", "Nouveau projet", "Alpha", "Zeta", "Envoyer un avis",
                                     "Compte local", "Deep Work"}));
        // Space picks the focused row; the menu key opens a project's menu on its first entry.
        QAbstractButton *zetaRow = projectRow(sidebar, zeta);
        zetaRow->setFocus(Qt::TabFocusReason);
        QTest::keyClick(zetaRow, Qt::Key_Space);
        QCOMPARE(sidebar.selection(), NavigationSelection(NavigationItem::project(zeta)));
        QTest::keyClick(zetaRow, Qt::Key_Menu);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = sidebar.findChild<QMenu *>(QStringLiteral("projectContextMenu"))));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->activeAction(), menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(sidebar.deleteConfirmation());
        sidebar.deleteConfirmation()->reject();
    }

    void deletingAsksForConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("selected"); // "deleted", "other", "agenda", "none"
        QTest::addColumn<QString>("selectionAfter");
        QTest::newRow("cancel") << false << "deleted" << "deleted";
        QTest::newRow("the selected project") << true << "deleted" << "allProjects";
        QTest::newRow("another project selected") << true << "other" << "other";
        QTest::newRow("agenda selected") << true << "agenda" << "agenda";
        QTest::newRow("nothing selected") << true << "none" << "none";
    }

    void deletingAsksForConfirmation()
    {
        QFETCH(bool, confirm);
        QFETCH(QString, selected);
        QFETCH(QString, selectionAfter);
        ManualClock clock(kMorning);
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *doomed = addProject(context, QStringLiteral("Doomed"), 2);
        Project *other = addProject(context, QStringLiteral("Other"), 1);
        new TaskItem(QUuid::createUuid(), QStringLiteral("Sub"), {}, TaskStatus::todo, TaskPriority::low,
                     std::nullopt, std::nullopt, clock.now(), doomed);
        doomed->tasks().last()->setParentTask(doomed->tasks().first());
        QVERIFY(store->save());
        const QUuid doomedId = doomed->id();
        auto selectionFor = [&](const QString &name) -> NavigationSelection {
            if (name == "deleted")
                return NavigationItem::project(doomed);
            if (name == "other")
                return NavigationItem::project(other);
            if (name == "agenda")
                return NavigationItem::agenda();
            if (name == "allProjects")
                return NavigationItem::allProjects();
            return std::nullopt;
        };
        const NavigationSelection expected = selectionFor(selectionAfter);

        QWidget window;
        SidebarView sidebar(context, clock, &window);
        window.show();
        sidebar.setSelection(selectionFor(selected));
        sidebar.requestDeleteProject(doomed);
        ConfirmationDialog *box = sidebar.deleteConfirmation();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->title(), localized(QStringLiteral("confirm_delete_project_title")));
        QCOMPARE(box->message(), localized(QStringLiteral("confirm_delete_project_message")));
        QCOMPARE(store->projects().size(), 2); // nothing before the answer
        (confirm ? box->confirmButton() : box->cancelButton())->click();
        QTRY_VERIFY(!sidebar.deleteConfirmation());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(sidebar.selection(), expected);
        if (!confirm) {
            QCOMPARE(store->projects().size(), 2);
            QCOMPARE(sidebar.projectToDelete(), doomed); // kept after a cancel
            QVERIFY(!store->hasChanges());
            return;
        }
        // Gone with its phase and its tasks, subtasks included, and saved.
        QVERIFY(!store->hasChanges());
        store.reopen();
        QVERIFY(!store->find<Project>(doomedId));
        QCOMPARE(store->projects().size(), 1);
        QCOMPARE(store->phases().size(), 1);
        QCOMPARE(store->tasks().size(), 1);
    }
};

QTEST_MAIN(TestSidebarView)
#include "TestSidebarView.moc"
