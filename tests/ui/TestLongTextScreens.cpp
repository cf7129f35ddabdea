// Each screen that shows a task's title or a project's name, opened and used with a
// title and a name of a megabyte, holds the window no longer than with short ones:
// every place lays out only what it can show.
#include "core/LiveQuery.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "core/Session.h"
#include "core/TaskItem.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "support/StallProbe.h"
#include "support/StatsFixtures.h"
#include "support/TimeBudget.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/KanbanBoardView.h"
#include "ui/board/KanbanCardView.h"
#include "ui/deepwork/DeepWorkView.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/kit/MacTextField.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/TaskDetailView.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/TodayStatsView.h"

#include <QLineEdit>
#include <QtTest>

using namespace vr;

namespace {

QString textOf(int size)
{
    const QString piece = QStringLiteral("lorem ipsum été ");
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    return text.left(size).trimmed();
}

// Runs the event loop until done() holds or five seconds pass (wall time: the work
// waited for is spread over turns, each measured by the probe).
bool runUntil(test::StallProbe &probe, const std::function<bool()> &done)
{
    for (int i = 0; i < 100 && !done(); ++i)
        probe.runEvents(50);
    return done();
}

// A project and a task in it, both named `text`, the task planned for today with a
// description and a subtask of that title, two sessions on it (today and the day before), and
// time in an application of that name.
struct LongContent
{
    LongContent(test::DeepWorkFixture &f, const QString &text)
    {
        ModelContext &c = f.store.context();
        project = test::addProject(c, test::ProjectSpec{}.named(text).withPhases({text, QStringLiteral("B")}));
        task = test::addTask(c, test::TaskSpec{}.titled(text).in(project, project->sortedPhases().first())
                                      .planned(f.clock.startOfToday()));
        // The description's editor holds up to 32767 characters by design: its cost
        // is its own, not a title's or a name's.
        task->setTaskDescription(QStringLiteral("Notes from the last meeting, checked against their sources."));
        test::addTask(c, test::TaskSpec{}.titled(text).in(project).under(task));
        for (int day : {0, 1}) {
            const QDateTime start = f.clock.now().addDays(-day).addSecs(-3 * 3600);
            c.insert(new Session(QUuid::createUuid(), start, 25, true, task, 7.0, 0, 0, 0, 0, 0));
            c.insert(test::usageAt(start, 600, QStringLiteral("org.example.app"), QStringLiteral("category_development"),
                             text));
        }
        c.save();
    }
    Project *project = nullptr;
    TaskItem *task = nullptr;
};

// Opens one screen over the content and uses it as a user would for a moment: shown,
// laid out at two widths, painted, and left running. Returns false when the screen
// did not come up as expected.
bool useScreen(const QString &screen, const QString &text, test::StallProbe &probe)
{
    test::DeepWorkFixture f;
    f.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
    LongContent content(f, text);
    QWidget window;
    window.resize(1200, 850);
    QWidget *view = nullptr;
    std::unique_ptr<NavigationSelectionModel> selection;
    probe.measure([&] {
        if (screen == QLatin1String("board")) {
            view = new KanbanBoardView(f.store.context(), content.project, &window);
        } else if (screen == QLatin1String("projects")) {
            selection = std::make_unique<NavigationSelectionModel>(&f.store.context());
            view = new AllProjectsView(f.store.context(), *selection, new LiveQuery<Project>(&f.store.context()),
                                       &window);
        } else if (screen == QLatin1String("deep work")) {
            view = new DeepWorkView(f.services, &window);
        } else if (screen == QLatin1String("agenda")) {
            view = new DailyAgendaView(f.services, &window);
        } else if (screen == QLatin1String("statistics")) {
            view = new StatisticsView(new LiveQuery<Session>(&f.store.context()), &f.store.context(), f.timer, f.clock,
                                      AppIconLookup(), &window);
        } else if (screen == QLatin1String("task sheet")) {
            view = new TaskDetailView(f.store.context(), content.task, &window);
        } else if (screen == QLatin1String("new task sheet")) {
            view = new AddTaskSheet(f.store.context(), content.project, nullptr, std::nullopt, &window);
        }
        view->resize(window.size());
        window.show();
        view->show(); // a sheet is a window of its own, over the window
    });
    if (!view || !QTest::qWaitForWindowExposed(view->window()))
        return false;
    // Every window painted whole, as a first show or an expose does.
    const auto paint = [&] {
        window.grab();
        if (view->isWindow())
            view->grab();
    };
    probe.measure(paint);
    probe.runEvents(300);

    if (screen == QLatin1String("deep work")) {
        // The session starts on the task: the screen shows it as the active one.
        probe.measure([&] {
            f.timer.startSession(content.task, PomodoroTimerService::PomodoroPhase::work, 1500);
            paint();
        });
        probe.runEvents(300);
        probe.measure([&] { f.runSeconds(1); });
    } else if (auto *stats = qobject_cast<StatisticsView *>(view)) {
        if (!runUntil(probe, [&] { return stats->todayView() && stats->todayView()->isUpToDate(); }))
            return false;
        probe.measure([&] { stats->selectTab(StatsTab::history); });
        if (!runUntil(probe, [&] { return stats->historyView() && stats->historyView()->isUpToDate(); }))
            return false;
    } else if (screen.endsWith(QLatin1String("sheet"))) {
        // The caret blinks in the title for a while, then a few keys are typed there.
        auto *field = view->findChild<QLineEdit *>(QStringLiteral("titleField"));
        if (!field)
            return false;
        if (screen == QLatin1String("new task sheet"))
            probe.measure([&] { field->setText(text.left(field->maxLength())); });
        view->activateWindow();
        probe.measure([&] { field->setFocus(Qt::TabFocusReason); });
        if (!runUntil(probe, [&] { return field->hasFocus(); }))
            return false;
        probe.runEvents(1200);
        probe.measure([&] {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, QStringLiteral("ab"));
            QTest::keyClick(field, Qt::Key_Home);
            paint();
        });
    }
    // Narrower, then as wide again: every layout pass and paint at new widths.
    for (const int width : {760, 1200}) {
        probe.measure([&] {
            window.resize(width, 850);
            view->resize(window.size());
            paint();
        });
        probe.runEvents(150);
    }
    // What is stored stays whole whatever is shown of it.
    return content.task->title().startsWith(text) && content.project->name() == text;
}

} // namespace

class TestLongTextScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void megabyteTitleAndName_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char *screen :
             {"board", "projects", "deep work", "agenda", "statistics", "task sheet", "new task sheet"})
            QTest::newRow(screen) << QString::fromLatin1(screen);
    }

    // A title and a project name of a megabyte held these screens from 6 s (the
    // statistics) to two minutes (the board); a 32K title in a task sheet stalled
    // it at every blink of the caret.
    void megabyteTitleAndName()
    {
        QFETCH(QString, screen);
        // Once with short texts: fonts, styles and first-use costs are paid there.
        test::StallProbe warm;
        QVERIFY(useScreen(screen, textOf(40), warm));
        test::StallProbe probe;
        QVERIFY(useScreen(screen, textOf(1 << 20), probe));
        qInfo("%s: longest stall %.1f ms (%.1f ms with a short text)", qPrintable(screen), probe.longestMs(),
              warm.longestMs());
        QVERIFY2(probe.longestMs() < test::timeBudgetMs(100), qPrintable(QString::number(probe.longestMs())));
    }
};

QTEST_MAIN(TestLongTextScreens)
#include "TestLongTextScreens.moc"
