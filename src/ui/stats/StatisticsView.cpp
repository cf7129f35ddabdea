#include "ui/stats/StatisticsView.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SymbolButton.h"
#include "ui/stats/ChoiceCapsule.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/SessionRowParts.h"
#include "ui/stats/SessionSnapshot.h"
#include "ui/stats/StatsBuilds.h"
#include "ui/stats/TodayStatsView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

QLabel *textLabel(const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

ChoiceCapsule::Style tabStyle(StatsTab tab)
{
    ChoiceCapsule::Style style;
    style.font = appFont(13, QFont::DemiBold);
    style.padding = QMargins(18, 9, 18, 9);
    style.symbol = symbolName(tab);
    style.symbolSize = 11;
    style.spacing = 6;
    style.chosenShadow = withAlpha(Palette::brand(), 0.4);
    return style;
}

// The strip of the tab buttons, on the base colour at 40 %.
class TabStrip final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), withAlpha(Palette::bgBase(), 0.4));
    }
};

// Where the tab shows; the tab fills it, and slides in from a side when it changes.
class TabArea final : public QWidget
{
public:
    explicit TabArea(QWidget *parent)
        : QWidget(parent)
        , m_slide({0.3, 0.75}, this)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        QObject::connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_progress = v.toReal();
            place();
        });
        QObject::connect(&m_slide, &QAbstractAnimation::finished, this, [this] { dropLeaving(); });
    }

    // Shows tab in place of the current one; from the leading or the trailing side.
    void showTab(StatsTabView *tab, bool fromLeading, bool animate)
    {
        dropLeaving();
        m_leaving = m_current;
        m_current = tab;
        tab->setParent(this);
        m_fromLeading = fromLeading;
        tab->show();
        if (!animate || !m_leaving || Motion::instant()) {
            m_progress = 1;
            dropLeaving();
            place();
            return;
        }
        m_progress = 0;
        place();
        m_slide.springTo(0.0, 1.0);
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        const int w = width();
        const qreal sign = m_fromLeading ? -1 : 1;
        if (m_current)
            m_current->setGeometry(QRect(int(sign * w * (1 - m_progress)), 0, w, height()));
        if (m_leaving)
            m_leaving->setGeometry(QRect(int(-sign * w * m_progress), 0, w, height()));
    }
    void dropLeaving()
    {
        if (m_leaving)
            StatsTabView::dismantle(std::exchange(m_leaving, nullptr), this);
    }

public:
    // Hands the tabs to keeper, which holds them while they are dismantled.
    void letGoOfTabs(QWidget *keeper)
    {
        m_slide.stop();
        for (QPointer<StatsTabView> *tab : {&m_leaving, &m_current}) {
            if (*tab)
                StatsTabView::dismantle(std::exchange(*tab, nullptr), keeper);
        }
    }

private:
    SpringAnimation m_slide;
    QPointer<StatsTabView> m_current;
    QPointer<StatsTabView> m_leaving;
    qreal m_progress = 1;
    bool m_fromLeading = true;
};

} // namespace

LivePhase StatisticsView::livePhaseOf(const PomodoroTimerService &timer)
{
    if (timer.state() != PomodoroTimerService::TimerState::running
        || timer.phase() != PomodoroTimerService::PomodoroPhase::work)
        return {};
    return {true, qint64(timer.initialDuration()) - qint64(timer.timeRemaining()), timer.calculateCurrentScore()};
}

StatisticsView::StatisticsView(LiveQuery<Session> *sessions, ModelContext *context, PomodoroTimerService &timer,
                               Clock &clock, AppIconLookup iconLookup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_timer(timer)
    , m_clock(clock)
    , m_iconLookup(std::move(iconLookup))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("statisticsScreen"));
    if (sessions)
        sessions->setParent(this);
    auto *snapshot = new SessionSnapshot(sessions, context, this);
    m_builds = new StatsBuilds(context, snapshot, clock, this);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("statsHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(28, 28, 28, 16);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = textLabel(appFont(26, QFont::Bold), Palette::textPrimary(), header);
    m_title->setObjectName(QStringLiteral("statsTitle"));
    m_subtitle = textLabel(appFont(13, QFont::Medium), Palette::textMuted(), header);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);
    auto *trailing = new QHBoxLayout;
    trailing->setSpacing(8);
    m_updated = textLabel(appFont(10), withAlpha(Palette::textMuted(), 0.6), header);
    m_updated->setObjectName(QStringLiteral("lastUpdated"));
    m_refresh = new SymbolButton(QStringLiteral("arrow.clockwise"), 11, Palette::brand(), QSize(23, 23), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setCircleFill(withAlpha(Palette::brand(), 0.1));
    m_refresh->setCircularHitArea(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    m_refresh->setFocusPolicy(Qt::StrongFocus);
    connect(m_refresh, &QAbstractButton::clicked, this, &StatisticsView::refresh);
    trailing->addWidget(m_updated, 0, Qt::AlignVCenter);
    trailing->addWidget(m_refresh, 0, Qt::AlignVCenter);
    headerRow->addLayout(trailing);
    headerRow->setAlignment(trailing, Qt::AlignTop);
    m_column->addWidget(header);

    auto *strip = new TabStrip(this);
    strip->setObjectName(QStringLiteral("tabSwitcher"));
    auto *tabRow = new QHBoxLayout(strip);
    tabRow->setContentsMargins(22, 10, 22, 10);
    tabRow->setSpacing(4);
    for (StatsTab tab : allStatsTabs()) {
        auto *button = new ChoiceCapsule(QString(), tabStyle(tab), strip);
        button->setObjectName(rawValue(tab));
        button->setChecked(tab == m_tab);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        tabRow->addWidget(button);
        m_tabButtons.append(button);
    }
    tabRow->addStretch(1);
    m_column->addWidget(strip);
    m_column->addWidget(new HorizontalRule(QColor(255, 255, 255, 15), this));
    m_tabArea = new TabArea(this);
    m_tabArea->setObjectName(QStringLiteral("tabContent"));
    m_column->addWidget(m_tabArea, 1);

    connect(m_builds, &StatsBuilds::todayReady, this, [this](const TodayStats &stats) {
        StatsBuilds::letGo(std::exchange(m_lastToday, stats));
        if (m_today)
            m_today->setStats(stats, std::exchange(m_freshPending, false));
    });
    connect(m_builds, &StatsBuilds::historyReady, this, [this](const HistoryStats &stats) {
        StatsBuilds::letGo(std::exchange(m_lastHistory, stats));
        if (m_history && stats.period == m_history->selectedPeriod())
            m_history->setStats(stats, std::exchange(m_freshPending, false));
    });
    if (m_context) {
        connect(m_context, &ModelContext::didSave, this, &StatisticsView::renew);
        connect(m_context, &ModelContext::objectsChanged, this, [this](ModelKinds kinds) {
            if (kinds.testFlag(ModelKind::appUsageSession))
                recordsChanged();
        });
    }
    connect(snapshot, &SessionSnapshot::outdated, this, &StatisticsView::recordsChanged);
    for (auto signal : {&PomodoroTimerService::phaseChanged, &PomodoroTimerService::timeRemainingChanged,
                        &PomodoroTimerService::initialDurationChanged, &PomodoroTimerService::interruptionCountChanged,
                        &PomodoroTimerService::blockedAttemptsCountChanged,
                        &PomodoroTimerService::blockedSiteAttemptsCountChanged,
                        &PomodoroTimerService::completedTasksCountChanged,
                        &PomodoroTimerService::completedSubtasksCountChanged})
        connect(&m_timer, signal, this, &StatisticsView::updateLive);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &StatisticsView::updateLive);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &StatisticsView::retranslate);

    retranslate();
    buildTab(false);
}

StatisticsView::~StatisticsView()
{
    // The tabs drop their copies first, so the last figures are freed on a worker.
    // A screen put away (hidden, then deleted later, as the window leaves it) has
    // its tabs dismantled a part per turn, held meanwhile by the widget it was in;
    // one deleted with its window goes at once.
    QWidget *keeper = parentWidget();
    if (keeper && (isVisible() || !keeper->isVisible()))
        keeper = nullptr;
    static_cast<TabArea *>(m_tabArea)->letGoOfTabs(keeper);
    delete m_tabArea;
    StatsBuilds::letGo(std::move(m_lastToday));
    StatsBuilds::letGo(std::move(m_lastHistory));
}

TodayStatsView *StatisticsView::todayView() const
{
    return m_today;
}

HistoryStatsView *StatisticsView::historyView() const
{
    return m_history;
}

void StatisticsView::retranslate()
{
    m_title->setText(localized(QStringLiteral("stats_title")));
    m_subtitle->setText(localized(QStringLiteral("stats_subtitle")));
    const QString help = localized(QStringLiteral("refresh_data_help"));
    m_refresh->setToolTip(help);
    m_refresh->setAccessibleName(help);
    for (int i = 0; i < m_tabButtons.size(); ++i) {
        ChoiceCapsule *button = m_tabButtons.at(i);
        button->setText(localized(rawValue(allStatsTabs().at(i))));
        button->setAccessibleName(button->text());
        button->updateGeometry();
    }
    if (m_updatedAt.isValid())
        m_updated->setText(lastUpdatedText());
}

QString StatisticsView::lastUpdatedText() const
{
    const QString time = SessionRowParts::hourMinuteText(m_updatedAt.toLocalTime().time());
    return localizedArgs(QStringLiteral("last_updated_format"), time);
}

void StatisticsView::updateHeaderTime()
{
    m_updatedAt = m_clock.now();
    m_updated->setText(lastUpdatedText());
}

void StatisticsView::selectTab(StatsTab tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons.at(i)->setChecked(allStatsTabs().at(i) == tab);
    buildTab(true);
}

void StatisticsView::buildTab(bool animate)
{
    m_freshPending = true;
    auto *area = static_cast<TabArea *>(m_tabArea);
    if (m_tab == StatsTab::today) {
        auto *view = new TodayStatsView(m_iconLookup);
        view->setLive(livePhaseOf(m_timer));
        if (m_lastToday)
            view->setStats(*m_lastToday, true);
        m_today = view;
        m_history = nullptr;
        area->showTab(view, true, animate);
    } else {
        auto *view = new HistoryStatsView(m_iconLookup);
        view->setLive(livePhaseOf(m_timer));
        if (m_lastHistory && m_lastHistory->period == view->selectedPeriod())
            view->setStats(*m_lastHistory, true);
        connect(view, &HistoryStatsView::periodChosen, m_builds, &StatsBuilds::requestHistory);
        m_history = view;
        m_today = nullptr;
        area->showTab(view, false, animate);
    }
    updateHeaderTime();
    requestShownTab();
}

void StatisticsView::refresh()
{
    renew();
}

void StatisticsView::renew()
{
    m_refreshID = QUuid::createUuid();
    m_freshPending = true;
    if (m_history)
        m_history->resetState();
    updateHeaderTime();
    requestShownTab();
}

void StatisticsView::recordsChanged()
{
    updateHeaderTime();
    requestShownTab();
}

void StatisticsView::requestShownTab()
{
    if (m_tab == StatsTab::today)
        m_builds->requestToday();
    else if (m_history)
        m_builds->requestHistory(m_history->selectedPeriod());
}

void StatisticsView::updateLive()
{
    const LivePhase live = livePhaseOf(m_timer);
    if (m_today)
        m_today->setLive(live);
    if (m_history)
        m_history->setLive(live);
}

} // namespace vr
