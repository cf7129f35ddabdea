#include "ui/stats/StatsBuilds.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"

#include <QSqlError>
#include <QtConcurrent>

namespace vr {

StatsBuilds::StatsBuilds(ModelContext *context, SessionSource sessions, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessions(std::move(sessions))
    , m_clock(clock)
{
    connect(&m_today, &QFutureWatcher<TodayStats>::finished, this, [this] {
        const TodayStats stats = m_today.result();
        reportReadError(m_todayError);
        if (m_todayWaiting) {
            m_todayWaiting = false;
            startToday();
        }
        Q_EMIT todayReady(stats);
    });
    connect(&m_history, &QFutureWatcher<HistoryStats>::finished, this, [this] {
        const HistoryStats stats = m_history.result();
        reportReadError(m_historyError);
        if (const std::optional<StatsPeriod> waiting = std::exchange(m_historyWaiting, std::nullopt))
            startHistory(*waiting);
        Q_EMIT historyReady(stats);
    });
}

StatsBuilds::~StatsBuilds()
{
    // A build under way holds only copies; it ends on its own and nobody hears of it.
    m_today.disconnect(this);
    m_history.disconnect(this);
}

bool StatsBuilds::isBuilding() const
{
    return m_today.isRunning() || m_history.isRunning();
}

UsageRangeRead StatsBuilds::usageRead(const std::shared_ptr<QSqlError> &error) const
{
    const AppUsageRangeReader reader = m_context ? m_context->usageRangeReader() : AppUsageRangeReader();
    return [reader, error](const std::optional<QDateTime> &from, const std::optional<QDateTime> &to) {
        return reader.read(from, to, error.get());
    };
}

void StatsBuilds::reportReadError(const std::shared_ptr<QSqlError> &error)
{
    if (error && m_context)
        m_context->noteReadError(*error);
}

void StatsBuilds::requestToday()
{
    if (m_today.isRunning())
        m_todayWaiting = true;
    else
        startToday();
}

void StatsBuilds::requestHistory(StatsPeriod period)
{
    if (m_history.isRunning())
        m_historyWaiting = period;
    else
        startHistory(period);
}

void StatsBuilds::startToday()
{
    m_todayError = std::make_shared<QSqlError>();
    m_today.setFuture(QtConcurrent::run([sessions = m_sessions(), read = usageRead(m_todayError), now = m_clock.now()] {
        return TodayStats::build(sessions, read, now);
    }));
}

void StatsBuilds::startHistory(StatsPeriod period)
{
    m_historyError = std::make_shared<QSqlError>();
    m_history.setFuture(QtConcurrent::run([sessions = m_sessions(), read = usageRead(m_historyError), now = m_clock.now(), period,
                                           locale = Localizer::instance().appLocale()] {
        return HistoryStats::build(sessions, read, period, now, locale);
    }));
}

} // namespace vr
