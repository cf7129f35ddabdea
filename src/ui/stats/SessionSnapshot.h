#pragma once

#include "core/LiveQuery.h"
#include "core/Session.h"
#include "core/SessionRecord.h"

#include <QObject>
#include <QTimer>

namespace vr {

// The session records of a live query as values, for the statistics' workers. The
// copy is kept until the query's results change, so a build hands its worker the
// same list (shared, not copied) as often as it likes; a copy made anew is made a
// slice at a time, one per turn of the event loop, so five years of records never
// hold the window for long. A change of the results during a copy starts it again.
//
// While the store is still reading its session records (the first instants after
// start-up), asking it for them would hold the window until the read ends: the
// snapshot then has no query yet, and makes one over every session record once the
// store has them; a copy asked for meanwhile is made then.
class SessionSnapshot final : public QObject
{
    Q_OBJECT
public:
    // sessions: the query to copy, or none for every session record of context,
    // queried (by a query of the snapshot's own) once the store has them.
    SessionSnapshot(LiveQuery<Session> *sessions, ModelContext *context, QObject *parent = nullptr);
    ~SessionSnapshot() override;

    // The query copied; none while the store still reads the records.
    LiveQuery<Session> *query() const { return m_sessions; }

    // The records of the query's results as they are now.
    bool isReady() const { return m_ready; }
    // The last complete copy (shared); current while isReady().
    const QList<SessionRecord> &records() const { return m_records; }
    // Makes a copy of the results if the last one is out of date; ready() follows,
    // at once when nothing is left to copy.
    void prepare();

    // How long one slice copies before letting the event loop run (it looks at
    // the time every 128 records).
    static constexpr int kSliceMs = 2;
    void setSliceMs(int ms) { m_sliceMs = ms; }

Q_SIGNALS:
    void ready();
    // The query's results changed: the copy is out of date.
    void outdated();

private:
    void attach(LiveQuery<Session> *sessions);
    void resultsChanged();
    void copySlice();

    LiveQuery<Session> *m_sessions = nullptr;
    QList<SessionRecord> m_records;
    bool m_ready = false;
    // The copy under way: the results it copies and how far it is.
    QList<Session *> m_source;
    QList<SessionRecord> m_copy;
    bool m_copying = false;
    // A copy was asked for before there was a query.
    bool m_prepareWanted = false;
    int m_sliceMs = kSliceMs;
    QTimer m_next;
};

} // namespace vr
