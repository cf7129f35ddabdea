#include "core/NavigationSelectionModel.h"

#include "core/ModelContext.h"
#include "core/Project.h"

namespace vr {

NavigationSelectionModel::NavigationSelectionModel(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    if (context)
        connect(context, &ModelContext::objectsAboutToBeDeleted, this, &NavigationSelectionModel::dropDeleted);
}

void NavigationSelectionModel::setSelection(const NavigationSelection &selection)
{
    NavigationSelection next = selection;
    // A project that is already gone (or was never stored) is not a screen to show.
    if (next && next->isProject() && (!next->projectRecord() || next->projectRecord()->isDeleted()))
        next = NavigationItem::allProjects();
    // Equal project values may still hold different handles: keep the newest one.
    const bool same = next == m_selection
        && (!next || !next->isProject() || next->projectRecord() == m_selection->projectRecord());
    if (same)
        return;
    const NavigationSelection previous = m_selection;
    m_selection = next;
    Q_EMIT selectionChanged(previous);
}

void NavigationSelectionModel::dropDeleted(const QList<QUuid> &ids)
{
    if (m_selection && m_selection->isProject() && ids.contains(m_selection->projectId()))
        setSelection(NavigationItem::allProjects());
}

} // namespace vr
