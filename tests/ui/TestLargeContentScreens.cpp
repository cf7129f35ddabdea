// Screens holding a great deal: a day of 5,000 tasks (of 50,000), a board of 5,000
// (opened, taking drops, a column of 1,667 cards scrolled fast to its end), 2,000
// projects, a project named by 10,000 characters with right-to-left, combining and
// emoji titles, and the task sheet of a description of a megabyte. None holds the
// window for long, at any depth of a list, and what they show stays right: the first
// and last items where they belong, the widgets built bounded by what can be seen.
#include "core/LiveQuery.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "support/StallProbe.h"
#include "support/TimeBudget.h"
#include "ui/agenda/AgendaTaskCard.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/agenda/FilteredTaskList.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanCardView.h"
#include "ui/board/KanbanColumnView.h"
#include "ui/board/ProjectCard.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/shell/SidebarView.h"
#include "ui/sheets/TaskDetailView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace vr;

namespace {

// Under the sanitizers (several times slower) the lists hold a fifth as much: what
// they show is checked the same, the time bounds widen there.
#ifdef __SANITIZE_ADDRESS__
constexpr int kScale = 5;
#else
constexpr int kScale = 1;
#endif

// Runs the event loop for a while, measuring each turn.
void run(test::StallProbe &probe, int ms)
{
    probe.runEvents(ms);
}

QScrollBar *barOf(QWidget *screen, const QString &scrollName)
{
    auto *scroll = screen->findChild<QScrollArea *>(scrollName);
    return scroll ? scroll->verticalScrollBar() : nullptr;
}

// Scrolls as a fast wheel does, a screenful every turn, to the end (the end moves
// while the rows below are measured), measuring every turn.
bool scrollToEnd(test::StallProbe &probe, QScrollBar *bar, int step)
{
    for (int i = 0; i < 4000 && bar; ++i) {
        probe.measure([&] { bar->setValue(bar->value() + step); });
        probe.runEvents(1);
        if (bar->value() >= bar->maximum() && i > 10) {
            probe.runEvents(50);
            if (bar->value() >= bar->maximum())
                return true;
        }
    }
    return false;
}

QString paragraph(qsizetype size, bool lines)
{
    const QString piece = QStringLiteral("Reprendre les notes de la réunion et vérifier chaque chiffre. ");
    QString text;
    text.reserve(size + piece.size());
    int n = 0;
    while (text.size() < size) {
        text += piece;
        if (lines && ++n % 2 == 0)
            text += QLatin1Char('\n');
    }
    return text.left(size);
}

} // namespace

class TestLargeContentScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Motion::setInstant(true); }

    void largeContent_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("boundMs"); // the longest the window may be held
        // The agenda froze 1.33 s on its day of 5,000 tasks; the board took 145 to
        // 235 ms a drop and turns of up to 279 ms scrolling its column, longer the
        // deeper; 2,000 projects opened in 522 ms; a sheet with a 1 MB description
        // in 0.9 to 1.2 s. Here they take 26 to 57 ms of the thread's time alone,
        // twice that beside other tests on a busy machine: the bounds leave room for
        // that and still tell such freezes.
        QTest::newRow("agenda, 5,000 tasks today of 50,000") << "agenda" << 150;
        QTest::newRow("board of 5,000 tasks, drops on the next column") << "board drops" << 150;
        QTest::newRow("board, a column of 1,667 cards scrolled fast to its end") << "board scroll" << 150;
        QTest::newRow("projects overview, 2,000 projects") << "projects" << 150;
        // Every row of the sidebar repainted at each change of the selection, each
        // checked against the rows above it: 50 to 100 ms a click with 2,000 projects.
        QTest::newRow("sidebar of 2,000 projects, the selection moved") << "sidebar" << 40;
        // Titles and descriptions of colour emoji: every shaping decodes each emoji's
        // picture anew (about 0.1 ms an emoji); each is shaped once to be cut and
        // painted from the glyphs the cut kept (600 ms before; 156 ms when painting
        // shaped the lines again, under 90 ms now).
        QTest::newRow("board, a name of 10,000 characters and mixed scripts") << "long name" << 250;
        QTest::newRow("task sheet, a description of 1 MB in one paragraph") << "sheet 1 MB" << 150;
        QTest::newRow("task sheet, a description of 1 MB in short lines") << "sheet 1 MB lines" << 150;
        QTest::newRow("task sheet, a description of 100 kB") << "sheet 100 kB" << 150;
    }

    void largeContent()
    {
        QFETCH(QString, content);
        QFETCH(int, boundMs);
        test::DeepWorkFixture f;
        f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
        ModelContext &c = f.store.context();
        const QDateTime today = f.clock.startOfToday();
        QWidget window;
        window.resize(1200, 850);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::StallProbe probe;

        if (content == QLatin1String("agenda")) {
            // One task in ten today, the others over the hundred days around it.
            const int total = 50000 / kScale;
            for (int t = 0; t < total; ++t) {
                const int day = t % 10 == 0 ? 0 : (t % 100) - 50;
                test::addTask(c, {.title = QStringLiteral("Task %1").arg(t), .priority = TaskPriority(t % 3),
                                  .plannedDate = today.addDays(day)});
            }
            QCoreApplication::processEvents();
            DailyAgendaView *agenda = nullptr;
            probe.measure([&] {
                agenda = new DailyAgendaView(f.services, &window);
                agenda->resize(window.size());
                agenda->show();
                window.grab();
            });
            run(probe, 300);
            FilteredTaskList *list = agenda->taskList();
            QCOMPARE(list->filteredTasks().size(), total / 10);
            QCOMPARE(list->progressText(), QStringLiteral("0/%1 done").arg(total / 10));
            const QList<AgendaTaskCard *> cards = list->cards();
            QVERIFY2(!cards.isEmpty() && cards.size() < 60, qPrintable(QString::number(cards.size())));
            QCOMPARE(cards.first()->task()->priority(), TaskPriority::high);
            QVERIFY(scrollToEnd(probe, barOf(list, QStringLiteral("agendaTaskScroll")), 1500));
            QVERIFY(list->cards().size() < 60);
            QCOMPARE(list->cards().last()->task(), list->filteredTasks().last());
            QCOMPARE(list->cards().last()->task()->priority(), TaskPriority::low);
        } else if (content.startsWith(QLatin1String("board"))) {
            Project *project = test::addProject(c, {.name = QStringLiteral("Large")});
            const int total = 5001 / kScale;
            for (int t = 0; t < total; ++t) {
                f.clock.advance(1000);
                TaskItem *task = test::addTask(c, {.title = QStringLiteral("Task %1 with a title of ordinary length").arg(t),
                                                   .status = TaskStatus(t % 3), .dueDate = today.addDays(t % 9 - 4),
                                                   .project = project});
                if (t % 2)
                    task->setTaskDescription(QStringLiteral("A description of a few words."));
            }
            QVERIFY(c.save());
            KanbanBoardView *board = nullptr;
            probe.measure([&] {
                board = new KanbanBoardView(c, project, &window);
                board->resize(window.size());
                board->show();
                window.grab();
            });
            run(probe, 300);
            KanbanColumnView *todo = board->column(TaskStatus::todo);
            KanbanColumnView *doing = board->column(TaskStatus::inProgress);
            const qsizetype perColumn = (total + 2) / 3;
            QCOMPARE(todo->tasks().size(), perColumn);
            QVERIFY(todo->cards().size() < 60);
            QScrollBar *bar = barOf(todo, QStringLiteral("columnScroll"));
            if (content == QLatin1String("board scroll")) {
                QVERIFY(scrollToEnd(probe, bar, 1200));
                QCOMPARE(todo->cards().last()->task(), todo->tasks().last());
                QVERIFY2(todo->cards().size() < 60, qPrintable(QString::number(todo->cards().size())));
            } else {
                // Both columns a third of the way down, where the drops come.
                for (QScrollBar *scrolled : {bar, barOf(doing, QStringLiteral("columnScroll"))}) {
                    for (int i = 0; i < 200 && scrolled->value() < scrolled->maximum() / 3; ++i) {
                        probe.measure([&] { scrolled->setValue(scrolled->value() + 600); });
                        run(probe, 1);
                    }
                }
                QVERIFY(todo->tasks().indexOf(todo->cards().first()->task()) > perColumn / 4);
            }
            // Drops of the column's first card seen on the next column: each card
            // leaves one column and enters the other, wherever the column was scrolled.
            for (int drop = 0; drop < 3; ++drop) {
                KanbanCardView *card = todo->cards().first();
                TaskItem *moved = card->task();
                probe.measure([&] {
                    QVERIFY(doing->dropTexts({KanbanCardView::dragPayload(*moved)}));
                    QCoreApplication::processEvents(); // the store's change reaches the board
                    window.grab();
                });
                run(probe, 100);
                QCOMPARE(moved->status(), TaskStatus::inProgress);
                QVERIFY(doing->tasks().contains(moved));
                QVERIFY(!todo->tasks().contains(moved));
            }
            QCOMPARE(todo->tasks().size(), perColumn - 3);
            QCOMPARE(doing->tasks().size(), total / 3 + 3);
        } else if (content == QLatin1String("projects")) {
            const int total = 2000 / kScale;
            for (int p = 0; p < total; ++p) {
                f.clock.advance(1000);
                Project *project = test::addProject(c, {.name = QStringLiteral("Project %1").arg(p),
                                                        .description = p % 2 ? QStringLiteral("About it.") : QString()});
                test::addTask(c, {.title = QStringLiteral("Task"), .project = project});
            }
            QCoreApplication::processEvents();
            NavigationSelectionModel selection(&c);
            AllProjectsView *view = nullptr;
            probe.measure([&] {
                auto *query = new LiveQuery<Project>(
                    &c, {}, [](const Project &a, const Project &b) { return a.createdAt() > b.createdAt(); });
                view = new AllProjectsView(c, selection, query, &window);
                view->resize(window.size());
                view->show();
                window.grab();
            });
            run(probe, 300);
            QCOMPARE(view->projects().size(), total);
            QCOMPARE(view->countLine(), QStringLiteral("%1 projects").arg(total));
            QVERIFY2(view->cards().size() < 100, qPrintable(QString::number(view->cards().size())));
            QCOMPARE(view->cards().first()->project()->name(), QStringLiteral("Project %1").arg(total - 1));
            QVERIFY(scrollToEnd(probe, barOf(view, QStringLiteral("projectsScroll")), 1500));
            QVERIFY(view->cards().size() < 100);
            QCOMPARE(view->cards().last()->project()->name(), QStringLiteral("Project 0"));
        } else if (content == QLatin1String("sidebar")) {
            const int total = 2000 / kScale;
            QList<Project *> projects;
            for (int p = 0; p < total; ++p) {
                f.clock.advance(1000);
                projects.append(test::addProject(c, {.name = QStringLiteral("Project %1").arg(p)}));
            }
            QCoreApplication::processEvents();
            NavigationSelectionModel selection(&c);
            SidebarView *sidebar = SidebarView::boundTo(selection, c, f.clock, &window);
            sidebar->resize(SidebarView::kIdealWidth, window.height());
            sidebar->show();
            QTest::qWait(300); // built and painted once: its first showing is not measured here
            QCOMPARE(sidebar->projects().size(), total);
            // As clicks in it move the selection, each change painted as the window does.
            const QList<NavigationItem> items = {NavigationItem::allProjects(), NavigationItem::project(projects.first()),
                                                 NavigationItem::agenda(), NavigationItem::project(projects.last()),
                                                 NavigationItem::statistics()};
            for (const NavigationItem &item : items) {
                probe.measure([&] {
                    selection.select(item);
                    QCoreApplication::sendPostedEvents();
                    QCoreApplication::processEvents();
                });
                QCOMPARE(sidebar->selection(), NavigationSelection(item));
                run(probe, 50);
            }
        } else if (content == QLatin1String("long name")) {
            Project *project = test::addProject(
                c, test::ProjectSpec{}.named(QString(10000, QLatin1Char('W'))).withPhases({QString(10000, QChar(0x05D0))}));
            const QStringList titles = {
                QStringLiteral("مراجعة الفصل الثالث وإعادة كتابة جميع الملاحظات في أسفل الصفحات"),
                QStringLiteral("לסיים את הדוח השנתי ולשלוח אותו לכל חברי הוועדה לפני יום שישי"),
                QString(400, QChar(0x0301)).prepend(QLatin1Char('e')),
                QStringLiteral("Z̴̡̛̗͇̦̗̙̓̈́a̷̧̛̮̩̲̓̈́l̸̨̛̤̮̓̈́g̴̡̛̮̓̈́o̸̧̮̓̈́ ").repeated(60),
                QStringLiteral("🚀👩‍👩‍👧‍👦🏳️‍🌈🇫🇷").repeated(300),
                QStringLiteral("Relire ") + QStringLiteral("مراجعة").repeated(500) + QStringLiteral(" et 🚀"),
            };
            for (int t = 0; t < 600; ++t) {
                f.clock.advance(1000);
                TaskItem *task = test::addTask(c, {.title = titles.at(t % titles.size()), .status = TaskStatus(t % 3),
                                                   .project = project});
                task->setTaskDescription(titles.at((t + 1) % titles.size()));
            }
            QVERIFY(c.save());
            KanbanBoardView *board = nullptr;
            probe.measure([&] {
                board = new KanbanBoardView(c, project, &window);
                board->resize(window.size());
                board->show();
                window.grab();
            });
            run(probe, 1000);
            QCOMPARE(board->column(TaskStatus::todo)->tasks().size(), 200);
            QCOMPARE(board->tabNames().size(), 2);
            QCOMPARE(project->name().size(), 10000); // stored whole
        } else {
            const bool lines = content.endsWith(QLatin1String("lines"));
            const qsizetype size = content.contains(QLatin1String("100 kB")) ? 100 * 1024 : 1 << 20;
            const QString description = paragraph(size, lines);
            TaskItem *task = test::addTask(c, {.title = QStringLiteral("Notes"), .plannedDate = today});
            task->setTaskDescription(description);
            QVERIFY(c.save());
            {
                // Once with a short description: fonts, styles and first-use costs
                // are paid there.
                TaskItem *other = test::addTask(c, {.title = QStringLiteral("Short")});
                other->setTaskDescription(QStringLiteral("A line."));
                TaskDetailView warm(c, other, &window);
                warm.show();
                QVERIFY(QTest::qWaitForWindowExposed(&warm));
                warm.grab();
            }
            TaskDetailView *sheet = nullptr;
            probe.measure([&] {
                sheet = new TaskDetailView(c, task, &window);
                sheet->show();
                sheet->grab();
            });
            QVERIFY(QTest::qWaitForWindowExposed(sheet));
            run(probe, 300);
            // Scrolled down the sheet, the description shows on.
            QScrollBar *bar = barOf(sheet, QStringLiteral("detailScroll"));
            QVERIFY(bar && bar->maximum() > 0);
            QVERIFY(scrollToEnd(probe, bar, 600));
            // Typing at its start edits the description, and nothing of it is lost.
            auto *editor = sheet->findChild<MacTextEditor *>(QStringLiteral("descriptionEditor"));
            QVERIFY(editor);
            editor->setFocus();
            editor->moveCursor(QTextCursor::Start);
            for (const QChar key : QStringLiteral("Lu. ")) {
                probe.measure([&] { QTest::keyClick(editor, key.toLatin1()); });
                run(probe, 20);
            }
            QCOMPARE(task->taskDescription().size(), description.size() + 4);
            QVERIFY(task->taskDescription() == QStringLiteral("Lu. ") + description);
            sheet->close();
        }
        qInfo("%s: longest stall %.1f ms", qPrintable(content), probe.longestMs());
        QVERIFY2(probe.longestMs() < test::timeBudgetMs(boundMs), qPrintable(QString::number(probe.longestMs())));
    }
};

QTEST_MAIN(TestLargeContentScreens)
#include "TestLargeContentScreens.moc"
