#include "core/AppUsageRangeReader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>
#include <vector>

namespace vr {

namespace {

QDateTime dateAt(const QSqlQuery &q, int column, Qt::TimeSpec spec)
{
    return q.isNull(column) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(q.value(column).toLongLong(), spec);
}

} // namespace

AppUsageRangeReader::AppUsageRangeReader(const QString &storePath, int busyTimeoutMs,
                                         const QList<AppUsageSession> &pending)
    : m_storePath(storePath)
    , m_busyTimeoutMs(busyTimeoutMs)
    , m_pending(pending)
{
    for (const AppUsageSession &u : pending)
        m_pendingIds.insert(u.id);
}

QString AppUsageRangeReader::rangeSql()
{
    return QStringLiteral("SELECT id, bundle_id, app_name, start_time, end_time, duration_seconds, category "
                          "FROM app_usage_session WHERE start_time >= ? AND start_time < ? "
                          "ORDER BY start_time DESC, rowid DESC");
}

QList<AppUsageSession> AppUsageRangeReader::collect(QSqlQuery *rangeQuery, const QList<AppUsageSession> &pending,
                                                    const QSet<QUuid> &pendingIds,
                                                    const std::optional<QDateTime> &from,
                                                    const std::optional<QDateTime> &to, Qt::TimeSpec timeSpec,
                                                    QSqlError *queryError)
{
    const qint64 lo = from ? from->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 hi = to ? to->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    QList<AppUsageSession> out;
    if (hi <= lo)
        return out;

    // Sort keys in milliseconds: comparing local date-times converts both to UTC at
    // every comparison, which over a few hundred thousand records takes seconds.
    std::vector<qint64> keys;
    for (const AppUsageSession &u : pending) {
        if (!u.startTime.isValid())
            continue;
        const qint64 t = u.startTime.toMSecsSinceEpoch();
        if (t >= lo && t < hi) {
            out.append(u);
            keys.push_back(t);
        }
    }
    const bool merge = !out.isEmpty();

    if (rangeQuery) {
        QSqlQuery &q = *rangeQuery;
        q.bindValue(0, lo);
        q.bindValue(1, hi);
        if (q.exec()) {
            while (q.next()) {
                AppUsageSession u;
                u.id = q.isNull(0) ? QUuid() : QUuid::fromString(q.value(0).toString());
                if (pendingIds.contains(u.id))
                    continue;
                u.bundleID = q.value(1).toString();
                u.appName = q.value(2).toString();
                const qint64 start = q.value(3).toLongLong();
                u.startTime = dateAt(q, 3, timeSpec);
                u.endTime = dateAt(q, 4, timeSpec);
                u.durationSeconds = q.value(5).toLongLong();
                u.category = q.value(6).toString();
                out.append(std::move(u));
                if (merge)
                    keys.push_back(start);
            }
        }
        if (queryError)
            *queryError = q.lastError();
        q.finish();
    }
    // The stored ones come newest first already; only unsaved ones need placing.
    if (!merge)
        return out;
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)] > keys[size_t(b)]; });
    QList<AppUsageSession> sorted;
    sorted.reserve(out.size());
    for (qsizetype i : order)
        sorted.append(std::move(out[i]));
    return sorted;
}

QList<AppUsageSession> AppUsageRangeReader::read(const std::optional<QDateTime> &from,
                                                 const std::optional<QDateTime> &to, QSqlError *error) const
{
    if (m_storePath.isEmpty())
        return collect(nullptr, m_pending, m_pendingIds, from, to, Qt::UTC);

    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("vr-usage-reader-%1").arg(++serial);
    QList<AppUsageSession> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_storePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
        if (db.open()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            const bool prepared = q.prepare(rangeSql());
            if (!prepared && error)
                *error = q.lastError();
            out = collect(prepared ? &q : nullptr, m_pending, m_pendingIds, from, to, Qt::UTC, error);
        } else {
            if (error)
                *error = db.lastError();
            out = collect(nullptr, m_pending, m_pendingIds, from, to, Qt::UTC);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

} // namespace vr
