#pragma once

#include "core/ModelContext.h"

#include <QTemporaryDir>

#include <memory>

namespace vr {
class Clock;
}

namespace vr::test {

// A real store in a temporary folder, for tests of anything that reads or writes
// records. reopen() closes the context (saving what is pending, as at quit) and
// opens the same file again.
class TemporaryStore final
{
public:
    explicit TemporaryStore(Clock &clock, const ModelContext::Options &options = ModelContext::Options());
    ~TemporaryStore();

    ModelContext &context() { return *m_context; }
    ModelContext *operator->() { return m_context.get(); }
    QString folder() const { return m_dir.path(); }
    QString storePath() const;

    void reopen();
    void close() { m_context.reset(); }

private:
    QTemporaryDir m_dir;
    Clock &m_clock;
    ModelContext::Options m_options;
    std::unique_ptr<ModelContext> m_context;
};

} // namespace vr::test
