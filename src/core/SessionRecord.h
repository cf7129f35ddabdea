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

    static SessionRecord of(const Session &session);
    // Every record of the list, in its order.
    static QList<SessionRecord> of(const QList<Session *> &sessions);

    // Newest start first; records that start at the same moment keep their order.
    static void sortNewestFirst(QList<SessionRecord> &records);
};

} // namespace vr
