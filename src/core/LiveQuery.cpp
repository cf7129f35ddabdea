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
    // The context takes its records with it: no result may outlive it.
    connect(context, &QObject::destroyed, this, [this] {
        m_context = nullptr;
        refresh();
    });
}

} // namespace vr
