#pragma once

#include "core/LivePhase.h"
#include "core/TodayStats.h"
#include "ui/stats/StatsTabView.h"

#include <memory>
#include <optional>

namespace vr {

// The statistics' Today tab: five key figures, focus minutes per hour, the score of
// each session, application use by category and by application, and the day's
// sessions as a timeline. It shows the figures it is given until newer ones come;
// the focus and score figures also follow the running work phase second by second.
class TodayStatsView final : public StatsTabView
{
    Q_OBJECT
public:
    explicit TodayStatsView(AppIconLookup iconLookup, QWidget *parent = nullptr);
    ~TodayStatsView() override;

    bool hasStats() const { return m_stats.has_value(); }
    const std::optional<TodayStats> &stats() const { return m_stats; }
    // New figures. fresh: the tab was renewed (a save or a refresh), so the cards
    // play their entry again.
    void setStats(const TodayStats &stats, bool fresh);
    void setLive(const LivePhase &live);

    StatsSection *hourlySection() const { return m_hourly; }
    StatsSection *scoreSection() const { return m_score; }
    StatsSection *usageSection() const { return m_usage; }
    // None while today has no session.
    StatsSection *sessionsSection() const { return m_sessions; }

private:
    void retranslate();
    void render(bool fresh, bool texts);
    void forgetShown();
    void updateLiveCards();
    QWidget *hourlyBody() const;
    QWidget *scoreBody() const;
    QWidget *usageBody() const;
    // Adds the rows of the day's sessions from `from` on, a turn's worth, to the list aside.
    void addSessionRows(qsizetype from);

    std::optional<TodayStats> m_stats;
    // What each section shows (none: built again at the next figures).
    std::optional<QList<HourlyPoint>> m_shownHourly;
    std::optional<QList<SessionRecord>> m_shownScores;
    std::optional<UsageSummary> m_shownUsage;
    std::optional<QList<SessionRecord>> m_shownSessions;
    LivePhase m_live;
    StatsSection *m_hourly;
    StatsSection *m_score;
    StatsSection *m_usage;
    StatsSection *m_sessions = nullptr;
    // The day's session rows being made, a few per turn.
    std::unique_ptr<QWidget> m_pendingSessions;
};

} // namespace vr
