#include "ui/deepwork/DeepWorkView.h"

#include "core/Clock.h"
#include "core/DayList.h"
#include "core/LiveQuery.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "core/Trimming.h"
#include "services/ImmersionService.h"
#include "services/SoundService.h"
#include "ui/deepwork/ActiveTaskCard.h"
#include "ui/deepwork/DeepWorkHeader.h"
#include "ui/deepwork/DurationChoice.h"
#include "ui/deepwork/PhaseControls.h"
#include "ui/deepwork/QueueMenu.h"
#include "ui/deepwork/QuickAddRow.h"
#include "ui/deepwork/SessionStart.h"
#include "ui/deepwork/SessionSummaryCard.h"
#include "ui/deepwork/SoundBar.h"
#include "ui/deepwork/SoundSheets.h"
#include "ui/deepwork/StartRow.h"
#include "ui/deepwork/TaskPickerSheet.h"
#include "ui/deepwork/TaskSection.h"
#include "ui/deepwork/TimerRing.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CardTransition.h"
#include "ui/shell/PomodoroTimerView.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kSideMargin = 40;
// The screen's spring for its blocks' transitions, and how far a block travels on
// its way in or out, at most.
constexpr Spring kScreenSpring{0.4, 0.75};
constexpr qreal kMaxTravel = 40;
constexpr qreal kGlowRadius = 500;

// A box around a block with the given margins.
QWidget *padded(QWidget *content, int left, int top, int right, int bottom, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

} // namespace

DeepWorkView::Arrangement DeepWorkView::arrangementFor(TimerState state, PomodoroPhase phase)
{
    Arrangement a;
    if (state == TimerState::idle) {
        a.setupBlock = true;
        return a;
    }
    a.controls = true;
    if (state == TimerState::completed && phase == PomodoroPhase::work)
        a.cardSlot = CardSlot::summaryCard;
    else if (phase != PomodoroPhase::breakTime)
        a.cardSlot = CardSlot::activeTaskCard;
    a.taskSection = phase == PomodoroPhase::rearming;
    return a;
}

bool DeepWorkView::isActive(TimerState state)
{
    return state == TimerState::running || state == TimerState::paused;
}

double DeepWorkView::progress(TimerState state, int timeRemaining, int initialDuration)
{
    return PomodoroTimerView::progress(state, timeRemaining, initialDuration);
}

QColor DeepWorkView::stateColor(TimerState state, PomodoroPhase phase)
{
    switch (state) {
    case TimerState::idle:
        return Palette::brandLight();
    case TimerState::running:
        switch (phase) {
        case PomodoroPhase::work:
            return Palette::brand();
        case PomodoroPhase::breakTime:
            return Palette::accentCyan();
        case PomodoroPhase::rearming:
            return Palette::indigo();
        }
        break;
    case TimerState::paused:
        return Palette::warning();
    case TimerState::completed:
        return Palette::success();
    }
    return Palette::brandLight();
}

DeepWorkView::ImmersionChange DeepWorkView::immersionChange(TimerState oldState, PomodoroPhase oldPhase,
                                                            TimerState newState, PomodoroPhase newPhase)
{
    if (oldState == newState && oldPhase == newPhase)
        return ImmersionChange::none;
    if (newState == TimerState::running && newPhase == PomodoroPhase::work)
        return ImmersionChange::dive;
    if (!isActive(oldState))
        return ImmersionChange::none;
    if (newState == TimerState::idle || newState == TimerState::completed)
        return ImmersionChange::surface;
    if (oldPhase == PomodoroPhase::work && newPhase != PomodoroPhase::work)
        return ImmersionChange::surface;
    return ImmersionChange::none;
}

DeepWorkView::DeepWorkView(const ScreenServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_timer(*services.timer)
    , m_lastState(services.timer->state())
    , m_lastPhase(services.timer->phase())
{
    setObjectName(QStringLiteral("deepWorkScreen"));
    // The background is painted whole here; nothing beneath needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // 1. The header.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("header"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(kSideMargin, 16, kSideMargin, 0);
    m_headerRow = new DeepWorkHeader(m_timer, services.usage, services.ambientSounds, services.tickSounds,
                                     [this] { openAmbientSettings(); }, {}, m_header);
    headerRow->addWidget(m_headerRow);
    m_column->addWidget(m_header);
    m_column->addStretch(1);

    // 2. The timer ring.
    m_ring = new TimerRing(m_timer, [this] { startSession(); }, this);
    m_column->addWidget(m_ring, 0, Qt::AlignHCenter);

    // 3. The setup block, while idle.
    m_setupBlock = new QWidget(this);
    m_setupBlock->setObjectName(QStringLiteral("setupBlock"));
    auto *setup = new QVBoxLayout(m_setupBlock);
    setup->setContentsMargins(kSideMargin, 16, kSideMargin, 0);
    setup->setSpacing(24);
    m_durations = new DurationChoice(m_timer, m_setupBlock);
    setup->addWidget(m_durations, 0, Qt::AlignHCenter);
    m_startRow = new StartRow(m_timer, [this] { startSession(); }, m_setupBlock);
    setup->addWidget(m_startRow, 0, Qt::AlignHCenter);
    m_sounds = new QWidget(m_setupBlock);
    m_sounds->setObjectName(QStringLiteral("soundsPicker"));
    auto *soundsColumn = new QVBoxLayout(m_sounds);
    soundsColumn->setContentsMargins(0, 0, 0, 0);
    soundsColumn->setSpacing(14);
    if (services.ambientSounds && services.tickSounds) {
        m_soundBar = new SoundBar(*services.ambientSounds, *services.tickSounds, [this] { openAmbientSettings(); },
                                  [this] { openTickSoundSettings(); }, m_sounds);
        soundsColumn->addWidget(m_soundBar, 0, Qt::AlignHCenter);
    }
    setup->addWidget(m_sounds);
    m_quickAdd = new QuickAddRow([this] { return m_quickTaskTitle; },
                                 [this](const QString &text) { m_quickTaskTitle = text; }, [this] { quickAdd(); },
                                 m_setupBlock);
    setup->addWidget(m_quickAdd, 0, Qt::AlignHCenter);
    auto openPicker = [this] { openTaskPicker(); };
    auto openQueue = [this] { openQueueSheet(); };
    auto sync = [this] { syncQueueWithAgenda(); };
    m_taskSection = new TaskSection(m_timer, openPicker, sync);
    addQueueMenu(m_taskSection, openQueue);
    auto *sectionBox = padded(m_taskSection, 0, 8, 0, 0, m_setupBlock);
    sectionBox->layout()->setAlignment(m_taskSection, Qt::AlignHCenter);
    setup->addWidget(sectionBox);
    m_column->addWidget(m_setupBlock);

    // 4. The session block, while a phase exists: the card slot between two
    // flexible spaces, then the controls.
    m_cardSpacerAbove = new QSpacerItem(0, 2, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addSpacerItem(m_cardSpacerAbove);
    m_cardSlot = new QWidget(this);
    m_cardSlot->setObjectName(QStringLiteral("cardSlot"));
    auto *cardColumn = new QVBoxLayout(m_cardSlot);
    cardColumn->setContentsMargins(kSideMargin, 4, kSideMargin, 4);
    cardColumn->setSpacing(0);
    m_summaryCard = new SessionSummaryCard(m_timer, services.usage, m_cardSlot);
    cardColumn->addWidget(m_summaryCard, 0, Qt::AlignHCenter);
    m_activeTaskCard = new ActiveTaskCard(m_timer, services.sounds, services.context, m_cardSlot);
    // The active task card takes the room its blocks need where the window has it
    // (long titles wrap over lines, and the flexible spaces around the ring would
    // stand empty), and shows fewer rows, saying how many, where it has not.
    addQueueMenu(m_activeTaskCard, openQueue);
    cardColumn->addWidget(m_activeTaskCard);
    m_column->addWidget(m_cardSlot);
    m_cardSpacerBelow = new QSpacerItem(0, 6, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_column->addSpacerItem(m_cardSpacerBelow);
    m_rearmingSection = new TaskSection(m_timer, openPicker, sync);
    addQueueMenu(m_rearmingSection, openQueue);
    m_rearmingBox = padded(m_rearmingSection, kSideMargin, 0, kSideMargin, 16, this);
    m_rearmingBox->setObjectName(QStringLiteral("rearmingTaskSection"));
    m_rearmingBox->layout()->setAlignment(m_rearmingSection, Qt::AlignHCenter);
    m_column->addWidget(m_rearmingBox);
    m_controls = new PhaseControls(m_timer);
    m_controlsBox = padded(m_controls, kSideMargin, 0, kSideMargin, 12, this);
    m_controlsBox->setObjectName(QStringLiteral("controlsBlock"));
    m_column->addWidget(m_controlsBox);
    m_column->addStretch(1);

    // The looks are set on each arrangement, from the block's height.
    m_setupMotion = new CardTransition(m_setupBlock, kScreenSpring, {}, {});
    m_activeCardMotion = new CardTransition(m_activeTaskCard, kScreenSpring, {}, {});
    m_summaryMotion = new CardTransition(m_summaryCard, kScreenSpring, {}, {});
    m_rearmingMotion = new CardTransition(m_rearmingBox, kScreenSpring, {}, {});
    m_controlsMotion = new CardTransition(m_controlsBox, kScreenSpring, {}, {});
    connect(m_activeCardMotion, &CardTransition::left, this, &DeepWorkView::settleCardSlot);
    connect(m_summaryMotion, &CardTransition::left, this, &DeepWorkView::settleCardSlot);

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &DeepWorkView::timerChanged);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &DeepWorkView::timerChanged);
    connect(&m_timer, &PomodoroTimerService::activeTaskChanged, this, &DeepWorkView::activeTaskChanged);
    applyArrangement(false);

    if (m_services.context) {
        m_tasks = std::make_unique<LiveQuery<TaskItem>>(
            m_services.context, LiveQuery<TaskItem>::Predicate(),
            [](const TaskItem &a, const TaskItem &b) { return a.title() < b.title(); });
        for (TaskItem *t : m_tasks->results())
            m_seenTasks.append(t);
        connect(m_tasks.get(), &LiveQueryBase::resultsChanged, this, &DeepWorkView::tasksChanged);
    }
    // The queue follows today's list as soon as the screen shows.
    syncQueueWithAgenda();
}

DeepWorkView::~DeepWorkView() = default;

void DeepWorkView::startSession()
{
    if (m_timer.taskQueue().isEmpty())
        return;
    SessionStart::startWorkPhase(m_timer);
}

void DeepWorkView::openTaskPicker()
{
    Q_EMIT taskPickerRequested();
    if (m_pickerSheet) {
        m_pickerSheet->raise();
        return;
    }
    if (!m_services.context)
        return;
    // A new sheet each time: it starts on its first page.
    m_pickerSheet = new TaskPickerSheet(m_timer, *m_services.context, this);
    m_pickerSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Opened from one task section, the other may show by the time it closes (a
    // phase began or ended meanwhile): the one on screen then stands for it.
    QPointer<QWidget> setup(m_taskSection), rearming(m_rearmingSection);
    m_pickerSheet->setFocusReturn([setup, rearming]() -> QWidget * {
        return setup && setup->isVisible() ? setup.data() : rearming.data();
    });
    m_pickerSheet->open();
}

TaskPickerSheet *DeepWorkView::taskPickerSheet() const
{
    return m_pickerSheet;
}

TaskQueueSheet *DeepWorkView::queueSheet() const
{
    return m_queueSheet;
}

void DeepWorkView::openQueueSheet()
{
    if (m_queueSheet) {
        m_queueSheet->raise();
        return;
    }
    m_queueSheet = new TaskQueueSheet(m_timer, this);
    m_queueSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_queueSheet->open();
}

void DeepWorkView::openAmbientSettings()
{
    if (m_ambientSheet) {
        m_ambientSheet->raise();
        return;
    }
    if (!m_services.ambientSounds)
        return;
    m_ambientSheet = new AmbientSettingsSheet(*m_services.ambientSounds, this);
    m_ambientSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_ambientSheet->open();
}

AmbientSettingsSheet *DeepWorkView::ambientSettingsSheet() const
{
    return m_ambientSheet;
}

TickSoundSettingsSheet *DeepWorkView::tickSoundSettingsSheet() const
{
    return m_tickSheet;
}

void DeepWorkView::openTickSoundSettings()
{
    if (m_tickSheet) {
        m_tickSheet->raise();
        return;
    }
    if (!m_services.tickSounds)
        return;
    m_tickSheet = new TickSoundSettingsSheet(*m_services.tickSounds, this);
    m_tickSheet->setAttribute(Qt::WA_DeleteOnClose);
    m_tickSheet->open();
}

void DeepWorkView::syncQueueWithAgenda()
{
    if (!m_tasks)
        return;
    const QDate today = m_services.clock ? m_services.clock->now().date() : QDate::currentDate();
    const QList<TaskItem *> todays = DayList::tasksOn(m_tasks->results(), DayList::boundsOf(today));
    const DayList::QueueFollow follow = DayList::followDayList(m_timer.taskQueue(), todays, m_timer.activeTask());
    // Queueing plans the task for today (a task only due today becomes planned).
    for (TaskItem *task : follow.added)
        m_timer.addTaskToQueue(task);
    // The removal edits the queue directly: the tasks that leave keep their plans.
    // (Two empty lists are equal without comparing them: Qt 6.4 would hand memcmp
    // a null pointer, which the undefined-behaviour sanitizer rightly stops.)
    const QList<TaskItem *> &queue = m_timer.taskQueue();
    const bool same = queue.size() == follow.queue.size() && (queue.isEmpty() || queue == follow.queue);
    if (!same)
        m_timer.setTaskQueue(follow.queue);
}

void DeepWorkView::tasksChanged()
{
    // Only an insertion, a deletion or a change of the title order counts; an edit
    // of a task's fields re-runs the query without changing its list.
    const QList<TaskItem *> &now = m_tasks->results();
    bool same = now.size() == m_seenTasks.size();
    for (qsizetype i = 0; same && i < now.size(); ++i)
        same = m_seenTasks[i] == now[i];
    if (same)
        return;
    m_seenTasks.clear();
    for (TaskItem *t : now)
        m_seenTasks.append(t);
    syncQueueWithAgenda();
}

void DeepWorkView::setQuickTaskTitle(const QString &title)
{
    m_quickTaskTitle = title;
    m_quickAdd->refresh();
}

void DeepWorkView::quickAdd()
{
    if (trimmedWhitespaces(m_quickTaskTitle).isEmpty() || !m_services.context)
        return;
    const QDateTime now = m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime();
    // The title is kept exactly as typed; trimming only decides whether to add.
    auto *task = new TaskItem(QUuid::createUuid(), m_quickTaskTitle, QString(), TaskStatus::todo,
                              TaskPriority::medium, std::nullopt, now.date().startOfDay(), now);
    if (!m_services.context->insert(task)) {
        delete task;
        return;
    }
    // A failed save keeps the task in memory, pending.
    m_services.context->save();
    m_timer.addTaskToQueue(task);
    setQuickTaskTitle(QString());
    if (m_services.sounds)
        m_services.sounds->play(SoundService::Effect::pop(), 1.0);
}

void DeepWorkView::timerChanged()
{
    const TimerState state = m_timer.state();
    const PomodoroPhase phase = m_timer.phase();
    if (m_services.immersion) {
        switch (immersionChange(m_lastState, m_lastPhase, state, phase)) {
        case ImmersionChange::dive:
            m_services.immersion->enterDeepDive();
            break;
        case ImmersionChange::surface:
            m_services.immersion->surface();
            break;
        case ImmersionChange::none:
            break;
        }
    }
    m_lastState = state;
    m_lastPhase = phase;
    applyArrangement(true);
    update();
}

void DeepWorkView::activeTaskChanged()
{
    TaskItem *task = m_timer.activeTask();
    if (!task || task->status() != TaskStatus::todo)
        return;
    task->setStatus(TaskStatus::inProgress);
    // A failed save keeps the change in memory and pending.
    if (ModelContext *context = task->context())
        context->save();
}

void DeepWorkView::setSpacer(QSpacerItem *spacer, int minimum, bool shown)
{
    if (shown)
        spacer->changeSize(0, minimum, QSizePolicy::Minimum, QSizePolicy::Expanding);
    else
        spacer->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void DeepWorkView::applyArrangement(bool animated)
{
    const Arrangement next = arrangementFor(m_timer.state(), m_timer.phase());
    m_arrangement = next;
    // Each block comes and goes on its own transition: a leaving block keeps its
    // place until it has left. Arranged without animation, it is simply there or not.
    auto place = [animated](CardTransition *motion, QWidget *block, bool shown, qreal enterFrom, qreal leaveTo) {
        if (!animated) {
            block->setVisible(shown);
            return;
        }
        // The travel is the block's own height, at most kMaxTravel.
        const qreal travel = std::min<qreal>(kMaxTravel, std::max(block->height(), block->sizeHint().height()));
        CardTransition::Look insertion;
        insertion.opacity = 0;
        insertion.translation = QPointF(0, enterFrom * travel);
        CardTransition::Look removal;
        removal.opacity = 0;
        removal.translation = QPointF(0, leaveTo * travel);
        motion->setInsertion(insertion);
        motion->setRemoval(removal);
        motion->setShown(shown);
    };
    constexpr qreal top = -1;
    constexpr qreal bottom = 1;
    constexpr qreal inPlace = 0;
    place(m_setupMotion, m_setupBlock, next.setupBlock, top, top);
    const bool session = !next.setupBlock;
    setSpacer(m_cardSpacerAbove, 2, session);
    setSpacer(m_cardSpacerBelow, 6, session);
    // The slot stands while one of its cards is there or on its way out; it is shown
    // first so that an entering card can be seen moving.
    if (next.cardSlot != CardSlot::nothing)
        m_cardSlot->show();
    place(m_activeCardMotion, m_activeTaskCard, next.cardSlot == CardSlot::activeTaskCard, bottom, bottom);
    // The summary moves in from the bottom and leaves by fading only.
    place(m_summaryMotion, m_summaryCard, next.cardSlot == CardSlot::summaryCard, bottom, inPlace);
    settleCardSlot();
    place(m_rearmingMotion, m_rearmingBox, next.taskSection, bottom, bottom);
    place(m_controlsMotion, m_controlsBox, next.controls, bottom, bottom);
    m_column->invalidate();
}

void DeepWorkView::settleCardSlot()
{
    if (m_arrangement.cardSlot == CardSlot::nothing && m_activeTaskCard->isHidden() && m_summaryCard->isHidden())
        m_cardSlot->hide();
}

void DeepWorkView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_background = QPixmap();
}

void DeepWorkView::paintEvent(QPaintEvent *event)
{
    const TimerState state = m_timer.state();
    const QColor color = stateColor(state, m_timer.phase());
    const bool active = isActive(state);
    const qreal dpr = devicePixelRatioF();
    const QRectF area(rect());
    auto paintBackground = [&](QPainter &p) {
        p.fillRect(area, Palette::bgBase());
        // The glow: the state colour at the centre (12 % while a phase runs or is
        // paused, else 5 %), fading to clear over 500 px.
        QRadialGradient glow(area.center(), kGlowRadius);
        glow.setColorAt(0, withAlpha(color, active ? 0.12 : 0.05));
        glow.setColorAt(1, withAlpha(color, 0.0));
        p.fillRect(area, glow);
        // The wash from the top edge down to the middle.
        QLinearGradient wash(QPointF(0, 0), QPointF(0, area.height() / 2));
        wash.setColorAt(0, withAlpha(color, 0.04));
        wash.setColorAt(1, withAlpha(color, 0.0));
        p.fillRect(area, wash);
    };
    QPainter p(this);
    // While a phase runs or pauses, the ring, its glow and the status repaint parts of
    // the screen many times a second, and so does the play button's breath while
    // there is a task to start: the background is then kept as a picture the size of
    // the screen (a tenth of the cost of painting it again). Otherwise repaints are
    // rare and that picture would only hold memory, so the parts asked for are
    // painted directly.
    if (!active && m_timer.taskQueue().isEmpty()) {
        m_background = QPixmap();
        p.setClipRegion(event->region());
        paintBackground(p);
        return;
    }
    if (m_background.isNull() || color != m_backgroundColor || active != m_backgroundActive
        || m_background.devicePixelRatio() != dpr) {
        m_backgroundColor = color;
        m_backgroundActive = active;
        m_background = QPixmap((QSizeF(size()) * dpr).toSize());
        m_background.setDevicePixelRatio(dpr);
        QPainter cache(&m_background);
        paintBackground(cache);
    }
    for (const QRect &r : event->region())
        drawInBands(p, QPointF(0, 0), m_background, r);
}

} // namespace vr
