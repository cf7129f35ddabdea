#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace vr {

// One stretch of front-application use during a work phase. The records stand
// alone (no relationship), are only ever appended, and are read by time range;
// they are never all loaded. Two values are the same record when their ids are.
struct AppUsageSession
{
    QUuid id;
    QString bundleID;
    QString appName;
    QDateTime startTime;
    QDateTime endTime;
    qint64 durationSeconds = 0;
    QString category;

    friend bool operator==(const AppUsageSession &a, const AppUsageSession &b) { return a.id == b.id; }
};

} // namespace vr
