#include "core/SessionRecord.h"

#include "core/Session.h"
#include "core/TaskItem.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

namespace vr {

SessionRecord SessionRecord::of(const Session &session)
{
    SessionRecord r;
    r.id = session.id();
    r.startTime = session.startTime();
    const qint64 minutes = session.durationMinutes();
    r.durationMinutes = minutes >= 0 && minutes <= kMaxMinutes ? minutes : 0;
    r.completed = session.completed();
    // The comparison is false for NaN too.
    if (const std::optional<double> score = session.score(); score && *score >= 0.0 && *score <= 10.0)
        r.score = score;
    if (const TaskItem *task = session.task())
        r.taskTitle = task->title();
    return r;
}

QList<SessionRecord> SessionRecord::of(const QList<Session *> &sessions)
{
    QList<SessionRecord> out;
    out.reserve(sessions.size());
    for (const Session *s : sessions)
        out.append(of(*s));
    return out;
}

void SessionRecord::sortNewestFirst(QList<SessionRecord> &records)
{
    // Comparing two local date-times converts them to UTC each time; convert once.
    const qsizetype n = records.size();
    std::vector<qint64> keys(size_t(n), 0);
    std::vector<qsizetype> order(size_t(n), 0);
    for (qsizetype i = 0; i < n; ++i) {
        const QDateTime &t = records.at(i).startTime;
        keys[size_t(i)] = t.isValid() ? t.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    }
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] > keys[size_t(b)]; });
    QList<SessionRecord> sorted;
    sorted.reserve(n);
    for (qsizetype i : order)
        sorted.append(std::move(records[i]));
    records = std::move(sorted);
}

} // namespace vr
