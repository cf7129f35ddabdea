#pragma once

#include "core/HistoryStats.h"
#include "core/LivePhase.h"
#include "core/LiveQuery.h"
#include "core/Session.h"
#include "core/StatsTab.h"
#include "core/TodayStats.h"
#include "ui/stats/AppProgressRow.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace vr {

class ChoiceCapsule;
class Clock;
class HistoryStatsView;
class ModelContext;
class PomodoroTimerService;
class StatsBuilds;
class SymbolButton;
class TodayStatsView;

// The statistics screen: a header with the time of the last update and a refresh
// button, the Today / History switch, and the tab shown. It computes no figure: it
// hands the records to the tab's build and the results to the tab. Every save of the
// store and every refresh renews the tab (the History tab back on its week, the
// entry animations played again); a change of the records alone updates the figures
// and keeps the tab as it is.
class StatisticsView final : public QWidget
{
    Q_OBJECT
    // Renewed on every save of the store and every refresh: the tab shown is then
    // built afresh.
    Q_PROPERTY(QUuid refreshID READ refreshID)
    Q_PROPERTY(int selectedTab READ selectedTabIndex)
public:
    // sessions: every session record (this screen owns it from now on), or none
    // while the store is still reading them: the screen then comes up at once and
    // builds its figures once the store has them.
    StatisticsView(LiveQuery<Session> *sessions, ModelContext *context, PomodoroTimerService &timer, Clock &clock,
                   AppIconLookup iconLookup, QWidget *parent = nullptr);
    ~StatisticsView() override;

    // The work phase the figures count now: only a running work phase, with its
    // elapsed time and live score.
    static LivePhase livePhaseOf(const PomodoroTimerService &timer);

    StatsTab selectedTab() const { return m_tab; }
    int selectedTabIndex() const { return int(m_tab); }
    QUuid refreshID() const { return m_refreshID; }
    // As a press on the tab's button; choosing the tab shown changes nothing.
    void selectTab(StatsTab tab);
    // As the refresh button.
    void refresh();

    // The tab shown: exactly one of them exists at a time.
    TodayStatsView *todayView() const;
    HistoryStatsView *historyView() const;
    QString lastUpdatedText() const;
    StatsBuilds *builds() const { return m_builds; }

private:
    void buildTab(bool animate);
    void renew();
    void recordsChanged();
    void requestShownTab();
    void updateHeaderTime();
    void updateLive();
    void retranslate();

    QPointer<ModelContext> m_context;
    PomodoroTimerService &m_timer;
    Clock &m_clock;
    AppIconLookup m_iconLookup;
    StatsBuilds *m_builds;
    StatsTab m_tab = StatsTab::today;
    // The tab is renewed: the next figures play the entry animations again.
    bool m_freshPending = true;
    // The last figures of each tab, shown by a tab built anew until its own come.
    std::optional<TodayStats> m_lastToday;
    std::optional<HistoryStats> m_lastHistory;

    QVBoxLayout *m_column;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_updated;
    SymbolButton *m_refresh;
    QList<ChoiceCapsule *> m_tabButtons;
    QWidget *m_tabArea;
    QPointer<TodayStatsView> m_today;
    QPointer<HistoryStatsView> m_history;
    QDateTime m_updatedAt;
    QUuid m_refreshID = QUuid::createUuid();
};

} // namespace vr
