#include "ui/stats/HistoryStatsView.h"

#include "core/DurationText.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/stats/Charts.h"
#include "ui/stats/ChoiceCapsule.h"
#include "ui/stats/DelayedSpring.h"
#include "ui/stats/EmptyStateBlock.h"
#include "ui/stats/HistorySessionRow.h"
#include "ui/stats/KPIHeroCard.h"
#include "ui/stats/SectionLabel.h"
#include "ui/stats/StatsBuilds.h"
#include "ui/stats/StatsSection.h"
#include "ui/stats/WeekdayBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kTopApps = 8;
constexpr int kRecentSessions = 10;

// The card keys, looked up from the table in the constructor, for the key check.
[[maybe_unused]] const QStringList kCardKeys = {
    VR_KEY("history_sessions_title"),    VR_KEY("history_completed_label"), VR_KEY("history_total_rarar_title"),
    VR_KEY("history_cumulated_label"),   VR_KEY("history_rarar_score_title"), VR_KEY("history_average_label"),
    VR_KEY("history_best_day_title"),    VR_KEY("history_record_label")};

ChoiceCapsule::Style chipStyle()
{
    ChoiceCapsule::Style style;
    style.font = appFont(12, QFont::Bold);
    style.padding = QMargins(16, 7, 16, 7);
    style.restFill = QColor(255, 255, 255, 13);
    style.restStroke = QColor(255, 255, 255, 18);
    style.chosenStroke = withAlpha(Palette::brand(), 0.4);
    return style;
}

} // namespace

QList<StatsPeriod> HistoryStatsView::offeredPeriods()
{
    QList<StatsPeriod> out = allStatsPeriods();
    out.removeAll(StatsPeriod::today);
    return out;
}

QString HistoryStatsView::periodLabelKey(StatsPeriod period)
{
    switch (period) {
    case StatsPeriod::week: return VR_KEY("period_7_days_label");
    case StatsPeriod::month: return VR_KEY("period_30_days_label");
    case StatsPeriod::year: return VR_KEY("period_12_months_label");
    case StatsPeriod::all: return VR_KEY("period_all_time_label");
    case StatsPeriod::today: break;
    }
    return VR_KEY("period_today");
}

HistoryStatsView::HistoryStatsView(AppIconLookup iconLookup, QWidget *parent)
    : StatsTabView(QStringLiteral("historyStatsView"), std::move(iconLookup), parent)
    , m_chipGroup(new QButtonGroup(this))
    , m_growth(new DelayedSpring({0.5, 0.825},
                                 [this](qreal v) {
                                     m_growthValue = v;
                                     if (m_chart)
                                         m_chart->setGrowth(v);
                                 },
                                 this))
    , m_animateDelay(new QTimer(this))
{
    // The area is a Tab stop, the keyboard's way to scroll the figures: named after
    // its tab for a screen reader.
    AccessibleControl::setNameKey(this, VR_KEY("tab_history"));
    m_animateDelay->setSingleShot(true);
    connect(m_animateDelay, &QTimer::timeout, this, [this] { setAnimateChart(true); });

    auto *chips = new QWidget(m_content);
    chips->setObjectName(QStringLiteral("periodPickerView"));
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(28, 24, 28, 0);
    chipRow->setSpacing(6);
    for (StatsPeriod period : offeredPeriods()) {
        auto *chip = new ChoiceCapsule(QString(), chipStyle(), chips);
        chip->setObjectName(rawValue(period));
        AccessibleControl::setRole(chip, QAccessible::RadioButton);
        chip->setChecked(period == m_period);
        m_chipGroup->addButton(chip, int(period));
        chipRow->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, period] { choosePeriod(period); });
    }
    chipRow->addStretch(1);
    m_column->addWidget(chips);

    addCardRow(QStringLiteral("kpiRow"),
               {{"checkmark.circle.fill", "history_sessions_title", "history_completed_label", Palette::success()},
                {"timer", "history_total_rarar_title", "history_cumulated_label", Palette::brand()},
                {"star.fill", "history_rarar_score_title", "history_average_label", Palette::success()},
                {"trophy.fill", "history_best_day_title", "history_record_label", Palette::warning()}},
               0);
    m_evolution = addSection("waveform.path.ecg", "rararEvolutionSection");
    m_weekdays = addSection("calendar.day.timeline.left", "weeklyHeatmapSection");
    m_usage = addSection("app.connected.to.app.below.fill", "appUsageSection");
    finishColumn();
    retranslateChips();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &HistoryStatsView::retranslate);
}

ChoiceCapsule *HistoryStatsView::chip(StatsPeriod period) const
{
    return qobject_cast<ChoiceCapsule *>(m_chipGroup->button(int(period)));
}

void HistoryStatsView::retranslateChips()
{
    for (StatsPeriod period : offeredPeriods()) {
        ChoiceCapsule *c = chip(period);
        c->setText(localizedLabel(period));
        c->setAccessibleName(c->text());
        c->updateGeometry();
    }
}

void HistoryStatsView::retranslate()
{
    retranslateChips();
    if (!m_stats)
        return;
    m_shownEvolution.reset();
    m_shownWeekdays.reset();
    m_shownUsage.reset();
    m_shownRecent.reset();
    render(true);
}

void HistoryStatsView::choosePeriod(StatsPeriod period)
{
    if (ChoiceCapsule *c = chip(period); c && !c->isChecked())
        c->setChecked(true);
    if (period == m_period)
        return;
    m_period = period;
    // The curve drops to zero at once and grows again once the period's figures show.
    setAnimateChart(false);
    m_growPending = true;
    m_growDelayMs = 50;
    Q_EMIT periodChosen(period);
}

void HistoryStatsView::resetState()
{
    m_animateDelay->stop();
    if (ChoiceCapsule *c = chip(StatsPeriod::week))
        c->setChecked(true);
    m_period = StatsPeriod::week;
    setAnimateChart(false);
    m_growPending = true;
    m_growDelayMs = 100;
}

void HistoryStatsView::setAnimateChart(bool animate)
{
    m_animateChart = animate;
    if (animate) {
        m_growth->run(m_growthValue, 1.0, 0);
    } else {
        m_animateDelay->stop();
        m_growth->jump(0.0);
    }
    for (WeekdayBar *bar : std::as_const(m_bars))
        bar->setAnimate(animate);
}

void HistoryStatsView::animateChartAfter(int delayMs)
{
    if (Motion::instant())
        setAnimateChart(true);
    else
        m_animateDelay->start(delayMs);
}

HistoryStatsView::~HistoryStatsView()
{
    // Its figures may be the last copy of many records: freed on a worker.
    StatsBuilds::letGo(std::move(m_stats));
}

void HistoryStatsView::letGoOfParts()
{
    // The growth still running only sets its value from now on.
    m_animateDelay->stop();
    m_chart = nullptr;
    m_bars.clear();
}

void HistoryStatsView::setStats(const HistoryStats &stats, bool fresh)
{
    if (stats.period != m_period)
        return;
    const bool first = !m_stats.has_value();
    StatsBuilds::letGo(std::exchange(m_stats, stats));
    render(first);
    if (fresh)
        replayCards();
}

void HistoryStatsView::setLive(const LivePhase &live)
{
    m_live = live;
    if (m_stats)
        updateLiveFigures();
}

void HistoryStatsView::updateLiveFigures()
{
    card(1)->setValue(DurationText::formatTime(m_stats->rararMinutes(m_live)));
    card(2)->setValue(ScoreBadge::textFor(m_stats->averageScore(m_live)));
    // Only a curve of the figures' own period takes their points.
    if (m_chart && m_shownEvolution && std::get<0>(*m_shownEvolution) == m_stats->period)
        m_chart->setPoints(m_stats->chartPoints(m_live));
}

void HistoryStatsView::render(bool texts)
{
    const HistoryStats &stats = *m_stats;
    if (texts) {
        retitleCards();
        m_weekdays->label()->setTexts(localized(QStringLiteral("history_weekly_distribution_title")),
                                      localized(QStringLiteral("history_weekly_distribution_subtitle")));
        m_usage->label()->setTexts(localized(QStringLiteral("history_app_analysis_title")),
                                   localized(QStringLiteral("history_period_usage_subtitle")));
    }
    m_evolution->label()->setTexts(localized(QStringLiteral("history_rarar_evolution_title")),
                                   localized(periodLabelKey(stats.period)));
    card(0)->setValue(QString::number(stats.sessions.size()));
    card(3)->setValue(DurationText::formatTime(stats.bestDayMinutes));

    updateLiveFigures();
    showContent();

    // Only the sections whose figures changed are built again, one per turn.
    clearSteps();
    queueStep([this] {
        const EvolutionKey key{m_stats->period, m_stats->chart, m_stats->sessions.isEmpty()};
        if (m_shownEvolution != key) {
            // A curve shown takes the new buckets in place: making a chart anew
            // takes several times as long.
            if (m_chart && !m_stats->sessions.isEmpty())
                m_chart->setPoints(m_stats->chartPoints(m_live), m_stats->period);
            else
                m_evolution->setBody(evolutionBody());
            m_shownEvolution = key;
        }
    });
    queueStep([this] {
        if (m_shownWeekdays != m_stats->weekdays) {
            m_weekdays->setBody(weekdayBody());
            m_shownWeekdays = m_stats->weekdays;
        }
    });
    // The use of applications in two turns, its cards made one per turn; the
    // section shows the last figures until both are made.
    queueStep([this] {
        m_pendingUsage.reset();
        if (m_shownUsage == m_stats->usage)
            return;
        if (m_stats->usage.count == 0) {
            m_usage->setBody(new EmptyStateBlock(QStringLiteral("app.badge.checkmark"),
                                                 localized(QStringLiteral("history_no_app_data_period"))));
            m_shownUsage = m_stats->usage;
            return;
        }
        m_pendingUsage.reset(new QWidget);
        auto *cards = new QVBoxLayout(m_pendingUsage.get());
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(16);
        cards->addWidget(categoryCard());
    });
    queueStep([this] {
        if (!m_pendingUsage)
            return;
        m_pendingUsage->layout()->addWidget(appsCard());
        m_usage->setBody(m_pendingUsage.release());
        m_shownUsage = m_stats->usage;
    });
    queueStep([this] {
        const QList<SessionRecord> recent = m_stats->sessions.mid(0, kRecentSessions);
        if (m_shownRecent != recent) {
            m_recent = replaceSection(m_recent, m_usage, "clock.arrow.circlepath",
                                      localized(QStringLiteral("history_recent_sessions_title")),
                                      localized(QStringLiteral("history_last_10_subtitle")), "recentSessionsSection",
                                      recent.isEmpty() ? nullptr : recentBody());
            m_shownRecent = recent;
        }
    });
    // The curve and bars grow once they stand in their new figures.
    queueStep([this] {
        if (m_growPending) {
            m_growPending = false;
            animateChartAfter(m_growDelayMs);
        }
    });
}

QWidget *HistoryStatsView::evolutionBody()
{
    m_chart = nullptr;
    if (m_stats->sessions.isEmpty())
        return new EmptyStateBlock(QStringLiteral("chart.line.downtrend.xyaxis"),
                                   localized(QStringLiteral("history_no_sessions_period")));
    m_chart = makeEvolutionChart(m_stats->chartPoints(m_live), m_stats->period);
    QWidget *chart = m_chart ? m_chart->widget() : new QWidget;
    if (m_chart)
        m_chart->setGrowth(m_growthValue);
    chart->setFixedHeight(220);
    return StatsSection::card(chart, 20, nullptr);
}

QWidget *HistoryStatsView::weekdayBody()
{
    m_bars.clear();
    const QList<WeekdayRow> &rows = m_stats->weekdays;
    qint64 max = 0;
    for (const WeekdayRow &row : rows)
        max = std::max(max, row.minutes);
    if (max == 0)
        return new EmptyStateBlock(QStringLiteral("calendar.badge.minus"),
                                   localized(QStringLiteral("history_no_distribution_data")));
    auto *strip = new QWidget;
    strip->setFixedHeight(130);
    auto *bars = new QHBoxLayout(strip);
    bars->setContentsMargins(16, 16, 16, 12);
    bars->setSpacing(8);
    for (const WeekdayRow &row : rows) {
        auto *bar = new WeekdayBar(row.label, row.minutes, std::max<qint64>(max, 1), m_animateChart, strip);
        bars->addWidget(bar);
        m_bars.append(bar);
    }
    return StatsSection::card(strip, 0, nullptr);
}

QWidget *HistoryStatsView::categoryCard() const
{
    const UsageSummary &usage = m_stats->usage;
    auto *byCategory = new QWidget;
    byCategory->setObjectName(QStringLiteral("byCategoryCard"));
    auto *categoryColumn = new QVBoxLayout(byCategory);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->setSpacing(10);
    categoryColumn->addWidget(cardTitle(localized(QStringLiteral("history_by_category_title")), byCategory));
    QWidget *chart = makeCategoryBarChart(usage.categories, byCategory);
    chart->setFixedHeight(categoryBarsHeight(usage.categories.size()));
    categoryColumn->addWidget(chart);
    return StatsSection::card(byCategory, 20, nullptr);
}

QWidget *HistoryStatsView::appsCard() const
{
    const UsageSummary &usage = m_stats->usage;
    const int shown = std::min<int>(kTopApps, int(usage.apps.size()));
    return appRowsCard(localizedArgs(QStringLiteral("history_top_apps_title"), shown), usage, kTopApps);
}

QWidget *HistoryStatsView::recentBody()
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<SessionRecord> recent = m_stats->sessions.mid(0, kRecentSessions);
    for (qsizetype i = 0; i < recent.size(); ++i) {
        rows->addWidget(new HistorySessionRow(recent.at(i), list));
        if (i + 1 < recent.size()) {
            // Indented on its leading side, under the date column's start.
            auto *indent = new QHBoxLayout;
            indent->setContentsMargins(16, 0, 0, 0);
            indent->addWidget(new HorizontalRule(QColor(255, 255, 255, 15), list));
            rows->addLayout(indent);
        }
    }
    return StatsSection::card(list, 0, nullptr);
}

} // namespace vr
