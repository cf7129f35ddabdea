#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace vr {

class ModelContext;
class Project;

// One entry of a project's phase list while a sheet edits it: the name as typed and,
// for a phase the project already has, that phase's id (null for a new entry).
struct PhaseDraft
{
    QString name;
    QUuid phaseId;

    bool operator==(const PhaseDraft &other) const = default;
};

// The name of the one phase a project starts with, in every interface language.
QString defaultPhaseName();

// The drafts a sheet starts from: the project's phases in their order, or a single
// new default phase when there is no project or it has no phase.
QList<PhaseDraft> phaseDraftsOf(const Project *project);

// Brings the project's phases in line with the drafts. Afterwards the project has
// exactly one phase per draft, in draft order, named as the draft (unchanged, maybe
// empty), with its position as order index. A draft naming one of the project's
// phases keeps that phase, so the tasks filed under it stay (the first such draft
// only, when two name the same phase); every other draft becomes a new phase created
// now and inserted into the context; the project's phases no draft names are deleted
// (their tasks lose their phase). Nothing is saved.
void reconcilePhases(ModelContext &context, Project *project, const QList<PhaseDraft> &drafts);

} // namespace vr
