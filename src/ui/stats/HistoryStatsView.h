#pragma once

#include "core/HistoryStats.h"
#include "core/LivePhase.h"
#include "core/StatsPeriod.h"
#include "ui/stats/StatsTabView.h"

#include <memory>
#include <optional>
#include <tuple>

class QButtonGroup;
class QTimer;

namespace vr {

class ChoiceCapsule;
class DelayedSpring;
class EvolutionChart;
class StatsSection;
class WeekdayBar;

// The statistics' History tab: the period chips (week, month, year, all), four key
// figures, the focus evolution, the focus per weekday, application use by category
// and by application, and the period's ten most recent sessions. It shows the
// figures it is given until those of the chosen period come; the curve and the
// weekday bars grow from nothing when the tab shows and after each period change.
class HistoryStatsView final : public StatsTabView
{
    Q_OBJECT
public:
    explicit HistoryStatsView(AppIconLookup iconLookup, QWidget *parent = nullptr);
    ~HistoryStatsView() override;

    // The periods the chips offer, in order.
    static QList<StatsPeriod> offeredPeriods();
    static QString periodLabelKey(StatsPeriod period);

    StatsPeriod selectedPeriod() const { return m_period; }
    // As a tap on the period's chip.
    void choosePeriod(StatsPeriod period);
    // Back to the tab's first state: the week, the curve and bars held at zero until
    // the next figures show.
    void resetState();
    bool animateChart() const { return m_animateChart; }

    bool hasStats() const { return m_stats.has_value(); }
    const std::optional<HistoryStats> &stats() const { return m_stats; }
    // Figures of another period than the chosen one are ignored. fresh: the tab was
    // renewed, so the cards play their entry again.
    void setStats(const HistoryStats &stats, bool fresh);
    void setLive(const LivePhase &live);

    ChoiceCapsule *chip(StatsPeriod period) const;
    StatsSection *evolutionSection() const { return m_evolution; }
    StatsSection *weekdaySection() const { return m_weekdays; }
    StatsSection *usageSection() const { return m_usage; }
    // None while the period has no session.
    StatsSection *recentSessionsSection() const { return m_recent; }
    EvolutionChart *evolutionChart() const { return m_chart; }
    QList<WeekdayBar *> weekdayBars() const { return m_bars; }

Q_SIGNALS:
    // A chip was chosen: the figures of that period are wanted.
    void periodChosen(vr::StatsPeriod period);

protected:
    void letGoOfParts() override;

private:
    void retranslate();
    void retranslateChips();
    void render(bool texts);
    void updateLiveFigures();
    void setAnimateChart(bool animate);
    void animateChartAfter(int delayMs);
    QWidget *evolutionBody();
    QWidget *weekdayBody();
    QWidget *categoryCard() const;
    QWidget *appsCard() const;
    QWidget *recentBody();

    StatsPeriod m_period = StatsPeriod::week;
    bool m_animateChart = false;
    // The curve and bars grow once the next figures show.
    bool m_growPending = true;
    int m_growDelayMs = 100;
    std::optional<HistoryStats> m_stats;
    // What each section shows (none: built again at the next figures).
    using EvolutionKey = std::tuple<StatsPeriod, QList<ChartPoint>, bool>;
    std::optional<EvolutionKey> m_shownEvolution;
    std::optional<QList<WeekdayRow>> m_shownWeekdays;
    std::optional<UsageSummary> m_shownUsage;
    std::optional<QList<SessionRecord>> m_shownRecent;
    // The use of applications being made, not shown yet.
    std::unique_ptr<QWidget> m_pendingUsage;
    LivePhase m_live;
    QButtonGroup *m_chipGroup;
    StatsSection *m_evolution;
    StatsSection *m_weekdays;
    StatsSection *m_usage;
    StatsSection *m_recent = nullptr;
    EvolutionChart *m_chart = nullptr;
    QList<WeekdayBar *> m_bars;
    DelayedSpring *m_growth;
    qreal m_growthValue = 0;
    QTimer *m_animateDelay;
};

} // namespace vr
