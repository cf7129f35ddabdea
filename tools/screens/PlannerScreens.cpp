// The planner's screens on a sample store, to look at them and compare them with
// the design.
//   planner-screens                 shows them
//   planner-screens --grab FOLDER   renders them offscreen into FOLDER as PNGs and quits
#include "common/SampleStore.h"
#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Preferences.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/LiveQuery.h"
#include "core/NavigationSelectionModel.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "ui/board/AllProjectsView.h"
#include "ui/board/KanbanBoardView.h"
#include "core/TaskResource.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/ManagePhasesSheet.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/sheets/TaskDetailView.h"
#include "ui/kit/AppStyle.h"
#include "ui/shell/SidebarView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using namespace vr;

namespace {

// A board with something in every column: descriptions, subtasks, dates (one late,
// one overdue), phases and the three priorities.
void fillBoard(ModelContext &context, Project *project)
{
    const QDateTime now = context.clock().now();
    const QList<ProjectPhase *> phases = project->sortedPhases();
    auto task = [&](const QString &title, const QString &description, TaskStatus status, TaskPriority priority,
                    int phase, std::optional<int> plannedIn, std::optional<int> dueIn, int subtasks, int doneSubtasks) {
        auto day = [&](std::optional<int> days) -> std::optional<QDateTime> {
            if (!days)
                return std::nullopt;
            return QDateTime(now.date().addDays(*days), QTime(0, 0));
        };
        auto *t = new TaskItem(QUuid::createUuid(), title, description, status, priority, day(dueIn), day(plannedIn),
                               now.addSecs(context.tasks().size()), project, phase < 0 ? nullptr : phases.value(phase));
        for (int i = 0; i < subtasks; ++i) {
            auto *sub = new TaskItem(QUuid::createUuid(), QStringLiteral("Step %1").arg(i + 1), {},
                                     i < doneSubtasks ? TaskStatus::done : TaskStatus::todo, TaskPriority::medium,
                                     std::nullopt, std::nullopt, now, project);
            sub->setParentTask(t);
        }
    };
    task(QStringLiteral("Wireframes of the home page"), QStringLiteral("Three variants, mobile first"),
         TaskStatus::todo, TaskPriority::high, 0, 0, 3, 3, 1);
    task(QStringLiteral("Pick the fonts"), {}, TaskStatus::todo, TaskPriority::low, 0, std::nullopt, std::nullopt, 0, 0);
    task(QStringLiteral("Write the copy for the pricing page, with the three plans and the FAQ"),
         QStringLiteral("Ask Claire for the numbers before Friday, and check the legal mentions"),
         TaskStatus::todo, TaskPriority::medium, -1, -2, -1, 0, 0);
    task(QStringLiteral("Set up the build"), QStringLiteral("CI on every push"), TaskStatus::inProgress,
         TaskPriority::high, 1, 1, 5, 4, 2);
    task(QStringLiteral("Contact form"), {}, TaskStatus::inProgress, TaskPriority::medium, 1, std::nullopt, 10, 0, 0);
    task(QStringLiteral("Domain name"), QStringLiteral("Renewed for two years"), TaskStatus::done, TaskPriority::low,
         2, std::nullopt, std::nullopt, 2, 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    applyAppStyle(app);
    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("preferences.json")));
    Localizer::instance().install(&preferences);
    const QStringList args = app.arguments();
    const int grab = args.indexOf(QStringLiteral("--grab"));
    const QString out = grab >= 0 && grab + 1 < args.size() ? args.at(grab + 1) : QString();

    auto opened = ModelContext::open(dir.path(), Clock::system());
    if (!opened.ok())
        return 1;
    ModelContext &context = *opened.context;
    Project *site = tools::addSampleProject(context, QStringLiteral("Site vitrine"), QStringLiteral("🚀"),
                                  QStringLiteral("#06b6d4"), {"Design", "Build", "Ship"}, 5);
    tools::addSampleProject(context, QStringLiteral("Thesis"), QStringLiteral("📚"), QStringLiteral("#f59e0b"), {"Read"}, 12);
    tools::addSampleProject(context, QStringLiteral("Home"), QStringLiteral("🏗️"), QStringLiteral("#10b981"), {}, 0);
    tools::addSampleProject(context, QStringLiteral("A project with a very long name indeed"), QStringLiteral("💡"),
                  QStringLiteral("#ec4899"), {"One"}, 1);
    // Two late tasks for the agenda badge.
    const QDateTime yesterday = context.clock().now().addDays(-1);
    for (int i = 0; i < 2; ++i)
        context.insert(new TaskItem(QUuid::createUuid(), QStringLiteral("Late"), {}, TaskStatus::todo,
                                    TaskPriority::high, yesterday, std::nullopt, yesterday));

    SidebarView sidebar(context, Clock::system());
    sidebar.resize(SidebarView::kIdealWidth, 820);
    sidebar.setSelection(NavigationItem::project(site));

    fillBoard(context, site);
    // The detail area as the main window shows it, at its narrowest.
    const QSize detail(940, 820);
    auto area = [&detail](QWidget *screen) {
        auto *frame = new QWidget;
        frame->setAutoFillBackground(true);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, Palette::bgBase());
        frame->setPalette(p);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        frame->resize(detail);
        return frame;
    };
    NavigationSelectionModel selection(&context);
    auto *projects = new LiveQuery<Project>(&context, {}, [](const Project &a, const Project &b) {
        return a.createdAt() > b.createdAt();
    });
    QWidget *overview = area(new AllProjectsView(context, selection, projects));
    auto *boardView = new KanbanBoardView(context, site);
    QWidget *board = area(boardView);

    // The detail sheet of a task with subtasks (one with its own deadline) and files.
    TaskItem *detailed = nullptr;
    for (TaskItem *t : site->tasks())
        if (t->title() == QStringLiteral("Set up the build"))
            detailed = t;
    const QStringList files{"Build notes.pdf", "pipeline.png", "Release checklist.md", "deploy-keys.txt",
                            "Architecture overview diagram.svg"};
    for (const QString &name : files) {
        auto *resource = new TaskResource(QUuid::createUuid(), name, QFileInfo(name).suffix(), std::nullopt,
                                          context.clock().now());
        resource->setTask(detailed);
    }
    detailed->subtasks().first()->setDueDate(context.clock().now().addDays(2));
    TaskDetailView detailSheet(context, detailed);
    AddTaskSheet addTask(context, site, site->sortedPhases().at(1));
    addTask.setTitle(QStringLiteral("Write the release notes"));
    addTask.setDescription(QStringLiteral("What changed since the last version"));
    addTask.setSelectedPriority(TaskPriority::high);
    addTask.pickDate(AddTaskSheet::DateKind::planning, context.clock().now());
    addTask.validateDate(AddTaskSheet::DateKind::planning);
    ManagePhasesSheet phases(context, site);

    ProjectSheet create(context, nullptr);
    ProjectSheet edit(context, site);
    if (out.isEmpty()) {
        sidebar.show();
        create.show();
        edit.show();
        overview->show();
        board->show();
        detailSheet.show();
        addTask.show();
        phases.show();
        return app.exec();
    }
    QDir().mkpath(out);
    sidebar.show();
    create.show();
    create.setNewPhaseName(QStringLiteral("Review"));
    create.addPhase();
    edit.show();
    overview->show();
    board->show();
    detailSheet.show();
    addTask.show();
    phases.show();
    // The edit sheet scrolled down to the colours.
    if (auto *form = edit.findChild<QScrollArea *>(QStringLiteral("formScroll")))
        QTimer::singleShot(100, &app, [form] { form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum()); });
    QTimer::singleShot(300, &app, [&] {
        create.grab().save(QDir(out).filePath(QStringLiteral("project-sheet-create.png")));
        edit.grab().save(QDir(out).filePath(QStringLiteral("project-sheet-edit.png")));
        sidebar.grab().save(QDir(out).filePath(QStringLiteral("sidebar.png")));
        overview->grab().save(QDir(out).filePath(QStringLiteral("projects-overview.png")));
        board->grab().save(QDir(out).filePath(QStringLiteral("board.png")));
        detailSheet.grab().save(QDir(out).filePath(QStringLiteral("task-detail.png")));
        addTask.grab().save(QDir(out).filePath(QStringLiteral("new-task.png")));
        phases.grab().save(QDir(out).filePath(QStringLiteral("phase-editor.png")));
        boardView->selectPhase(site->sortedPhases().at(1)->id());
        board->grab().save(QDir(out).filePath(QStringLiteral("board-phase-tab.png")));
        // Hovering the statistics row and the agenda selected.
        sidebar.setSelection(NavigationItem::agenda());
        if (auto *statistics = sidebar.findChild<QWidget *>(QStringLiteral("navItem_statistics"))) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(statistics, &enter);
        }
        sidebar.grab().save(QDir(out).filePath(QStringLiteral("sidebar-agenda-hover.png")));
        app.quit();
    });
    return app.exec();
}
