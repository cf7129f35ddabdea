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
#include "core/TaskItem.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/kit/AppStyle.h"
#include "ui/shell/SidebarView.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace vr;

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

    ProjectSheet create(context, nullptr);
    ProjectSheet edit(context, site);
    if (out.isEmpty()) {
        sidebar.show();
        create.show();
        edit.show();
        return app.exec();
    }
    QDir().mkpath(out);
    sidebar.show();
    create.show();
    create.setNewPhaseName(QStringLiteral("Review"));
    create.addPhase();
    edit.show();
    // The edit sheet scrolled down to the colours.
    if (auto *form = edit.findChild<QScrollArea *>(QStringLiteral("formScroll")))
        QTimer::singleShot(100, &app, [form] { form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum()); });
    QTimer::singleShot(300, &app, [&] {
        create.grab().save(QDir(out).filePath(QStringLiteral("project-sheet-create.png")));
        edit.grab().save(QDir(out).filePath(QStringLiteral("project-sheet-edit.png")));
        sidebar.grab().save(QDir(out).filePath(QStringLiteral("sidebar.png")));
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
