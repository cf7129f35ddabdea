#include "support/TemporaryStore.h"

#include <QDir>

namespace vr::test {

TemporaryStore::TemporaryStore(Clock &clock, const ModelContext::Options &options)
    : m_clock(clock)
    , m_options(options)
{
    reopen();
}

TemporaryStore::~TemporaryStore() = default;

QString TemporaryStore::storePath() const
{
    return QDir(m_dir.path()).filePath(ModelContext::storeFileName());
}

void TemporaryStore::reopen()
{
    m_context.reset();
    auto result = ModelContext::open(m_dir.path(), m_clock, m_options);
    if (!result.ok())
        qFatal("TemporaryStore: cannot open the store: %s", qPrintable(result.errorText));
    m_context = std::move(result.context);
}

} // namespace vr::test
