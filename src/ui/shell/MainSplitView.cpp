#include "ui/shell/MainSplitView.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/Session.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/shell/PomodoroTimerView.h"
#include "ui/shell/ProjectBoard.h"
#include "ui/shell/StoreNoticeBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// The detail column's background: bgBase, and a radial brand glow (8 % at its
// centre, fading out over 600 px) centred half a height above the top edge's middle.
class DetailArea final : public QWidget
{
public:
    explicit DetailArea(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("detailArea"));
        // It covers itself whole: nothing beneath it needs painting first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Kept for its size: the overlays above it repaint small parts many times a
        // second, and a gradient is costly to compute again and again.
        m_background.paint(p, QPointF(0, 0), size(), QString(), [this](QPainter &area) {
            area.fillRect(rect(), Palette::bgBase());
            const QPointF centre(width() * 0.5, height() * -0.2);
            QRadialGradient glow(centre, MainSplitView::kGlowRadius);
            QColor inner = Palette::brand();
            inner.setAlphaF(0.08);
            QColor outer = Palette::brand();
            outer.setAlphaF(0.0);
            glow.setColorAt(0.0, inner);
            glow.setColorAt(1.0, outer);
            area.fillRect(rect(), glow);
        });
    }

private:
    CachedPainting m_background{/*opaque=*/true};
};

} // namespace

bool MainSplitView::showsFloatingTimer(const NavigationSelection &selection, TimerState state, bool hasActiveTask)
{
    const bool onDeepWork = selection && selection->kind() == NavigationItem::Kind::deepWork;
    return !onDeepWork && (state != TimerState::idle || hasActiveTask);
}

MainSplitView::MainSplitView(ModelContext *context, PomodoroTimerService &timer, ScreenFactory factory,
                             QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_timer(timer)
    , m_factory(ScreenFactory::withPlaceholders(std::move(factory)))
    , m_selection(context)
{
    setObjectName(QStringLiteral("mainSplitView"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = m_factory.sidebar(m_selection, this);
    row->addWidget(m_sidebar);
    m_detail = new DetailArea(this);
    row->addWidget(m_detail, 1);
    // Above whichever screen shows: a save that fails, a store that was reset, a
    // preferences file set aside.
    if (m_context)
        m_detail->layout()->addWidget(new StoreNoticeBar(*m_context, m_detail, Localizer::instance().preferences()));
    // The screen, never laid out shorter than the design's height: in a window that
    // the screen it is on holds only smaller, the screen scrolls instead of being cut.
    m_screenScroll = new QScrollArea(m_detail);
    m_screenScroll->setObjectName(QStringLiteral("screenScroll"));
    m_screenScroll->setFrameShape(QFrame::NoFrame);
    m_screenScroll->setWidgetResizable(true);
    m_screenScroll->setFocusPolicy(Qt::NoFocus);
    m_screenScroll->setAutoFillBackground(false);
    m_screenScroll->viewport()->setAutoFillBackground(false);
    styleScrollBars(m_screenScroll);
    static_cast<QVBoxLayout *>(m_detail->layout())->addWidget(m_screenScroll, 1);
    // A control the keyboard reaches below the fold comes into view (a click lands
    // on what is already in view; a focus handed on in place, as by a card leaving
    // its column after a drop, moves nothing).
    // Cut in the destructor: closing the window there moves the focus once more,
    // after this view's own members are gone.
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        QWidget *screen = m_screenScroll->widget();
        if (now && screen && screen->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton
            && m_screenScroll->verticalScrollBar()->maximum() > 0 && !QuietScrollArea::isFocusingInPlace())
            m_screenScroll->ensureWidgetVisible(now);
    });

    if (m_factory.coachOverlay) {
        m_coach = m_factory.coachOverlay(this);
        if (m_coach) {
            m_coach->setObjectName(m_coach->objectName().isEmpty() ? QStringLiteral("coachOverlay")
                                                                   : m_coach->objectName());
            m_coach->installEventFilter(this);
        }
    }

    connect(&m_selection, &NavigationSelectionModel::selectionChanged, this, &MainSplitView::selectionChanged);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &MainSplitView::updateFloatingTimer);
    connect(&m_timer, &PomodoroTimerService::activeTaskChanged, this, &MainSplitView::updateFloatingTimer);

    showScreen();
    updateFloatingTimer();
    stackOverlays();
}

MainSplitView::~MainSplitView()
{
    disconnect(m_followFocus);
}

void MainSplitView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Q_EMIT appeared();
}

void MainSplitView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

bool MainSplitView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_coach || watched == m_floatingTimer)
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        layoutOverlays();
    }
    return QWidget::eventFilter(watched, event);
}

void MainSplitView::selectionChanged(const NavigationSelection &previous)
{
    const NavigationSelection &current = m_selection.selection();
    auto *board = qobject_cast<ProjectBoard *>(m_screen.data());
    if (board && previous && previous->isProject() && current && current->isProject()) {
        board->setProject(current->projectRecord());
    } else {
        showScreen();
    }
    updateFloatingTimer();
}

namespace {

// Where the keyboard goes into a screen that replaced the one it was on: the
// board's own choice, else the screen's first control reached by Tab.
QWidget *keyboardEntry(QWidget *screen)
{
    if (auto *board = qobject_cast<ProjectBoard *>(screen))
        if (QWidget *entry = board->keyboardEntry())
            return entry;
    int steps = 0;
    for (QWidget *w = screen->nextInFocusChain(); w && w != screen && steps < 10000; w = w->nextInFocusChain(), ++steps) {
        if (screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible()
            && w->isEnabled() && !w->focusProxy())
            return w;
    }
    return nullptr;
}

} // namespace

void MainSplitView::showScreen()
{
    // A control of the screen going away had the keyboard (it opened the next one,
    // as a project's card opens its board): the new screen takes it, rather than the
    // window's first control, the sidebar's top row.
    const QWidget *focus = window()->focusWidget();
    const bool keyboardOnScreen = m_screen && focus && m_screen->isAncestorOf(focus);
    if (m_screen) {
        m_screenScroll->takeWidget();
        m_screen->hide();
        // Still owned by the view until it goes, with the view at the latest.
        m_screen->setParent(m_detail);
        m_screen->deleteLater();
    }
    m_screen = buildScreen(m_selection.selection());
    if (m_screen) {
        // The screen takes all the height the store's notices leave, and at least
        // the design's.
        m_screen->setMinimumHeight(std::max(m_screen->minimumHeight(), kScreenMinimumHeight));
        m_screenScroll->setWidget(m_screen);
        m_screen->show();
        if (keyboardOnScreen) {
            // Once laid out, its first cards built; unless a control of its own took
            // the keyboard meanwhile.
            QPointer<QWidget> screen(m_screen);
            QTimer::singleShot(0, screen, [screen] {
                const QWidget *now = screen->window()->focusWidget();
                if (now && screen->isAncestorOf(now))
                    return;
                if (QWidget *entry = keyboardEntry(screen))
                    entry->setFocus(Qt::OtherFocusReason);
            });
        }
    }
}

QWidget *MainSplitView::buildScreen(const NavigationSelection &selection)
{
    if (!selection)
        return m_factory.welcome(m_detail);
    switch (selection->kind()) {
    case NavigationItem::Kind::deepWork:
        return m_factory.deepWork(m_detail);
    case NavigationItem::Kind::agenda:
        return m_factory.agenda(m_detail);
    case NavigationItem::Kind::allProjects: {
        auto *projects = new LiveQuery<Project>(
            m_context, {}, [](const Project &a, const Project &b) { return a.createdAt() > b.createdAt(); });
        return m_factory.allProjects(m_selection, projects, m_detail);
    }
    case NavigationItem::Kind::project:
        return m_factory.projectBoard(selection->projectRecord(), m_detail);
    case NavigationItem::Kind::statistics: {
        StatisticsScreenInputs inputs;
        // Unsorted: the figures order what they keep themselves, and sorting every
        // record again at each change of one would hold the window. None while the
        // store still reads them: asking now would hold the window until it is done.
        if (m_context && m_context->sessionsLoaded())
            inputs.sessions = new LiveQuery<Session>(m_context);
        inputs.context = m_context;
        inputs.selectedTab = StatsTab::today;
        inputs.refreshID = QUuid::createUuid();
        return m_factory.statistics(inputs, m_detail);
    }
    case NavigationItem::Kind::settings:
        return m_factory.settings(m_detail);
    case NavigationItem::Kind::profile:
        return m_factory.profile(m_detail);
    case NavigationItem::Kind::feedback:
        return m_factory.feedback(m_detail);
    }
    return m_factory.welcome(m_detail);
}

void MainSplitView::updateFloatingTimer()
{
    const bool show = showsFloatingTimer(m_selection.selection(), m_timer.state(), m_timer.activeTask() != nullptr);
    if (!show) {
        if (QWidget *card = m_floatingTimer) {
            m_floatingTimer = nullptr;
            m_leavingTimer = card;
            card->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly)->leave();
        }
        return;
    }
    if (m_floatingTimer || !m_factory.miniTimer)
        return;
    // Still on its way out: it turns round.
    if (QWidget *card = m_leavingTimer) {
        m_leavingTimer = nullptr;
        m_floatingTimer = card;
        card->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly)->enter();
        return;
    }
    QWidget *card = m_factory.miniTimer(size(), this);
    if (!card)
        return;
    m_floatingTimer = card;
    if (card->objectName().isEmpty())
        card->setObjectName(QStringLiteral("floatingTimer"));
    card->installEventFilter(this);
    // It comes and goes grown from and shrunk to 0.85 about its centre, faded.
    CardTransition::Look away;
    away.opacity = 0.0;
    away.scale = 0.85;
    auto *transition = new CardTransition(card, Spring{}, away, away);
    connect(transition, &CardTransition::left, this, [this, card] {
        if (m_leavingTimer != card)
            return;
        m_leavingTimer = nullptr;
        card->deleteLater();
    });
    stackOverlays();
    layoutOverlays();
    transition->enter();
}

void MainSplitView::layoutOverlays()
{
    const QRect area = rect();
    auto place = [&area](QWidget *card, int inset) {
        // A hidden card (the coach's, until it has something to say) is placed when it
        // shows: measuring it would lay out and load the fonts of texts nobody sees.
        if (!card || card->isHidden())
            return;
        // A card whose text just changed has its layout's request still queued:
        // settle it first so the sizes below are the new ones.
        if (QLayout *layout = card->layout())
            layout->activate();
        // The card's own size: its hint within its minimum and maximum sizes.
        QSize size = card->sizeHint().expandedTo(card->minimumSize()).boundedTo(card->maximumSize());
        if (card->hasHeightForWidth())
            size.setHeight(qMax(size.height(), card->heightForWidth(size.width())));
        size = size.boundedTo(area.size() - QSize(2 * inset, 2 * inset)).expandedTo(QSize(0, 0));
        card->setGeometry(QRect(QPoint(area.right() - inset - size.width() + 1, area.bottom() - inset - size.height() + 1),
                                size));
    };
    // The mini timer keeps itself inside this area, where it was dragged to.
    if (!qobject_cast<PomodoroTimerView *>(m_floatingTimer.data()))
        place(m_floatingTimer, kFloatingTimerInset);
    place(m_coach, kCoachInset);
}

void MainSplitView::stackOverlays()
{
    // Back to front: the split view, the mini timer, the coach card.
    if (m_leavingTimer)
        m_leavingTimer->raise();
    if (m_floatingTimer)
        m_floatingTimer->raise();
    if (m_coach)
        m_coach->raise();
}

} // namespace vr
