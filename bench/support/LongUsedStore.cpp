#include "LongUsedStore.h"

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/Session.h"
#include "core/TaskItem.h"

#include <QRandomGenerator>
#include <QUuid>

namespace vr::bench {

QDateTime longUsedStoreStart() { return QDateTime(QDate(2025, 1, 1), QTime(8, 0)); }

void writeLongUsedStore(const QString &folder, bool withUsage)
{
    auto result = ModelContext::open(folder, Clock::system());
    if (!result.ok())
        qFatal("cannot open %s: %s", qPrintable(folder), qPrintable(result.errorText));
    ModelContext &context = *result.context;
    const QDateTime kStart = longUsedStoreStart();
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

} // namespace vr::bench
