#pragma once

#include "core/AppUsageSession.h"
#include "core/LivePhase.h"
#include "core/SessionRecord.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QUuid>

#include <optional>

namespace vr::test {

inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// A session record for the statistics' table tests.
inline SessionRecord sessionAt(const QDateTime &start, qint64 minutes, std::optional<double> score = std::nullopt,
                               bool completed = true, std::optional<QString> taskTitle = std::nullopt)
{
    SessionRecord r;
    r.id = QUuid::createUuid();
    r.startTime = start;
    r.durationMinutes = minutes;
    r.completed = completed;
    r.score = score;
    r.taskTitle = taskTitle;
    return r;
}

inline AppUsageSession usageAt(const QDateTime &start, qint64 seconds, const QString &bundleID,
                               const QString &category = QStringLiteral("category_development"),
                               const QString &name = QString())
{
    return AppUsageSession{QUuid::createUuid(), bundleID, name.isEmpty() ? bundleID : name, start,
                           start.addSecs(seconds), seconds, category};
}

inline LivePhase runningFor(qint64 seconds, double score = 0.0)
{
    return LivePhase{true, seconds, score};
}

} // namespace vr::test

Q_DECLARE_METATYPE(vr::SessionRecord)
Q_DECLARE_METATYPE(vr::AppUsageSession)
Q_DECLARE_METATYPE(vr::LivePhase)
