#pragma once

#include "core/HistoryStats.h"
#include "core/SessionRecord.h"
#include "core/StatsPeriod.h"
#include "core/TodayStats.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

class QSqlError;

namespace vr {

class Clock;
class ModelContext;
class SessionSnapshot;

// Builds the statistics tabs' figures away from the GUI thread, so the window never
// waits on five years of records: a worker is handed the session records' snapshot
// (shared, copied a slice at a time only when the records changed), reads the
// period's usage records through the store's time-range read and computes every
// figure. One build of each tab runs at a time; a request made while one runs (or
// while the snapshot is being made) waits, and only the last such request is kept.
// Results come back on the GUI thread.
class StatsBuilds final : public QObject
{
    Q_OBJECT
public:
    StatsBuilds(ModelContext *context, SessionSnapshot *sessions, Clock &clock, QObject *parent = nullptr);
    ~StatsBuilds() override;

    void requestToday();
    void requestHistory(StatsPeriod period);

    // A build runs or waits.
    bool isBuilding() const;

    // Lets go of figures away from the GUI thread. Freeing five years of session
    // records takes tens of milliseconds, and a thread freeing them holds the memory
    // arena they came from all along: a GUI thread freeing anything else from that
    // arena meanwhile (the pieces of the figures its widgets and shown copies kept)
    // waits for it. So what is let go is kept until the next build starts and freed
    // by that build on its worker before it computes, when the GUI thread has long
    // finished laying out the figures that replaced it. With no builds alive (the
    // screen closed) it is freed on a worker at once.
    template <class Stats>
    static void letGo(Stats &&stats)
    {
        if (stats)
            retire(std::make_shared<std::decay_t<Stats>>(std::forward<Stats>(stats)));
    }

Q_SIGNALS:
    void todayReady(const vr::TodayStats &stats);
    void historyReady(const vr::HistoryStats &stats);

private:
    // Starts the builds wanted that can start.
    void startWanted();
    void startToday();
    void startHistory(StatsPeriod period);
    // The store's read for a build; what it met goes to *error, for the context to
    // hear of once the build ends.
    UsageRangeRead usageRead(const std::shared_ptr<QSqlError> &error) const;
    void reportReadError(const std::shared_ptr<QSqlError> &error);
    static void retire(std::shared_ptr<void> held);
    // What was let go until now, for a build to free on its worker.
    static std::vector<std::shared_ptr<void>> takeRetired();

    QPointer<ModelContext> m_context;
    SessionSnapshot *m_sessions;
    Clock &m_clock;
    QFutureWatcher<TodayStats> m_today;
    QFutureWatcher<HistoryStats> m_history;
    std::shared_ptr<QSqlError> m_todayError;
    std::shared_ptr<QSqlError> m_historyError;
    bool m_todayWanted = false;
    std::optional<StatsPeriod> m_historyWanted;
};

} // namespace vr
