// Writes a store of one kind of large content into a folder, for the application to
// start on and be measured with (how long its window stops answering):
//
//   large-content-store FOLDER KIND
//
//   big-day        50,000 open tasks over a hundred days, 5,000 of them planned today
//   big-board      one project of 5,000 tasks, a third in each status column
//   many-projects  2,000 projects of a few tasks each
//   long-name      a project named by 10,000 characters without a space, its tasks
//                  titled in right-to-left scripts, with combining marks and emoji
//   descriptions   three tasks planned today with descriptions of 1 MB, 100 kB and
//                  10 kB (one paragraph each), and one of 1 MB in short lines
//
// FOLDER receives "VoskenRarar.sqlite" (the application reads it from
// XDG_DATA_HOME/vosken-rarar).
#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <cstdio>

using namespace vr;

namespace {

TaskItem *addTask(ModelContext &context, const QString &title, Project *project, TaskStatus status,
                  TaskPriority priority, const std::optional<QDateTime> &planned, const QDateTime &created,
                  const QString &description = QString())
{
    auto *task = new TaskItem(QUuid::createUuid(), title, description, status, priority, std::nullopt, planned,
                              created, project, nullptr);
    if (!task->isInserted())
        context.insert(task);
    return task;
}

Project *addProject(ModelContext &context, const QString &name, const QDateTime &created)
{
    auto *project = new Project(QUuid::createUuid(), name, QStringLiteral("Un projet parmi d'autres, décrit en une phrase."),
                                QStringLiteral("#7c3aed"), QStringLiteral("🚀"), created);
    context.insert(project);
    return project;
}

QString paragraph(int size, bool lines)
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList kinds = {QStringLiteral("big-day"), QStringLiteral("big-board"), QStringLiteral("many-projects"),
                               QStringLiteral("long-name"), QStringLiteral("descriptions")};
    if (args.size() != 3 || !kinds.contains(args.at(2))) {
        std::fprintf(stderr, "usage: large-content-store FOLDER %s\n", qPrintable(kinds.join(QLatin1Char('|'))));
        return 2;
    }
    const QString kind = args.at(2);
    const QDir folder(args.at(1));
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    SystemClock clock;
    ModelContext::OpenResult store = ModelContext::open(folder.path(), clock);
    if (!store.ok())
        return 1;
    ModelContext &context = *store.context;
    const QDateTime now = clock.now();
    const QDateTime today = clock.startOfToday();

    if (kind == QLatin1String("big-day")) {
        QList<Project *> projects;
        for (int p = 0; p < 20; ++p)
            projects << addProject(context, QStringLiteral("Projet %1").arg(p + 1), now.addDays(-40 - p));
        for (int t = 0; t < 50000; ++t) {
            // One task in ten today, the others over the hundred days around it.
            const int day = t % 10 == 0 ? 0 : (t % 100) - 50;
            addTask(context, QStringLiteral("Tâche %1 au titre d'une longueur ordinaire").arg(t + 1),
                    t % 3 ? projects.at(t % projects.size()) : nullptr, t % 7 ? TaskStatus::todo : TaskStatus::inProgress,
                    TaskPriority(t % 3), today.addDays(day), now.addSecs(-t));
        }
    } else if (kind == QLatin1String("big-board")) {
        Project *project = addProject(context, QStringLiteral("Grand chantier"), now.addDays(-30));
        for (int t = 0; t < 5000; ++t)
            addTask(context, QStringLiteral("Tâche %1 au titre d'une longueur ordinaire").arg(t + 1), project,
                    TaskStatus(t % 3), TaskPriority(t % 3), t % 4 ? std::nullopt : std::optional(today.addDays(t % 30)),
                    now.addSecs(-100000 + t * 10), t % 2 ? QStringLiteral("Une description de quelques mots.") : QString());
    } else if (kind == QLatin1String("many-projects")) {
        for (int p = 0; p < 2000; ++p) {
            Project *project = addProject(context, QStringLiteral("Projet numéro %1").arg(p + 1), now.addSecs(-p * 60));
            for (int t = 0; t < 3; ++t)
                addTask(context, QStringLiteral("Tâche %1").arg(t + 1), project, TaskStatus(t % 3),
                        TaskPriority::medium, std::nullopt, now.addSecs(-p * 60 + t));
        }
    } else if (kind == QLatin1String("long-name")) {
        Project *project = addProject(context, QString(10000, QLatin1Char('W')), now.addDays(-2));
        new ProjectPhase(QUuid::createUuid(), QString(10000, QChar(0x05D0)), 0, project, now);
        const QStringList titles = {
            QStringLiteral("مراجعة الفصل الثالث وإعادة كتابة جميع الملاحظات في أسفل الصفحات"),
            QStringLiteral("לסיים את הדוח השנתי ולשלוח אותו לכל חברי הוועדה לפני יום שישי"),
            QString(400, QChar(0x0301)).prepend(QStringLiteral("e")),
            QStringLiteral("Z̴̡̛̗͇̦̗̙̓̈́a̷̧̛̮̩̲̓̈́l̸̨̛̤̮̓̈́g̴̡̛̮̓̈́o̸̧̮̓̈́ ").repeated(60),
            QStringLiteral("🚀👩‍👩‍👧‍👦🏳️‍🌈🇫🇷").repeated(300),
            QStringLiteral("Relire ") + QStringLiteral("مراجعة").repeated(500) + QStringLiteral(" et 🚀"),
        };
        for (int t = 0; t < 600; ++t)
            addTask(context, titles.at(t % titles.size()), project, TaskStatus(t % 3), TaskPriority(t % 3),
                    t % 2 ? std::optional(today) : std::nullopt, now.addSecs(-6000 + t * 10),
                    titles.at((t + 1) % titles.size()));
    } else {
        Project *project = addProject(context, QStringLiteral("Notes"), now.addDays(-2));
        addTask(context, QStringLiteral("Description d'un mégaoctet"), project, TaskStatus::todo, TaskPriority::high,
                today, now.addSecs(-40), paragraph(1 << 20, false));
        addTask(context, QStringLiteral("Description d'un mégaoctet en lignes"), project, TaskStatus::todo,
                TaskPriority::high, today, now.addSecs(-30), paragraph(1 << 20, true));
        addTask(context, QStringLiteral("Description de 100 ko"), project, TaskStatus::todo, TaskPriority::medium,
                today, now.addSecs(-20), paragraph(100 * 1024, false));
        addTask(context, QStringLiteral("Description de 10 ko"), project, TaskStatus::todo, TaskPriority::low, today,
                now.addSecs(-10), paragraph(10 * 1024, false));
    }
    if (!context.save()) {
        std::fprintf(stderr, "large-content-store: cannot save\n");
        return 1;
    }
    std::printf("%s written into %s\n", qPrintable(kind), qPrintable(folder.path()));
    return 0;
}
