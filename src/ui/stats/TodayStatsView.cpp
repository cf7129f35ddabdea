#include "ui/stats/TodayStatsView.h"

#include "core/DurationText.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/stats/Charts.h"
#include "ui/stats/EmptyStateBlock.h"
#include "ui/stats/KPIHeroCard.h"
#include "ui/stats/SectionLabel.h"
#include "ui/stats/StatsBuilds.h"
#include "ui/stats/StatsSection.h"
#include "ui/stats/TimelineSessionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kLegendRows = 5;
constexpr int kTopApps = 5;
// About 1 ms each.
constexpr qsizetype kRowsPerTurn = 8;

// The card keys, looked up from the table in the constructor, for the key check.
[[maybe_unused]] const QStringList kCardKeys = {
    VR_KEY("kpi_sessions"), VR_KEY("kpi_completed"), VR_KEY("kpi_rarar"),  VR_KEY("kpi_total_time"),
    VR_KEY("kpi_score"),    VR_KEY("kpi_average"),   VR_KEY("kpi_streak"), VR_KEY("kpi_consecutive"),
    VR_KEY("kpi_apps"),     VR_KEY("kpi_used")};

// A dot in a slice's colour, the category and its time.
class LegendRow final : public QWidget
{
public:
    LegendRow(const QColor &color, const QString &name, const QString &time, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ElidedLabel(name, appFont(11), Palette::textSecondary(), this), 1);
        row->addWidget(new ElidedLabel(time, appFont(11, QFont::DemiBold), Palette::textMuted(), this));
        setAccessibleName(name + QStringLiteral(": ") + time);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(0, (height() - 8) / 2.0, 8, 8));
    }

private:
    QColor m_color;
};

} // namespace

TodayStatsView::TodayStatsView(AppIconLookup iconLookup, QWidget *parent)
    : StatsTabView(QStringLiteral("todayStatsView"), std::move(iconLookup), parent)
{
    // The area is a Tab stop, the keyboard's way to scroll the figures: named after
    // its tab for a screen reader.
    AccessibleControl::setNameKey(this, VR_KEY("tab_today"));
    addCardRow(QStringLiteral("heroKPIRow"),
               {{"bolt.fill", "kpi_sessions", "kpi_completed", Palette::brand()},
                {"timer", "kpi_rarar", "kpi_total_time", Palette::accentCyan()},
                {"star.fill", "kpi_score", "kpi_average", Palette::success()},
                {"flame.fill", "kpi_streak", "kpi_consecutive", Palette::warning()},
                {"app.badge.fill", "kpi_apps", "kpi_used", Palette::indigo()}},
               24);
    m_hourly = addSection("chart.bar.fill", "hourlyRararSection");
    m_score = addSection("star.fill", "scoreEvolutionSection");
    m_usage = addSection("square.grid.2x2.fill", "appUsageSection");
    finishColumn();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TodayStatsView::retranslate);
}

TodayStatsView::~TodayStatsView()
{
    // Its figures may be the last copy of many records: freed on a worker.
    StatsBuilds::letGo(std::move(m_stats));
}

void TodayStatsView::setStats(const TodayStats &stats, bool fresh)
{
    const bool first = !m_stats.has_value();
    StatsBuilds::letGo(std::exchange(m_stats, stats));
    render(fresh, first);
}

void TodayStatsView::setLive(const LivePhase &live)
{
    m_live = live;
    if (m_stats)
        updateLiveCards();
}

void TodayStatsView::retranslate()
{
    if (!m_stats)
        return;
    forgetShown();
    render(false, true);
}

void TodayStatsView::forgetShown()
{
    m_shownHourly.reset();
    m_shownScores.reset();
    m_shownUsage.reset();
    m_shownSessions.reset();
}

void TodayStatsView::updateLiveCards()
{
    card(1)->setValue(DurationText::formatTime(m_stats->rararMinutes(m_live)));
    card(2)->setValue(ScoreBadge::textFor(m_stats->averageScore(m_live)));
}

void TodayStatsView::render(bool fresh, bool texts)
{
    const TodayStats &stats = *m_stats;
    if (texts) {
        retitleCards();
        m_hourly->label()->setTexts(localized(QStringLiteral("timeline_rarar_title")),
                                    localized(QStringLiteral("per_hour_today_subtitle")));
        m_score->label()->setTexts(localized(QStringLiteral("score_evolution_title")),
                                   localized(QStringLiteral("performance_per_session_subtitle")));
        m_usage->label()->setTexts(localized(QStringLiteral("apps_used_title")),
                                   localized(QStringLiteral("daily_distribution_subtitle")));
    }
    card(0)->setValue(QString::number(stats.sessions.size()));
    card(3)->setValue(localizedArgs(QStringLiteral("kpi_streak_unit"), stats.streak));
    card(4)->setValue(DurationText::formatTime(stats.appMinutes));
    updateLiveCards();

    // Only the sections whose figures changed are built again, one per turn.
    clearSteps();
    queueStep([this] {
        if (m_shownHourly != m_stats->hourly) {
            m_hourly->setBody(hourlyBody());
            m_shownHourly = m_stats->hourly;
        }
    });
    queueStep([this] {
        if (m_shownScores != m_stats->scoreChart) {
            m_score->setBody(scoreBody());
            m_shownScores = m_stats->scoreChart;
        }
    });
    // A renewed tab grows its application bars again.
    queueStep([this, fresh] {
        if (fresh || m_shownUsage != m_stats->usage) {
            m_usage->setBody(usageBody());
            m_shownUsage = m_stats->usage;
        }
    });
    // The day's sessions, their rows made a few per turn into a list aside: a busy
    // day's forty rows at once held the window over 30 ms. The section shows the
    // last rows until the list is whole.
    queueStep([this] {
        m_pendingSessions.reset();
        if (m_shownSessions == m_stats->sessions)
            return;
        if (m_stats->sessions.isEmpty()) {
            m_sessions = replaceSection(m_sessions, m_usage, "list.bullet.clipboard", QString(), QString(),
                                        "todaySessionsSection", nullptr);
            m_shownSessions = m_stats->sessions;
            return;
        }
        m_pendingSessions.reset(new QWidget);
        auto *rows = new QVBoxLayout(m_pendingSessions.get());
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        addSessionRows(0);
    });
    for (qsizetype from = kRowsPerTurn; from < stats.sessions.size(); from += kRowsPerTurn) {
        queueStep([this, from] {
            if (m_pendingSessions)
                addSessionRows(from);
        });
    }
    queueStep([this] {
        if (!m_pendingSessions)
            return;
        const QList<SessionRecord> &sessions = m_stats->sessions;
        m_sessions = replaceSection(
            m_sessions, m_usage, "list.bullet.clipboard", localized(QStringLiteral("today_sessions_title")),
            localizedArgs(QStringLiteral("sessions_completed_subtitle"), int(sessions.size())),
            "todaySessionsSection", StatsSection::card(m_pendingSessions.release(), 0, nullptr));
        m_shownSessions = sessions;
    });
    showContent();
    if (fresh)
        replayCards();
}

QWidget *TodayStatsView::hourlyBody() const
{
    const QList<HourlyPoint> &hours = m_stats->hourly;
    const bool any = std::any_of(hours.cbegin(), hours.cend(), [](const HourlyPoint &h) { return h.minutes > 0; });
    if (!any)
        return new EmptyStateBlock(QStringLiteral("clock.badge.xmark"), localized(QStringLiteral("no_sessions_today")));
    QWidget *chart = makeHourlyChart(hours);
    chart->setFixedHeight(180);
    return StatsSection::card(chart, 20, nullptr);
}

QWidget *TodayStatsView::scoreBody() const
{
    if (m_stats->scoreChart.isEmpty())
        return new EmptyStateBlock(QStringLiteral("star.slash"), localized(QStringLiteral("no_scores_today")));
    QWidget *chart = makeScoreLineChart(m_stats->scoreChart);
    chart->setFixedHeight(160);
    return StatsSection::card(chart, 20, nullptr);
}

QWidget *TodayStatsView::usageBody() const
{
    const UsageSummary &usage = m_stats->usage;
    if (usage.count == 0)
        return new EmptyStateBlock(QStringLiteral("app.badge.checkmark"), localized(QStringLiteral("no_app_data_today")));

    auto *row = new QWidget;
    auto *cards = new QHBoxLayout(row);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    cards->setAlignment(Qt::AlignTop);

    auto *byCategory = new QWidget;
    byCategory->setObjectName(QStringLiteral("byCategoryCard"));
    auto *column = new QVBoxLayout(byCategory);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(cardTitle(localized(QStringLiteral("by_category")), byCategory));
    QWidget *donut = makeDonutChart(usage.categories, byCategory);
    donut->setFixedHeight(200);
    column->addWidget(donut);
    auto *legend = new QVBoxLayout;
    legend->setSpacing(6);
    for (int i = 0; i < std::min<int>(kLegendRows, int(usage.categories.size())); ++i) {
        const CategoryTotal &c = usage.categories.at(i);
        legend->addWidget(new LegendRow(donutColors().at(i), localized(c.category),
                                        DurationText::formatSeconds(c.duration), byCategory));
    }
    column->addLayout(legend);
    column->addStretch(1);

    cards->addWidget(StatsSection::card(byCategory, 20, row), 1, Qt::AlignTop);
    QWidget *apps = appRowsCard(localized(QStringLiteral("top_applications")), usage, kTopApps);
    apps->setParent(row);
    cards->addWidget(apps, 1, Qt::AlignTop);
    return row;
}

void TodayStatsView::addSessionRows(qsizetype from)
{
    const QList<SessionRecord> &sessions = m_stats->sessions;
    QWidget *list = m_pendingSessions.get();
    const qsizetype to = std::min(from + kRowsPerTurn, sessions.size());
    for (qsizetype i = from; i < to; ++i)
        list->layout()->addWidget(new TimelineSessionRow(sessions.at(i), i == sessions.size() - 1, list));
}

} // namespace vr
