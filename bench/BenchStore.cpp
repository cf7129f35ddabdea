// Times the store at the size of a long-used installation: 2,000 tasks, 20,000
// session records and 500,000 usage records. Measures opening, one save of one
// edit and reading one week of usage records, and opening the same store without
// its usage records (opening must not grow with them).
//
//   BenchStore [folder]   (a temporary folder by default)
#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/Session.h"
#include "core/TaskItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace vr;

namespace {

constexpr int kProjects = 40;
constexpr int kPhasesPerProject = 4;
constexpr int kTasks = 2000;
constexpr int kSessions = 20000;
constexpr int kUsageRecords = 500000;

const QDateTime kStart(QDate(2025, 1, 1), QTime(8, 0));

void build(const QString &folder, bool withUsage)
{
    auto result = ModelContext::open(folder, Clock::system());
    if (!result.ok())
        qFatal("cannot open %s: %s", qPrintable(folder), qPrintable(result.errorText));
    ModelContext &context = *result.context;
    QRandomGenerator random(42);

    QList<Project *> projects;
    QList<ProjectPhase *> phases;
    for (int p = 0; p < kProjects; ++p) {
        auto *project = new Project(QUuid::createUuid(), QStringLiteral("Project %1").arg(p), QStringLiteral("About it"),
                                    QStringLiteral("#7c3aed"), QStringLiteral("🚀"), kStart.addDays(p));
        context.insert(project);
        projects.append(project);
        for (int i = 0; i < kPhasesPerProject; ++i)
            phases.append(new ProjectPhase(QUuid::createUuid(), QStringLiteral("Phase %1").arg(i), i, project, kStart));
    }
    QList<TaskItem *> tasks;
    for (int t = 0; t < kTasks; ++t) {
        Project *project = projects.at(t % kProjects);
        ProjectPhase *phase = project->phases().at(t % kPhasesPerProject);
        auto *task = new TaskItem(QUuid::createUuid(), QStringLiteral("Task %1 with a title of ordinary length").arg(t),
                                  QStringLiteral("A description of a few words."), TaskStatus(t % 3),
                                  TaskPriority(t % 3), kStart.addDays(t % 400), kStart.addDays(t % 380),
                                  kStart.addSecs(t * 60), project, phase);
        // One task in four is a subtask of an earlier task of its project.
        if (t % 4 == 3 && t >= 4 * kProjects)
            task->setParentTask(tasks.at(t - 4 * kProjects + 1));
        tasks.append(task);
    }
    for (int s = 0; s < kSessions; ++s) {
        context.insert(new Session(QUuid::createUuid(), kStart.addSecs(qint64(s) * 1800), 25, true,
                                   s % 10 == 0 ? nullptr : tasks.at(random.bounded(kTasks)),
                                   s % 7 == 0 ? std::nullopt : std::optional<double>(random.bounded(10.0)),
                                   random.bounded(4), random.bounded(3), random.bounded(3), 1200, 300));
    }
    if (withUsage) {
        // 500,000 stretches over a year and a half: about 6,400 a week.
        const qint64 span = qint64(540) * 24 * 3600;
        for (int u = 0; u < kUsageRecords; ++u) {
            const QDateTime start = kStart.addSecs(span * u / kUsageRecords);
            const int length = 1 + random.bounded(180);
            context.insert(AppUsageSession{QUuid::createUuid(), QStringLiteral("org.example.app%1").arg(u % 40),
                                           QStringLiteral("Application %1").arg(u % 40), start, start.addSecs(length),
                                           length, QStringLiteral("category_development")});
        }
    }
    if (!context.save())
        qFatal("cannot save the fixture: %s", qPrintable(context.lastSaveError()));
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QList<double> repeat(int times, const std::function<void()> &body)
{
    QList<double> out;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        out.append(double(timer.nsecsElapsed()) / 1e6);
    }
    return out;
}

void report(const char *what, const QList<double> &ms)
{
    std::printf("%-44s median %9.3f ms   min %9.3f ms   max %9.3f ms   (%lld runs)\n", what, median(ms),
                *std::min_element(ms.cbegin(), ms.cend()), *std::max_element(ms.cbegin(), ms.cend()),
                static_cast<long long>(ms.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString full = QDir(root).filePath(QStringLiteral("full"));
    const QString lean = QDir(root).filePath(QStringLiteral("without-usage"));

    // A folder given on the command line keeps its stores for the next run.
    if (!QFileInfo::exists(QDir(full).filePath(ModelContext::storeFileName()))) {
        QElapsedTimer timer;
        timer.start();
        build(full, true);
        std::printf("built %d tasks, %d session records, %d usage records in %.1f s\n", kTasks, kSessions,
                    kUsageRecords, double(timer.elapsed()) / 1000.0);
        build(lean, false);
    }
    std::printf("store file: %.1f MB\n",
                double(QFileInfo(QDir(full).filePath(ModelContext::storeFileName())).size()) / 1e6);

    report("open (500,000 usage records)", repeat(7, [&] {
               auto result = ModelContext::open(full, Clock::system());
               if (!result.ok() || result.context->tasks().size() != kTasks)
                   qFatal("open failed");
           }));
    report("open (no usage records)", repeat(7, [&] {
               auto result = ModelContext::open(lean, Clock::system());
               if (!result.ok())
                   qFatal("open failed");
           }));

    auto opened = ModelContext::open(full, Clock::system());
    ModelContext &context = *opened.context;
    const QList<TaskItem *> tasks = context.tasks();
    int n = 0;
    report("save of one edit", repeat(25, [&] {
               tasks.at(n % tasks.size())->setTitle(QStringLiteral("Edited %1 %2").arg(n).arg(QUuid::createUuid().toString()));
               ++n;
               if (!context.save())
                   qFatal("save failed");
           }));

    qsizetype rows = 0;
    int week = 0;
    report("read one week of usage records", repeat(25, [&] {
               const QDateTime from = kStart.addDays(7 * (week++ % 70));
               rows = context.appUsageSessions(from, from.addDays(7)).size();
           }));
    std::printf("one week holds %lld usage records\n", static_cast<long long>(rows));
    return 0;
}
