// The agenda on a sample store, as main() composes the application over the
// platform doubles, to look at it and compare it with the design.
//   agenda-screens --grab FOLDER   writes FOLDER/agenda.png (a day with tasks),
//                                  agenda-empty-day.png, planning-sheet.png,
//                                  planning-picker.png and calendar-popover.png
#include "app/VoskenRararApp.h"
#include "common/SampleStore.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/agenda/DailyAgendaView.h"
#include "ui/agenda/HorizontalDatePicker.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"

#include "support/PlatformDoubles.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace vr;

namespace {

TaskItem *sampleTask(ModelContext &context, const QString &title, TaskPriority priority,
                     const std::optional<QDateTime> &due, const std::optional<QDateTime> &planned,
                     Project *project = nullptr)
{
    auto *task = new TaskItem(QUuid::createUuid(), title, QString(), TaskStatus::todo, priority, due, planned,
                              context.clock().now(), project);
    context.insert(task);
    return task;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || args.at(1) != QLatin1String("--grab")) {
        std::fputs("usage: agenda-screens --grab FOLDER\n", stderr);
        return 2;
    }
    const QDir out(args.at(2));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    applyAppStyle(app);

    test::PlatformDoubles doubles(true);
    // French texts and dates, as a user who chose the language.
    doubles.env.preferences().setAppLanguage(QStringLiteral("fr"));
    QTemporaryDir storeDir;
    ModelContext::OpenResult store = ModelContext::open(storeDir.path(), doubles.clock);
    if (!store.ok())
        return 1;
    ModelContext &context = *store.context;
    Project *site = tools::addSampleProject(context, QStringLiteral("Site vitrine"), QStringLiteral("🚀"),
                                            QStringLiteral("#06b6d4"), {"Design", "Build"}, 3);
    Project *thesis = tools::addSampleProject(context, QStringLiteral("Thèse"), QStringLiteral("📚"),
                                              QStringLiteral("#f59e0b"), {"Lecture"}, 2);
    const QDateTime today = doubles.clock.startOfToday();
    sampleTask(context, QStringLiteral("Relire le chapitre 2"), TaskPriority::high, std::nullopt, today, thesis);
    sampleTask(context, QStringLiteral("Maquette de la page d’accueil"), TaskPriority::medium, today.addDays(-2),
               today, site);
    sampleTask(context, QStringLiteral("Répondre aux courriels"), TaskPriority::low, std::nullopt, today);
    sampleTask(context, QStringLiteral("Facture du mois"), TaskPriority::medium, today.addSecs(17 * 3600),
               std::nullopt);
    sampleTask(context, QStringLiteral("Rapport trimestriel"), TaskPriority::high, today.addDays(-3),
               today.addDays(-1));
    sampleTask(context, QStringLiteral("Appeler le plombier"), TaskPriority::medium, std::nullopt, std::nullopt);
    context.save();

    VoskenRararApp root(doubles.platform, std::move(store.context));
    root.launch();
    MainWindow &window = root.mainWindow();
    root.content().navigationSelection().select(NavigationItem::agenda());

    bool ok = true;
    auto save = [&](QWidget *widget, const QString &name) {
        ok = widget && widget->grab().save(out.filePath(name)) && ok;
    };
    QTimer::singleShot(300, &app, [&] {
        auto *agenda = window.findChild<DailyAgendaView *>();
        if (!agenda) {
            app.exit(1);
            return;
        }
        save(&window, QStringLiteral("agenda.png"));
        agenda->toggleCalendar();
        QTimer::singleShot(200, &app, [&, agenda] {
            save(agenda->calendarPopover(), QStringLiteral("calendar-popover.png"));
            agenda->toggleCalendar();
            agenda->showPlanningSheet(PlanningTab::quickAdd);
            if (QuickAddTab *form = agenda->planningSheet()->quickAddTab()) {
                form->setTitle(QStringLiteral("Préparer la réunion"));
                form->setSelectedProject(site);
            }
            QTimer::singleShot(200, &app, [&, agenda] {
                save(agenda->planningSheet(), QStringLiteral("planning-sheet.png"));
                agenda->planningSheet()->reject();
                QTimer::singleShot(100, &app, [&, agenda] {
                    agenda->showPlanningSheet(PlanningTab::pickExisting);
                    QTimer::singleShot(200, &app, [&, agenda] {
                        save(agenda->planningSheet(), QStringLiteral("planning-picker.png"));
                        agenda->planningSheet()->reject();
                        agenda->strip()->cards().at(6)->click();
                        QTimer::singleShot(200, &app, [&] {
                            save(&window, QStringLiteral("agenda-empty-day.png"));
                            app.exit(ok ? 0 : 1);
                        });
                    });
                });
            });
        });
    });
    return app.exec();
}
