#pragma once

#include "core/AppUsageSession.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace vr {

// A time-range read of usage records (from <= startTime < to, newest first): the
// store's own, a reader's, or a test's.
using UsageRangeRead =
    std::function<QList<AppUsageSession>(const std::optional<QDateTime> &, const std::optional<QDateTime> &)>;

// The store's time-range read of usage records for a thread other than the
// store's own (the statistics are built off the GUI thread). Each read opens a
// read-only connection to the store file in the calling thread and closes it before
// returning; the records appended to the context but not yet saved when the reader
// was made (ModelContext::usageRangeReader()) are read with the stored ones.
//
// The stored records' times come back as UTC date-times: the same moments, with
// toLocalTime() for calendar fields. Making local date-times of half a million
// stored moments takes seconds where the time zone comes from /etc/localtime (each
// conversion reads it again), and the statistics never look at these times.
class AppUsageRangeReader final
{
public:
    // A reader of nothing.
    AppUsageRangeReader() = default;
    AppUsageRangeReader(const QString &storePath, int busyTimeoutMs, const QList<AppUsageSession> &pending);

    // The usage records with from <= startTime < to, newest first; an open bound
    // does not limit. A store that cannot be read gives only the unsaved records;
    // the query's error, if any, goes to error (for ModelContext::noteReadError()).
    QList<AppUsageSession> read(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to,
                                QSqlError *error = nullptr) const;

    // The range query of both readers, with the bounds in milliseconds since the epoch.
    static QString rangeSql();
    // Runs the prepared range query (none: the unsaved records alone) and merges the
    // unsaved records in, newest first; a record both unsaved and stored counts once
    // (the unsaved copy), and unsaved records go before stored ones of the same start.
    // Stored times are made in timeSpec (local or UTC); the query's error, if any,
    // goes to queryError.
    static QList<AppUsageSession> collect(QSqlQuery *rangeQuery, const QList<AppUsageSession> &pending,
                                          const QSet<QUuid> &pendingIds, const std::optional<QDateTime> &from,
                                          const std::optional<QDateTime> &to, Qt::TimeSpec timeSpec,
                                          QSqlError *queryError = nullptr);

private:
    QString m_storePath;
    int m_busyTimeoutMs = 0;
    QList<AppUsageSession> m_pending;
    QSet<QUuid> m_pendingIds;
};

} // namespace vr
