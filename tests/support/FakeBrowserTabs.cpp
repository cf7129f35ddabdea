#include "support/FakeBrowserTabs.h"

namespace vr::test {

void FakeBrowserTabs::setAddress(const QString &address)
{
    m_read = BrowserTabRead{};
    m_read.outcome = BrowserTabRead::Outcome::address;
    m_read.source = BrowserTabRead::Source::document;
    m_read.address = address;
    m_read.windowCount = 1;
}

void FakeBrowserTabs::deliver()
{
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[app, read] : pending)
        Q_EMIT frontTabRead(app, read);
}

void FakeBrowserTabs::readFrontTab(const AppIdentity &app)
{
    ++m_reads;
    if (m_deferred)
        m_pending.append({app, m_read});
    else
        Q_EMIT frontTabRead(app, m_read);
}

void FakeBrowserTabs::closeFrontTab(const AppIdentity &app)
{
    ++m_closes;
    if (m_closeSucceeds) {
        if (m_afterClose)
            setAddress(*m_afterClose);
        else
            m_read = BrowserTabRead{BrowserTabRead::Outcome::noAddress, BrowserTabRead::Source::none, {}, 1, {}};
    }
    Q_EMIT frontTabClosed(app, m_closeSucceeds);
}

} // namespace vr::test
