#include "core/LiveQuery.h"

#include <QSet>

namespace vr {

LiveQueryBase::LiveQueryBase(ModelContext *context, ModelKinds kinds, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_kinds(kinds)
{
    if (!context)
        return;
    connect(context, &ModelContext::objectsChanged, this, [this](ModelKinds changed) {
        if (changed & m_kinds)
            refresh();
    });
    connect(context, &ModelContext::objectsAboutToBeDeleted, this, [this](const QList<QUuid> &ids) { drop(ids); });
}

} // namespace vr
