// The statistics screen in the whole application, over a month of generated
// session and usage records, on the platform doubles, drawn offscreen.
//   stats-screens --grab FOLDER   writes FOLDER/stats-today.png and
//                                 FOLDER/stats-history.png (the period given by
//                                 --period week|month|year|all, month by default)
#include "app/VoskenRararApp.h"
#include "common/SampleStore.h"
#include "core/AppUsageSession.h"
#include "core/ModelContext.h"
#include "core/NavigationSelectionModel.h"
#include "core/Project.h"
#include "core/Session.h"
#include "core/TaskItem.h"
#include "ui/kit/AppStyle.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/TodayStatsView.h"

#include "support/PlatformDoubles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace vr;

namespace {

struct SampleApp
{
    const char *bundleID;
    const char *name;
    const char *category;
    int weight;
};

const SampleApp kApps[] = {
    {"code", "Visual Studio Code", "category_development", 30},
    {"org.gnome.Terminal", "Terminal", "category_development", 12},
    {"firefox", "Firefox", "category_navigation", 18},
    {"org.gnome.Evolution", "Evolution", "category_communication", 8},
    {"org.telegram.desktop", "Telegram", "category_social", 5},
    {"org.inkscape.Inkscape", "Inkscape", "category_design", 7},
    {"libreoffice-writer", "LibreOffice Writer", "category_productivity", 10},
    {"spotify", "Spotify", "category_entertainment", 4},
    {"org.gnome.Nautilus", "Files", "category_system", 3},
};

// A month of work: three to six sessions a day (none on some Sundays), each
// followed by its stretches of application use.
void addMonth(ModelContext &context, const QDateTime &now, const QList<TaskItem *> &tasks)
{
    QRandomGenerator random(29);
    int totalWeight = 0;
    for (const SampleApp &app : kApps)
        totalWeight += app.weight;
    const QDate today = now.date();
    for (int back = 31; back >= 0; --back) {
        const QDate day = today.addDays(-back);
        if (day.dayOfWeek() == 7 && random.bounded(2) == 0)
            continue;
        const int count = 3 + int(random.bounded(4));
        QDateTime start(day, QTime(8 + int(random.bounded(2)), int(random.bounded(4)) * 15));
        for (int i = 0; i < count; ++i) {
            if (back == 0 && start.addSecs(50 * 60) > now)
                break;
            const int minutes = QList<int>{25, 25, 30, 45, 50}.at(int(random.bounded(5)));
            const double score = 4.0 + random.bounded(60) / 10.0;
            TaskItem *task = random.bounded(4) == 0 ? nullptr : tasks.at(int(random.bounded(int(tasks.size()))));
            context.insert(new Session(QUuid::createUuid(), start, minutes, true, task, score, 0, 0, 0, minutes * 50,
                                       minutes * 10));
            // The phase's minutes spread over a few applications.
            QDateTime at = start;
            const QDateTime end = start.addSecs(minutes * 60);
            while (at < end) {
                int pick = int(random.bounded(totalWeight));
                const SampleApp *app = kApps;
                for (const SampleApp &a : kApps) {
                    if (pick < a.weight) {
                        app = &a;
                        break;
                    }
                    pick -= a.weight;
                }
                const qint64 seconds = std::min<qint64>(60 + random.bounded(600), at.secsTo(end));
                context.insert(AppUsageSession{QUuid::createUuid(), QString::fromLatin1(app->bundleID),
                                               QString::fromLatin1(app->name), at, at.addSecs(seconds), seconds,
                                               QString::fromLatin1(app->category)});
                at = at.addSecs(seconds);
            }
            start = start.addSecs((minutes + 10 + int(random.bounded(50))) * 60);
        }
    }
}

// Runs the event loop until done() holds, or for `ms` milliseconds.
void waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype grabAt = args.indexOf(QStringLiteral("--grab"));
    if (grabAt < 0 || grabAt + 1 >= args.size()) {
        std::fputs("usage: stats-screens --grab FOLDER [--period week|month|year|all]\n", stderr);
        return 2;
    }
    const QDir out(args.at(grabAt + 1));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    StatsPeriod period = StatsPeriod::month;
    if (const qsizetype p = args.indexOf(QStringLiteral("--period")); p >= 0 && p + 1 < args.size()) {
        const std::optional<StatsPeriod> chosen = statsPeriodFromRawValue(QStringLiteral("period_") + args.at(p + 1));
        if (!chosen)
            return 2;
        period = *chosen;
    }
    applyAppStyle(app);

    test::PlatformDoubles doubles(true);
    doubles.env.preferences().setValue(QStringLiteral("app_language"), QStringLiteral("fr"));
    doubles.clock.setNow(QDateTime(QDate(2026, 3, 18), QTime(16, 40)));

    QTemporaryDir storeDir;
    ModelContext::OpenResult store = ModelContext::open(storeDir.path(), doubles.clock);
    if (!store.ok())
        return 1;
    ModelContext &context = *store.context;
    Project *site = tools::addSampleProject(context, QStringLiteral("Site vitrine"), QStringLiteral("🚀"),
                                            QStringLiteral("#06b6d4"), {"Design", "Build", "Ship"}, 5);
    Project *thesis = tools::addSampleProject(context, QStringLiteral("Thèse"), QStringLiteral("📚"),
                                              QStringLiteral("#f59e0b"), {"Lecture", "Rédaction"}, 6);
    QList<TaskItem *> tasks;
    for (Project *project : {site, thesis})
        for (TaskItem *task : project->tasks())
            tasks.append(task);
    addMonth(context, doubles.clock.now(), tasks);
    context.save();

    VoskenRararApp root(doubles.platform, std::move(store.context));
    root.launch();
    MainWindow &window = root.mainWindow();
    window.resize(1400, 1000);
    root.content().navigationSelection().select(NavigationItem::statistics());

    auto *screen = window.findChild<StatisticsView *>();
    if (!screen)
        return 1;
    bool ok = true;
    auto grabScroll = [&](QWidget *tab, const QString &name) {
        // The sections are laid out a turn at a time: let them all come.
        waitFor([] { return false; }, 1500);
        ok = window.grab().save(out.filePath(name + QStringLiteral(".png"))) && ok;
        if (auto *area = qobject_cast<QScrollArea *>(tab); area && area->widget())
            ok = area->widget()->grab().save(out.filePath(name + QStringLiteral("-full.png"))) && ok;
    };
    waitFor([&] { return screen->todayView() && screen->todayView()->hasStats(); });
    grabScroll(screen->todayView(), QStringLiteral("stats-today"));
    screen->selectTab(StatsTab::history);
    waitFor([&] { return screen->historyView() && screen->historyView()->hasStats(); });
    screen->historyView()->choosePeriod(period);
    waitFor([&] { return screen->historyView()->stats()->period == period; });
    grabScroll(screen->historyView(), QStringLiteral("stats-history"));
    return ok ? 0 : 1;
}
