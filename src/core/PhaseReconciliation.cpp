#include "core/PhaseReconciliation.h"

#include "core/Clock.h"
#include "core/ModelContext.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"

#include <QSet>

namespace vr {

QString defaultPhaseName()
{
    return QStringLiteral("Phase 1");
}

QList<PhaseDraft> phaseDraftsOf(const Project *project)
{
    QList<PhaseDraft> drafts;
    if (project) {
        for (ProjectPhase *phase : project->sortedPhases())
            drafts.append({phase->name(), phase->id()});
    }
    if (drafts.isEmpty())
        drafts.append({defaultPhaseName(), QUuid()});
    return drafts;
}

void reconcilePhases(ModelContext &context, Project *project, const QList<PhaseDraft> &drafts)
{
    if (!project || !project->isInserted())
        return;
    const QDateTime now = context.clock().now();
    QSet<QUuid> kept;
    for (int i = 0; i < drafts.size(); ++i) {
        const PhaseDraft &draft = drafts.at(i);
        ProjectPhase *phase = draft.phaseId.isNull() ? nullptr : context.find<ProjectPhase>(draft.phaseId);
        if (phase && phase->project() == project && !kept.contains(phase->id())) {
            phase->setName(draft.name);
            phase->setOrderIndex(i);
        } else {
            phase = new ProjectPhase(QUuid::createUuid(), draft.name, i, nullptr, now);
            phase->setProject(project); // links it, and so inserts it into the context
            if (!phase->isInserted())
                context.insert(phase);
        }
        kept.insert(phase->id());
    }
    const QList<ProjectPhase *> existing = project->phases();
    for (ProjectPhase *phase : existing) {
        if (!kept.contains(phase->id()))
            context.deleteRecord(phase);
    }
}

} // namespace vr
