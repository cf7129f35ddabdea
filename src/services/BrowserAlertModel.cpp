#include "services/BrowserAlertModel.h"

namespace vr {

void BrowserAlertModel::setDomain(const QString &domain)
{
    if (m_domain == domain)
        return;
    m_domain = domain;
    Q_EMIT domainChanged();
}

} // namespace vr
