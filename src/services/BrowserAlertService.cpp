#include "services/BrowserAlertService.h"

#include "platform/Workspace.h"

namespace vr {

BrowserAlertService::BrowserAlertService(Workspace &workspace, BrowserAlertPresenter *presenter, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_presenter(presenter)
{
}

void BrowserAlertService::show(const QString &domain)
{
    const bool same = m_shownDomain && *m_shownDomain == domain;
    m_shownDomain = domain;
    // The domain comes from a web page: shown bounded.
    m_model.setDomain(domain.size() > kMaxShownLength ? domain.left(kMaxShownLength - 1) + QChar(0x2026) : domain);
    if (!m_windowShown && m_presenter) {
        m_presenter->present(m_model);
        m_windowShown = true;
    }
    if (!same)
        m_workspace.beep();
}

void BrowserAlertService::dismiss()
{
    if (!m_windowShown && !m_shownDomain)
        return;
    m_shownDomain.reset();
    if (m_windowShown && m_presenter)
        m_presenter->withdraw();
    m_windowShown = false;
}

} // namespace vr
