#include "ui/stats/StatsBuilds.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "ui/stats/SessionSnapshot.h"

#include <QSqlError>
#include <QtConcurrent>

namespace vr {

namespace {

// Touched on the GUI thread only.
std::vector<std::shared_ptr<void>> &retired()
{
    static std::vector<std::shared_ptr<void>> list;
    return list;
}

int &aliveBuilds()
{
    static int count = 0;
    return count;
}

void freeOnWorker(std::vector<std::shared_ptr<void>> held)
{
    if (!held.empty())
        QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.clear(); });
}

} // namespace

void StatsBuilds::retire(std::shared_ptr<void> held)
{
    retired().push_back(std::move(held));
    if (aliveBuilds() == 0)
        freeOnWorker(takeRetired());
}

std::vector<std::shared_ptr<void>> StatsBuilds::takeRetired()
{
    return std::exchange(retired(), {});
}

StatsBuilds::StatsBuilds(ModelContext *context, SessionSnapshot *sessions, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_sessions(sessions)
    , m_clock(clock)
{
    ++aliveBuilds();
    connect(&m_today, &QFutureWatcher<TodayStats>::finished, this, [this] {
        const TodayStats stats = m_today.result();
        reportReadError(m_todayError);
        startWanted();
        Q_EMIT todayReady(stats);
    });
    connect(&m_history, &QFutureWatcher<HistoryStats>::finished, this, [this] {
        const HistoryStats stats = m_history.result();
        reportReadError(m_historyError);
        startWanted();
        Q_EMIT historyReady(stats);
    });
    connect(m_sessions, &SessionSnapshot::ready, this, &StatsBuilds::startWanted);
}

StatsBuilds::~StatsBuilds()
{
    // A build under way holds only copies; it ends on its own and nobody hears of it.
    m_today.disconnect(this);
    m_history.disconnect(this);
    // No build comes to free what waits.
    if (--aliveBuilds() == 0)
        freeOnWorker(takeRetired());
}

bool StatsBuilds::isBuilding() const
{
    return m_today.isRunning() || m_history.isRunning() || m_todayWanted || m_historyWanted;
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
    m_todayWanted = true;
    startWanted();
}

void StatsBuilds::requestHistory(StatsPeriod period)
{
    m_historyWanted = period;
    startWanted();
}

void StatsBuilds::startWanted()
{
    if (!m_todayWanted && !m_historyWanted)
        return;
    if (!m_sessions->isReady()) {
        // Once the records are copied (ready() comes back here).
        m_sessions->prepare();
        return;
    }
    if (m_todayWanted && !m_today.isRunning()) {
        m_todayWanted = false;
        startToday();
    }
    if (m_historyWanted && !m_history.isRunning())
        startHistory(*std::exchange(m_historyWanted, std::nullopt));
}

void StatsBuilds::startToday()
{
    m_todayError = std::make_shared<QSqlError>();
    m_today.setFuture(QtConcurrent::run([sessions = m_sessions->records(), read = usageRead(m_todayError),
                                         now = m_clock.now(), retired = takeRetired()]() mutable {
        retired.clear();
        return TodayStats::build(sessions, read, now);
    }));
}

void StatsBuilds::startHistory(StatsPeriod period)
{
    m_historyError = std::make_shared<QSqlError>();
    m_history.setFuture(QtConcurrent::run([sessions = m_sessions->records(), read = usageRead(m_historyError),
                                           now = m_clock.now(), period, locale = Localizer::instance().appLocale(),
                                           retired = takeRetired()]() mutable {
        retired.clear();
        return HistoryStats::build(sessions, read, period, now, locale);
    }));
}

} // namespace vr
