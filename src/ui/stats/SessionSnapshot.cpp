#include "ui/stats/SessionSnapshot.h"

#include "ui/stats/StatsBuilds.h"

#include <QElapsedTimer>

namespace vr {

SessionSnapshot::SessionSnapshot(LiveQuery<Session> *sessions, ModelContext *context, QObject *parent)
    : QObject(parent)
{
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, &SessionSnapshot::copySlice);
    if (sessions) {
        attach(sessions);
        return;
    }
    if (!context || context->sessionsLoaded()) {
        attach(new LiveQuery<Session>(context, {}, {}, {}, this));
        return;
    }
    // Queued: the store announces them from inside whatever read made them objects.
    connect(context, &ModelContext::sessionsAdopted, this, [this, context] {
        if (!m_sessions)
            attach(new LiveQuery<Session>(context, {}, {}, {}, this));
    }, Qt::QueuedConnection);
    context->adoptSessionsWhenRead();
}

void SessionSnapshot::attach(LiveQuery<Session> *sessions)
{
    m_sessions = sessions;
    connect(m_sessions, &LiveQueryBase::resultsChanged, this, &SessionSnapshot::resultsChanged);
    if (std::exchange(m_prepareWanted, false))
        prepare();
}

SessionSnapshot::~SessionSnapshot()
{
    StatsBuilds::letGo(std::optional(std::move(m_records)));
    StatsBuilds::letGo(std::optional(std::move(m_copy)));
}

void SessionSnapshot::resultsChanged()
{
    m_ready = false;
    if (m_copying) {
        // The results copied so far may be gone: start again from the new ones.
        m_source = m_sessions->results();
        StatsBuilds::letGo(std::optional(std::exchange(m_copy, {})));
        m_copy.reserve(m_source.size());
    }
    Q_EMIT outdated();
}

void SessionSnapshot::prepare()
{
    if (m_ready) {
        Q_EMIT ready();
        return;
    }
    if (m_copying)
        return;
    if (!m_sessions) {
        m_prepareWanted = true;
        return;
    }
    m_copying = true;
    m_source = m_sessions->results();
    m_copy.clear();
    m_copy.reserve(m_source.size());
    copySlice();
}

void SessionSnapshot::copySlice()
{
    QElapsedTimer slice;
    slice.start();
    qsizetype i = m_copy.size();
    const qsizetype n = m_source.size();
    while (i < n) {
        m_copy.append(SessionRecord::of(*m_source.at(i)));
        ++i;
        if (i % 128 == 0 && slice.elapsed() >= m_sliceMs)
            break;
    }
    if (i < n) {
        m_next.start();
        return;
    }
    m_copying = false;
    m_source.clear();
    // The old copy may be the last one of its records: freed on a worker.
    StatsBuilds::letGo(std::optional(std::exchange(m_records, std::exchange(m_copy, {}))));
    m_ready = true;
    Q_EMIT ready();
}

} // namespace vr
