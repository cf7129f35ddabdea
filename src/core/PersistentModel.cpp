#include "core/PersistentModel.h"

#include "core/Clock.h"
#include "core/ModelContext.h"

namespace vr {

PersistentModel::PersistentModel(const QUuid &id)
    : m_id(id)
{
}

PersistentModel::~PersistentModel() = default;

const Clock &PersistentModel::clock() const
{
    return m_context ? m_context->clock() : Clock::system();
}

void PersistentModel::touch(int field)
{
    if (m_loading)
        return;
    m_dirty = true;
    m_dirtyFields |= field < 0 ? ~quint32(0) : quint32(1) << field;
    Q_EMIT changed();
    if (m_context && !m_deleted)
        m_context->noteChanged(this);
}

void PersistentModel::listChanged()
{
    if (m_loading)
        return;
    Q_EMIT changed();
    if (m_context && !m_deleted)
        m_context->noteListChanged(this);
}

void PersistentModel::adopt(PersistentModel *other)
{
    if (!other || m_loading)
        return;
    if (isInserted() && other->m_context == nullptr)
        m_context->insert(other);
    else if (other->isInserted() && m_context == nullptr)
        other->m_context->insert(this);
}

bool PersistentModel::canLinkTo(const PersistentModel *other) const
{
    if (!other)
        return true;
    if (other == this || other->m_deleted || m_deleted)
        return false;
    return !(m_context && other->m_context && m_context != other->m_context);
}

} // namespace vr
