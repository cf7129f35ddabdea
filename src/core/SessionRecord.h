#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace vr {

class Session;

// The fields of a session record that the statistics read, copied into a value so
// the figures can be computed away from the records (on another thread, while the
// store goes on changing its own).
struct SessionRecord
{
    QUuid id;
    QDateTime startTime;
    qint64 durationMinutes = 0;
    bool completed = false;
    std::optional<double> score;
    // The title of the session's task; none for a session without a task.
    std::optional<QString> taskTitle;

    friend bool operator==(const SessionRecord &, const SessionRecord &) = default;

    // The longest duration a record is believed to have: a value outside 0 to this
    // (written by another program, or damaged) is no duration and counts as 0, so
    // that no figure is absurd and no sum can overflow.
    static constexpr qint64 kMaxMinutes = 7 * 24 * 60;

    // The record's fields, with a duration outside 0 to kMaxMinutes read as 0 and a
    // score outside 0 to 10 (or not a number) as none.
    static SessionRecord of(const Session &session);
    // Every record of the list, in its order.
    static QList<SessionRecord> of(const QList<Session *> &sessions);

    // Newest start first; records that start at the same moment keep their order.
    static void sortNewestFirst(QList<SessionRecord> &records);
};

} // namespace vr
