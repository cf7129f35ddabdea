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
class SessionSnapshot final : public QObject
{
    Q_OBJECT
public:
    explicit SessionSnapshot(LiveQuery<Session> *sessions, QObject *parent = nullptr);
    ~SessionSnapshot() override;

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
    void resultsChanged();
    void copySlice();

    LiveQuery<Session> *m_sessions;
    QList<SessionRecord> m_records;
    bool m_ready = false;
    // The copy under way: the results it copies and how far it is.
    QList<Session *> m_source;
    QList<SessionRecord> m_copy;
    bool m_copying = false;
    int m_sliceMs = kSliceMs;
    QTimer m_next;
};

} // namespace vr
