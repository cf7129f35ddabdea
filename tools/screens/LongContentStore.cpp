// Writes a store with the content of a first day of real use into a folder, for the
// application to start on and be looked at: six projects (some with long names and
// many phases), 73 open top-level tasks with long titles and descriptions, 20
// subtasks, 40 tasks in one board column and on today's agenda, a title of a
// megabyte, and files with long names attached.
//
//   long-content-store FOLDER [FILES-FOLDER]
//
// FOLDER receives "VoskenRarar.sqlite" (the application reads it from
// XDG_DATA_HOME/vosken-rarar); the attached files are written into FILES-FOLDER
// (FOLDER/files when none is given).
#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "core/TaskResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cstdio>

using namespace vr;

namespace {

const QStringList kTitles = {
    QStringLiteral("Rédiger l'introduction du rapport annuel et relire la conclusion"),
    QStringLiteral("Préparer la présentation pour le comité de pilotage du trimestre"),
    QStringLiteral("Corriger les retours de relecture sur le chapitre méthodologie"),
    QStringLiteral("Mettre à jour la documentation d'installation du serveur"),
    QStringLiteral("Répondre aux courriels"),
    QStringLiteral("Relire"),
    QStringLiteral("Organiser les entretiens utilisateurs de la semaine prochaine avec l'équipe"),
    QStringLiteral("Analyser les résultats du questionnaire de satisfaction"),
};

const QString kDescription = QStringLiteral(
    "Reprendre les notes de la dernière réunion, vérifier chaque chiffre avec la source d'origine, puis "
    "envoyer une version propre à l'équipe avant vendredi midi, en gardant une copie dans le dossier partagé.");

TaskItem *addTask(ModelContext &context, const QString &title, Project *project, ProjectPhase *phase,
                  TaskStatus status, TaskPriority priority, const std::optional<QDateTime> &planned,
                  const QDateTime &created, bool described)
{
    auto *task = new TaskItem(QUuid::createUuid(), title, described ? kDescription : QString(), status, priority,
                              std::nullopt, planned, created, project, phase);
    if (!task->isInserted())
        context.insert(task);
    return task;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: long-content-store FOLDER [FILES-FOLDER]\n", stderr);
        return 2;
    }
    const QDir folder(args.at(1));
    const QDir files(args.size() == 3 ? args.at(2) : folder.filePath(QStringLiteral("files")));
    if (!folder.mkpath(QStringLiteral(".")) || !files.mkpath(QStringLiteral(".")))
        return 1;
    SystemClock clock;
    ModelContext::OpenResult store = ModelContext::open(folder.path(), clock);
    if (!store.ok())
        return 1;
    ModelContext &context = *store.context;
    const QDateTime now = clock.now();
    const QDateTime today = clock.startOfToday();

    struct Spec
    {
        QString name;
        QString emoji;
        QString color;
        QStringList phases;
    };
    const QList<Spec> specs = {
        {QStringLiteral("Refonte complète du site de la boulangerie du quartier"), QStringLiteral("🚀"),
         QStringLiteral("#06b6d4"),
         {QStringLiteral("Recherche documentaire approfondie"), QStringLiteral("Maquettes et prototypes interactifs"),
          QStringLiteral("Développement de la version bêta"), QStringLiteral("Recette et mise en production")}},
        {QStringLiteral("Thèse"), QStringLiteral("📚"), QStringLiteral("#f59e0b"),
         {QStringLiteral("Lecture"), QStringLiteral("Rédaction"), QStringLiteral("Soutenance")}},
        {QStringLiteral("Maison"), QStringLiteral("🏡"), QStringLiteral("#10b981"), {}},
        {QStringLiteral("Application mobile de suivi des dépenses du foyer"), QStringLiteral("💡"),
         QStringLiteral("#ef4444"), {QStringLiteral("Conception"), QStringLiteral("Réalisation")}},
        {QStringLiteral("Association sportive"), QStringLiteral("⚡"), QStringLiteral("#8b5cf6"), {}},
        {QStringLiteral("Lectures"), QStringLiteral("🎯"), QStringLiteral("#4f46e5"), {QStringLiteral("À lire")}},
    };
    QList<Project *> projects;
    for (const Spec &spec : specs) {
        auto *project = new Project(QUuid::createUuid(), spec.name, kDescription, spec.color, spec.emoji, now);
        context.insert(project);
        for (int i = 0; i < spec.phases.size(); ++i)
            new ProjectPhase(QUuid::createUuid(), spec.phases.at(i), i, project, now);
        projects << project;
    }

    // 40 tasks in the first project's "To Do" column, all planned for today.
    Project *first = projects.first();
    const QList<ProjectPhase *> phases = first->sortedPhases();
    QList<TaskItem *> made;
    for (int i = 0; i < 40; ++i) {
        made << addTask(context, QStringLiteral("%1 (%2)").arg(kTitles.at(i % kTitles.size())).arg(i + 1), first,
                        phases.at(i % phases.size()), TaskStatus::todo, TaskPriority(i % 3), today,
                        now.addSecs(-3600 + i), i % 3 == 0);
    }
    // 33 more over the other projects and statuses, some unplanned, one without a project.
    for (int i = 0; i < 33; ++i) {
        Project *project = i == 32 ? nullptr : projects.at(1 + i % (projects.size() - 1));
        const QList<ProjectPhase *> own = project ? project->sortedPhases() : QList<ProjectPhase *>();
        const TaskStatus status = i % 4 == 0 ? TaskStatus::inProgress : (i % 4 == 1 ? TaskStatus::done : TaskStatus::todo);
        made << addTask(context, kTitles.at((i + 3) % kTitles.size()), project,
                        own.isEmpty() ? nullptr : own.at(i % own.size()), status, TaskPriority(i % 3),
                        i % 2 ? std::optional<QDateTime>(today.addDays(i % 5)) : std::nullopt,
                        now.addSecs(-7200 + i), i % 2 == 0);
    }
    // A title of a megabyte, planned for tomorrow.
    addTask(context, QString(1024 * 1024, QLatin1Char('x')), projects.at(2), nullptr, TaskStatus::todo,
            TaskPriority::low, today.addDays(1), now, false);
    // 20 subtasks: two on each of the first ten tasks.
    for (int i = 0; i < 20; ++i) {
        TaskItem *parent = made.at(i / 2);
        TaskItem *sub = addTask(context, i % 2 ? QStringLiteral("Vérifier les sources")
                                               : QStringLiteral("Relire les chiffres du deuxième trimestre avec soin"),
                                parent->project(), nullptr, TaskStatus::todo, TaskPriority::medium, std::nullopt,
                                now.addSecs(i), false);
        sub->setParentTask(parent);
    }
    // Attached files, one with a long name.
    for (const QString &name : {QStringLiteral("compte-rendu-de-la-reunion-du-comite-de-pilotage-du-troisieme-"
                                               "trimestre-version-definitive-relue-et-corrigee.pdf"),
                                QStringLiteral("photo.jpg")}) {
        QFile file(files.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write("content");
        auto *resource = new TaskResource(QUuid::createUuid(), name, QFileInfo(name).suffix(),
                                          QUrl::fromLocalFile(file.fileName()), now);
        context.insert(resource);
        resource->setTask(made.first());
    }
    if (!context.save())
        return 1;
    std::printf("wrote %d projects and %lld tasks into %s\n", int(projects.size()), qlonglong(context.tasks().size()),
                qPrintable(folder.path()));
    return 0;
}
