// The active task card: its blocks and subtasks, the all-done panel, the check-off
// with its status rules, and how the active task moves on.
#include "core/Localizer.h"
#include "core/Project.h"
#include "core/Session.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "ui/deepwork/ActiveTaskCard.h"
#include "ui/deepwork/CapsuleButton.h"
#include "ui/kit/Motion.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace vr;
using test::addTask;
using State = PomodoroTimerService::TimerState;
using Phase = PomodoroTimerService::PomodoroPhase;
using Content = ActiveTaskCard::Content;

Q_DECLARE_METATYPE(Content)

namespace {

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->title();
    return out;
}

QStringList rowTitles(const QList<TaskCheckRow *> &rows)
{
    QStringList out;
    for (const TaskCheckRow *r : rows)
        out << r->task()->title();
    return out;
}

struct CardFixture : test::DeepWorkFixture
{
    TaskItem *queued(const QString &title, const QString &status = QStringLiteral("To Do"))
    {
        TaskItem *t = newTask(title);
        t->setStatusValue(status);
        timer.addTaskToQueue(t);
        return t;
    }
    TaskItem *subtask(TaskItem *parent, const QString &title, int minutesAgo)
    {
        TaskItem *s = addTask(store.context(), {.title = title, .parent = parent});
        s->setCreatedAt(clock.now().addSecs(-60 * minutesAgo));
        return s;
    }
};

} // namespace

class TestActiveTaskCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void content_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<State>("state");
        QTest::addColumn<Content>("content");
        QTest::newRow("empty, idle") << QStringList() << State::idle << Content::nothing;
        QTest::newRow("empty, running") << QStringList() << State::running << Content::allDone;
        QTest::newRow("all done, paused") << QStringList({"Done", "Done"}) << State::paused << Content::allDone;
        QTest::newRow("all done, idle") << QStringList({"Done"}) << State::idle << Content::nothing;
        QTest::newRow("unknown status is open") << QStringList({"Done", "Blocked"}) << State::idle << Content::list;
        QTest::newRow("open, completed") << QStringList({"In Progress"}) << State::completed << Content::list;
    }
    void content()
    {
        QFETCH(QStringList, statuses);
        QFETCH(State, state);
        QFETCH(Content, content);
        CardFixture f;
        QList<TaskItem *> tasks;
        for (const QString &s : statuses) {
            tasks << f.newTask(s);
            tasks.last()->setStatusValue(s);
        }
        QCOMPARE(ActiveTaskCard::contentFor(tasks, state), content);
    }

    // Five open tasks show three blocks; checking the current one off makes the next
    // one current and active and brings the fourth in.
    void fiveOpenTasks()
    {
        CardFixture f;
        TaskItem *done = f.queued(QStringLiteral("done"), QStringLiteral("Done"));
        QList<TaskItem *> open;
        for (int i = 1; i <= 5; ++i)
            open << f.queued(QStringLiteral("t%1").arg(i));
        f.timer.startSession(open[0], Phase::work, 1500);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.show();
        QCOMPARE(card.content(), Content::list);
        QCOMPARE(titles(card.blockTasks()), QStringList({"t1", "t2", "t3"}));

        card.rowsOf(open[0]).first()->click();
        QCOMPARE(open[0]->status(), TaskStatus::done);
        QCOMPARE(f.timer.activeTask(), open[1]);
        QCOMPARE(titles(card.blockTasks()), QStringList({"t2", "t3", "t4"}));
        QCOMPARE(f.timer.completedTasksCount(), 1);
        QVERIFY(!f.store->hasChanges());
        QTRY_COMPARE(f.player.names.count(QStringLiteral("Pop")), 1);

        // Checking off a task that is not the active one leaves the active task.
        card.rowsOf(open[2]).first()->click();
        QCOMPARE(f.timer.activeTask(), open[1]);
        QCOMPARE(titles(card.blockTasks()), QStringList({"t2", "t4", "t5"}));
        Q_UNUSED(done);
    }

    // The current block shows its two oldest open subtasks; the last one closes the
    // task with one completion (of a subtask) and the next open task becomes active.
    void subtasksOfTheCurrentBlock()
    {
        CardFixture f;
        TaskItem *task = f.queued(QStringLiteral("task"));
        TaskItem *next = f.queued(QStringLiteral("next"));
        TaskItem *s3 = f.subtask(task, QStringLiteral("s3"), 10);
        TaskItem *s1 = f.subtask(task, QStringLiteral("s1"), 30);
        TaskItem *closed = f.subtask(task, QStringLiteral("closed"), 40);
        closed->setStatus(TaskStatus::done);
        TaskItem *s2 = f.subtask(task, QStringLiteral("s2"), 20);
        f.subtask(next, QStringLiteral("never shown"), 50);
        f.timer.startSession(task, Phase::work, 1500);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.show();
        QCOMPARE(rowTitles(card.rowsOf(task)), QStringList({"task", "s1", "s2"}));
        QCOMPARE(rowTitles(card.rowsOf(next)), QStringList({"next"}));

        card.rowsOf(task)[1]->click();
        QCOMPARE(s1->status(), TaskStatus::done);
        QCOMPARE(rowTitles(card.rowsOf(task)), QStringList({"task", "s2", "s3"}));
        card.toggleTask(s2);
        QCOMPARE(task->status(), TaskStatus::todo);
        QCOMPARE(f.timer.completedSubtasksCount(), 2);

        card.toggleTask(s3);
        QCOMPARE(task->status(), TaskStatus::done);
        QCOMPARE(f.timer.completedSubtasksCount(), 3);
        QCOMPARE(f.timer.completedTasksCount(), 0);
        QCOMPARE(f.timer.activeTask(), next);
        QCOMPARE(titles(card.blockTasks()), QStringList({"next"}));
        QCOMPARE(f.timer.state(), State::running);
    }

    // Three blocks, the current one with long titles, a project and two subtasks, in
    // the card's room: every row shown is as tall as its text needs and lies whole in
    // the card, rows never overlap, the current task's title shows in full over its
    // lines, and what does not fit is left out (the following blocks first).
    void blocksFitTheCardWhole_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("420") << 420;
        QTest::newRow("300") << 300;
        QTest::newRow("180") << 180;
        QTest::newRow("150") << 150;
        QTest::newRow("least") << -1;
    }
    void blocksFitTheCardWhole()
    {
        QFETCH(int, height);
        CardFixture f;
        Project *project = test::addProject(f.store.context(), test::ProjectSpec().named(QStringLiteral("Refonte du site")));
        const QString title = QStringLiteral("Rédiger l'introduction du rapport annuel et relire la conclusion");
        TaskItem *current = f.queued(title);
        current->setProject(project);
        f.subtask(current, QStringLiteral("Relire les chiffres du deuxième trimestre"), 20);
        f.subtask(current, QStringLiteral("Vérifier les sources"), 10);
        for (const char *other : {"Préparer la réunion d'équipe de jeudi", "Répondre aux courriels"})
            f.queued(QString::fromUtf8(other))->setProject(project);
        f.timer.startSession(current, Phase::work, 1500);
        QWidget window;
        window.resize(800, 440);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context(), &window);
        // The least height is the card's own minimum, which the screen respects.
        if (height < 0) {
            card.resize(760, 180);
            height = card.minimumSizeHint().height();
        }
        card.setGeometry(0, 0, 760, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card.blockTasks().size(), 3);

        QList<QRect> shown;
        for (TaskItem *task : card.blockTasks()) {
            for (TaskCheckRow *row : card.rowsOf(task)) {
                if (!row->isVisibleTo(&card))
                    continue;
                const QRect box(row->mapTo(&card, QPoint(0, 0)), row->size());
                QVERIFY2(row->height() >= row->heightForWidth(row->width()), qPrintable(row->task()->title()));
                QVERIFY2(row->height() >= 40, qPrintable(row->task()->title()));
                QVERIFY2(box.bottom() < card.height(), qPrintable(row->task()->title()));
                for (const QRect &other : std::as_const(shown))
                    QVERIFY2(!other.intersects(box), qPrintable(row->task()->title()));
                shown << box;
            }
        }
        // The current block lies whole in the card, padding included.
        TaskCheckRow *currentRow = card.rowsOf(current).first();
        QWidget *block = currentRow->parentWidget();
        QVERIFY(block->mapTo(&card, QPoint(0, block->height())).y() <= card.height());
        QCOMPARE(currentRow->titleLines(currentRow->width()).join(QLatin1Char(' ')).simplified(), title);
        // Nothing is left out silently: the rows of the three blocks (three tasks, two
        // subtasks) not shown are counted by the line below them, which lies whole
        // in the card under the rows and is read by its count.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(int(shown.size()) + card.hiddenRows(), 5);
        QWidget *more = card.moreLine();
        QCOMPARE(more->isVisibleTo(&card), card.hiddenRows() > 0);
        if (card.hiddenRows() > 0) {
            const QRect line(more->mapTo(&card, QPoint(0, 0)), more->size());
            QVERIFY(line.bottom() < card.height());
            for (const QRect &row : std::as_const(shown))
                QVERIFY(line.top() > row.bottom());
            QCOMPARE(more->accessibleName(),
                     localizedArgs(QStringLiteral("a11y_active_card_more"), card.hiddenRows()));
        }
        // At 180 the three-line task leaves room for the line that tells the four
        // other rows are left out, not for a subtask beside it.
        if (height == 180)
            QCOMPARE(card.hiddenRows(), 4);
    }

    // The all-done panel is as wide as the card lets it be and as high as its lines:
    // nothing of it is cut, its bottom padding included.
    void allDonePanelShowsWhole()
    {
        CardFixture f;
        f.timer.startSession(nullptr, Phase::rearming);
        QWidget window;
        window.resize(800, 400);
        auto *column = new QVBoxLayout(&window);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.setMaximumHeight(180); // the height the design draws it at
        column->addWidget(&card);
        // Something below takes all the room it is given.
        auto *greedy = new QWidget;
        greedy->setMinimumHeight(100);
        greedy->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        column->addWidget(greedy, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(card.content(), Content::allDone);
        QWidget *panel = card.allDonePanel();
        QCOMPARE(panel->width(), 400);
        QVERIFY(panel->height() >= panel->heightForWidth(panel->width()));
        QVERIFY(card.height() >= panel->height());
        auto *body = panel->findChild<QLabel *>(QStringLiteral("excellentWorkContinue"));
        QVERIFY(body->height() >= body->heightForWidth(body->width()));
        QCOMPARE(panel->height() - (body->geometry().bottom() + 1), 20);
    }

    // Reopening a subtask reopens its parent.
    void reopeningASubtask()
    {
        CardFixture f;
        TaskItem *task = f.queued(QStringLiteral("task"));
        TaskItem *sub = f.subtask(task, QStringLiteral("sub"), 5);
        task->setStatus(TaskStatus::done);
        QCOMPARE(sub->status(), TaskStatus::done);
        ActiveTaskCard::toggleTask(sub, f.timer, &f.soundService, &f.store.context());
        QCOMPARE(sub->status(), TaskStatus::todo);
        QCOMPARE(task->status(), TaskStatus::todo);
        QCOMPARE(f.timer.activeTask(), task);
        QVERIFY(f.player.names.isEmpty());
    }

    // The last open task of a running work phase ends it (the record is written),
    // and the card shows the all-done panel; in a work phase its break button
    // starts a 300 s break without a task.
    void lastOpenTaskEndsTheWorkPhase()
    {
        CardFixture f;
        TaskItem *only = f.queued(QStringLiteral("only"));
        f.timer.startSession(only, Phase::work, 1500);
        f.runSeconds(60);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.show();
        card.rowsOf(only).first()->click();
        QCOMPARE(f.timer.state(), State::completed);
        QCOMPARE(f.timer.activeTask(), nullptr);
        QCOMPARE(f.store->all<Session>().size(), 1);
        QCOMPARE(card.content(), Content::allDone);
        QVERIFY(card.allDonePanel()->isVisible());
        QVERIFY(card.breakButton()->isVisible());

        f.timer.startSession(nullptr, Phase::rearming);
        QCoreApplication::processEvents();
        QVERIFY(!card.breakButton()->isVisible());
        f.timer.startSession(nullptr, Phase::work, 600);
        QCoreApplication::processEvents();
        card.breakButton()->click();
        QCOMPARE(f.timer.phase(), Phase::breakTime);
        QCOMPARE(f.timer.initialDuration(), 300);
        QCOMPARE(f.timer.activeTask(), nullptr);
    }

    // Rows react only during a work phase; outside it they are drawn faded.
    void rowsOnlyActInAWorkPhase()
    {
        CardFixture f;
        TaskItem *t = f.queued(QStringLiteral("t"));
        f.timer.startSession(nullptr, Phase::rearming);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.show();
        TaskCheckRow *row = card.rowsOf(t).first();
        QVERIFY(!row->isInteractive());
        row->click();
        QCOMPARE(t->status(), TaskStatus::todo);
        QVERIFY(!row->isChecked());
        QVERIFY(!f.store->hasChanges() || t->statusValue() == QStringLiteral("To Do"));
    }

    // A newly shown current block makes its task active while a phase runs.
    void currentBlockBecomesActive()
    {
        CardFixture f;
        f.timer.startSession(nullptr, Phase::work, 1500);
        ActiveTaskCard card(f.timer, &f.soundService, &f.store.context());
        card.show();
        QCOMPARE(card.content(), Content::allDone);
        TaskItem *t = f.queued(QStringLiteral("t"));
        QTRY_COMPARE(f.timer.activeTask(), t);
        QCOMPARE(card.content(), Content::list);
    }
};

QTEST_MAIN(TestActiveTaskCard)
#include "TestActiveTaskCard.moc"
