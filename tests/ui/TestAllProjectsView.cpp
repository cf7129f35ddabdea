// The projects overview: its count line, the grid's columns, the cards newest first
// with their task count, creating a project (which opens it), and deleting one
// after a confirmation.
#include "core/LiveQuery.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/ProjectCard.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/ProjectSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

namespace {

LiveQuery<Project> *newestFirst(ModelContext &context)
{
    return new LiveQuery<Project>(&context, {},
                                  [](const Project &a, const Project &b) { return a.createdAt() > b.createdAt(); });
}

QStringList cardNames(const AllProjectsView &view)
{
    QStringList out;
    for (ProjectCard *card : view.cards())
        out << card->text();
    return out;
}

} // namespace

class TestAllProjectsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void countLineKeys_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("french");
        QTest::newRow("none") << 0 << "projects_count_plural %d" << "0 projets";
        QTest::newRow("one") << 1 << "projects_count_singular %d" << "1 projet";
        QTest::newRow("two") << 2 << "projects_count_plural %d" << "2 projets";
    }

    void countLineKeys()
    {
        QFETCH(int, projects);
        QFETCH(QString, key);
        QFETCH(QString, french);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        for (int i = 0; i < projects; ++i)
            test::addProject(store.context(), {.name = QStringLiteral("P%1").arg(i)});
        NavigationSelectionModel selection(&store.context());
        AllProjectsView view(store.context(), selection, newestFirst(store.context()));
        QCOMPARE(AllProjectsView::countKey(projects), key);
        QCOMPARE(view.countLine(), french);
        QCOMPARE(view.isShowingEmptyState(), projects == 0);
        QCOMPARE(view.cards().size(), projects);
    }

    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("columnWidth");
        QTest::newRow("narrower than one column") << 200.0 << 1 << 200.0;
        QTest::newRow("one at its minimum") << 240.0 << 1 << 240.0;
        QTest::newRow("one, capped") << 495.0 << 1 << 320.0;
        QTest::newRow("two at their minimum") << 496.0 << 2 << 240.0;
        QTest::newRow("two sharing") << 600.0 << 2 << 292.0;
        QTest::newRow("two, capped") << 751.0 << 2 << 320.0;
        QTest::newRow("three at their minimum") << 752.0 << 3 << 240.0;
        QTest::newRow("three sharing") << 890.0 << 3 << 286.0;
        QTest::newRow("four") << 1200.0 << 4 << 288.0;
    }

    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, count);
        QFETCH(qreal, columnWidth);
        const AllProjectsView::GridColumns columns = AllProjectsView::gridColumns(width);
        QCOMPARE(columns.count, count);
        QCOMPARE(columns.width, columnWidth);
    }

    void cardsNewestFirstWithTheirTaskCount()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *old = test::addProject(context, {.name = QStringLiteral("Old")});
        clock.advance(60000);
        Project *busy = test::addProject(context, {.name = QStringLiteral("Busy")});
        TaskItem *task = test::addTask(context, {.project = busy});
        test::addTask(context, {.status = TaskStatus::done, .project = busy, .parent = task});
        test::addTask(context, {.project = busy, .parent = task});
        NavigationSelectionModel selection(&context);
        AllProjectsView view(context, selection, newestFirst(context));

        QCOMPARE(cardNames(view), (QStringList{"Busy", "Old"}));
        ProjectCard *busyCard = view.cards().at(0);
        ProjectCard *oldCard = view.cards().at(1);
        // Subtasks and done tasks count.
        QCOMPARE(busyCard->taskCount(), 3);
        QCOMPARE(busyCard->corner(), ProjectCard::Corner::taskCount);
        QCOMPARE(oldCard->corner(), ProjectCard::Corner::none);

        // One card at a time is hovered, and shows its menu instead of its count.
        view.setHoveredProjectID(busy->id());
        QVERIFY(busyCard->isHovered());
        QVERIFY(!oldCard->isHovered());
        QCOMPARE(busyCard->corner(), ProjectCard::Corner::menu);
        QVERIFY(!busyCard->menuButton()->isHidden());
        view.setHoveredProjectID(old->id());
        QVERIFY(!busyCard->isHovered());
        QCOMPARE(busyCard->corner(), ProjectCard::Corner::taskCount);

        // A new project comes first; a new task is counted.
        clock.advance(60000);
        test::addProject(context, {.name = QStringLiteral("New")});
        test::addTask(context, {.project = old});
        QTRY_COMPARE(cardNames(view), (QStringList{"New", "Busy", "Old"}));
        QTRY_COMPARE(oldCard->taskCount(), 1);
        QCOMPARE(view.countLine(), QStringLiteral("3 projets"));
    }

    // The keyboard meets a card's menu button where it is drawn, after the card, both
    // ways: Tab from the card, Shift+Tab from what follows it (the button shows only
    // while the card is lit). Shift+F10 opens the menu, as the menu key does, with its
    // first entry active, on the card and on its button.
    void menuButtonInTheTabOrderBothWays()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        test::addProject(context, {.name = QStringLiteral("Old")});
        clock.advance(60000);
        test::addProject(context, {.name = QStringLiteral("New")});
        NavigationSelectionModel selection(&context);
        AllProjectsView view(context, selection, newestFirst(context));
        view.resize(900, 700);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        QCOMPARE(cardNames(view), (QStringList{"New", "Old"}));
        ProjectCard *first = view.cards().at(0);
        ProjectCard *second = view.cards().at(1);
        const auto focus = [] { return QApplication::focusWidget(); };
        const auto tab = [&](bool forward) {
            QTest::keyClick(focus(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::processEvents(); // the cards look at the focus on the next turn
        };

        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        tab(true);
        QCOMPARE(focus(), first->menuButton());
        tab(true);
        QCOMPARE(focus(), second);
        QVERIFY(first->menuButton()->isHidden());
        tab(false);
        QCOMPARE(focus(), first->menuButton());
        QVERIFY(first->menuButton()->isVisible());
        QCOMPARE(first->corner(), ProjectCard::Corner::menu);
        tab(false);
        QCOMPARE(focus(), first);
        QVERIFY(first->menuButton()->isVisible());
        // Back again through the second card: its button, then itself.
        tab(true);
        tab(true);
        tab(true);
        QCOMPARE(focus(), second->menuButton());
        tab(false);
        QCOMPARE(focus(), second);

        for (QWidget *target : {static_cast<QWidget *>(second), static_cast<QWidget *>(second->menuButton())}) {
            target->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QTest::keyClick(target, Qt::Key_F10, Qt::ShiftModifier);
            QMenu *menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
            QCOMPARE(menu->parentWidget(), second);
            QVERIFY(menu->activeAction());
            QCOMPARE(menu->activeAction()->objectName(), QStringLiteral("editProjectAction"));
            menu->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    void openingACardSelectsItsProject()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = QStringLiteral("Site")});
        NavigationSelectionModel selection(&store.context());
        selection.select(NavigationItem::allProjects());
        AllProjectsView view(store.context(), selection, newestFirst(store.context()));
        view.cards().first()->click();
        QCOMPARE(selection.selection(), NavigationSelection(NavigationItem::project(project)));
    }

    void creatingSelectsTheNewProject_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("fromEmptyState");
        QTest::newRow("header button, saved") << true << false;
        QTest::newRow("empty state button, saved") << true << true;
        QTest::newRow("cancelled") << false << false;
    }

    void creatingSelectsTheNewProject()
    {
        QFETCH(bool, save);
        QFETCH(bool, fromEmptyState);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        if (!fromEmptyState)
            test::addProject(store.context(), {.name = QStringLiteral("Existing")});
        NavigationSelectionModel selection(&store.context());
        selection.select(NavigationItem::allProjects());
        QWidget window;
        auto *view = new AllProjectsView(store.context(), selection, newestFirst(store.context()), &window);
        window.resize(1000, 700);
        view->resize(window.size());
        window.show();
        QCOMPARE(view->isShowingEmptyState(), fromEmptyState);

        const QString button = fromEmptyState ? QStringLiteral("createProjectButton") : QStringLiteral("newProjectButton");
        view->findChild<QAbstractButton *>(button)->click();
        ProjectSheet *sheet = view->createSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->isEditing());
        const qsizetype before = store->projects().size();
        if (save) {
            sheet->setName(QStringLiteral("Fresh"));
            sheet->saveProject();
        } else {
            sheet->setPresented(false);
        }
        QTRY_VERIFY(!view->createSheet());
        if (!save) {
            QCOMPARE(store->projects().size(), before);
            QCOMPARE(selection.selection(), NavigationSelection(NavigationItem::allProjects()));
            return;
        }
        QCOMPARE(store->projects().size(), before + 1);
        Project *fresh = nullptr;
        for (Project *p : store->projects())
            if (p->name() == QStringLiteral("Fresh"))
                fresh = p;
        QVERIFY(fresh);
        QCOMPARE(selection.selection(), NavigationSelection(NavigationItem::project(fresh)));
    }

    void deletingAsksForConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete") << true;
    }

    void deletingAsksForConfirmation()
    {
        QFETCH(bool, confirm);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        ModelContext &context = store.context();
        Project *doomed = test::addProject(context, {.name = QStringLiteral("Doomed"), .phases = {"A", "B"}});
        TaskItem *task = test::addTask(context, {.project = doomed, .phase = doomed->sortedPhases().first()});
        test::addTask(context, {.project = doomed, .parent = task});
        clock.advance(60000);
        Project *kept = test::addProject(context, {.name = QStringLiteral("Kept"), .phases = {"A"}});
        test::addTask(context, {.project = kept});
        QVERIFY(context.save());
        const QUuid doomedId = doomed->id();

        NavigationSelectionModel selection(&context);
        selection.select(NavigationItem::allProjects());
        QWidget window;
        window.resize(1000, 700);
        auto *view = new AllProjectsView(context, selection, newestFirst(context), &window);
        view->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        view->requestDelete(doomed);
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window.findChild<QDialog *>(QStringLiteral("deleteProjectConfirmation"))));
        QCOMPARE(store->projects().size(), 2); // nothing before the answer
        dialog->findChild<QAbstractButton *>(confirm ? QStringLiteral("deleteButton") : QStringLiteral("cancelButton"))
            ->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(selection.selection(), NavigationSelection(NavigationItem::allProjects()));
        if (!confirm) {
            QCOMPARE(store->projects().size(), 2);
            QCOMPARE(cardNames(*view), (QStringList{"Kept", "Doomed"}));
            return;
        }
        QCOMPARE(cardNames(*view), QStringList{"Kept"});
        QVERIFY(!context.hasChanges());
        store.reopen();
        QVERIFY(!store->find<Project>(doomedId));
        QCOMPARE(store->projects().size(), 1);
        QCOMPARE(store->phases().size(), 1);
        QCOMPARE(store->tasks().size(), 1);
    }
};

QTEST_MAIN(TestAllProjectsView)
#include "TestAllProjectsView.moc"
