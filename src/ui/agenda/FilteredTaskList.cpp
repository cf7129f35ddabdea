#include "ui/agenda/FilteredTaskList.h"

#include "core/Clock.h"
#include "core/DayList.h"
#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "core/Trimming.h"
#include "services/PomodoroTimerService.h"
#include "services/SoundService.h"
#include "ui/agenda/AgendaActionButton.h"
#include "ui/agenda/AgendaTaskCard.h"
#include "ui/agenda/EmptyAgendaView.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// The rounded box of the quick-add field, its plus muted while the field is empty.
class QuickAddBox final : public QWidget
{
public:
    QuickAddBox(std::function<bool()> empty, QWidget *parent)
        : QWidget(parent)
        , m_empty(std::move(empty))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
        p.fillPath(shape, withAlpha(Qt::white, 0.04));
        p.setPen(QPen(Palette::borderSubtle(), 1));
        p.drawPath(shape);
        IconMap::paint(p, QRectF(12, height() / 2.0 - 7, 14, 14), QStringLiteral("plus.circle"),
                       m_empty() ? Palette::textMuted() : Palette::brandLight());
    }

private:
    std::function<bool()> m_empty;
};

// The progress track: a capsule of white at 6 %, its fill of the brand gradient
// as long as the share done (nothing, for a list of open tasks).
class ProgressTrack final : public QWidget
{
public:
    explicit ProgressTrack(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(4);
    }
    qreal share = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Qt::white, 0.06));
        p.drawPath(Shapes::capsule(QRectF(rect())));
        if (share > 0) {
            const QRectF fill(0, 0, width() * std::min<qreal>(1, share), height());
            p.setBrush(Palette::brandGradient(fill));
            p.drawPath(Shapes::capsule(fill));
        }
    }
};

} // namespace

FilteredTaskList::FilteredTaskList(const ScreenServices &services, const QDate &selectedDate, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_selectedDate(selectedDate)
{
    setObjectName(QStringLiteral("filteredTaskList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. The action bar.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("agendaActionBar"));
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, withAlpha(Palette::bgSurface(), 0.3));
    bar->setPalette(barPalette);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(28, 16, 28, 16);
    barRow->setSpacing(12);
    m_addTask = new AgendaActionButton(VR_KEY("add_task"), QStringLiteral("plus.circle.fill"),
                                       AgendaActionButton::Look::filled, bar);
    m_addTask->setObjectName(QStringLiteral("addTaskButton"));
    m_addTask->setExpanding(true);
    m_planTask = new AgendaActionButton(VR_KEY("plan_task"), QStringLiteral("folder.fill"),
                                        AgendaActionButton::Look::tinted, bar);
    m_planTask->setObjectName(QStringLiteral("planTaskButton"));
    m_planTask->setExpanding(true);
    barRow->addWidget(m_addTask, 1);
    barRow->addWidget(m_planTask, 1);
    column->addWidget(bar);
    connect(m_addTask, &QAbstractButton::clicked, this, [this] { Q_EMIT planningSheetRequested(PlanningTab::quickAdd); });
    connect(m_planTask, &QAbstractButton::clicked, this,
            [this] { Q_EMIT planningSheetRequested(PlanningTab::pickExisting); });

    // 2. The quick-add field.
    auto *fieldRow = new QVBoxLayout;
    fieldRow->setContentsMargins(28, 12, 28, 12);
    m_fieldBox = new QuickAddBox([this] { return m_quickTaskTitle.isEmpty(); }, this);
    m_fieldBox->setObjectName(QStringLiteral("agendaQuickAdd"));
    auto *fieldLayout = new QHBoxLayout(m_fieldBox);
    fieldLayout->setContentsMargins(12 + 14 + 10, 8, 12, 8);
    fieldLayout->setSpacing(8);
    m_field = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard), m_fieldBox);
    m_field->setObjectName(QStringLiteral("agendaQuickAddField"));
    m_field->setBinding(TextBinding{[this] { return m_quickTaskTitle; },
                                    [this](const QString &text) {
                                        m_quickTaskTitle = text;
                                        refreshField();
                                    }});
    m_field->setOnSubmit([this] { createQuickTaskWithoutProject(); });
    fieldLayout->addWidget(m_field, 1);
    m_return = new SymbolButton(QStringLiteral("return"), 11, Palette::brand(), QSize(20, 20), m_fieldBox);
    m_return->setObjectName(QStringLiteral("agendaQuickAddReturn"));
    m_return->setFocusPolicy(Qt::StrongFocus);
    m_return->setCursor(Qt::PointingHandCursor);
    connect(m_return, &QAbstractButton::clicked, this, [this] { createQuickTaskWithoutProject(); });
    fieldLayout->addWidget(m_return);
    fieldRow->addWidget(m_fieldBox);
    column->addLayout(fieldRow);

    // 3. The empty day, or the list.
    m_stack = new QStackedLayout;
    m_empty = new EmptyAgendaView(this);
    connect(m_empty, &EmptyAgendaView::planningSheetRequested, this, &FilteredTaskList::planningSheetRequested);
    m_stack->addWidget(m_empty);
    auto *scroll = new QuietScrollArea(Qt::Vertical, this);
    scroll->setObjectName(QStringLiteral("agendaTaskScroll"));
    // Cards only for what can be seen and a screenful on either side: the others are
    // laid out from their heights alone, which need no card.
    LazyList::Source source;
    // Lateness is read against the start of today taken once per list shown: the
    // time zone's rules are not read again for each of thousands of tasks.
    const auto shapeOf = [this](const TaskItem &task) -> size_t {
        return (task.project() ? 1 : 0)
               | (task.isOverdue(m_startOfToday) || task.isPlannedLate(m_startOfToday) ? 2 : 0);
    };
    source.height = [this, shapeOf](qsizetype index, int) {
        const TaskItem *task = m_shown.value(index);
        if (!task || task->isDeleted())
            return 0;
        const size_t shape = shapeOf(*task);
        return AgendaTaskCard::heightFor(shape & 1, shape & 2);
    };
    source.shape = [this, shapeOf](qsizetype index) -> size_t {
        const TaskItem *task = m_shown.value(index);
        return task && !task->isDeleted() ? shapeOf(*task) : 0;
    };
    source.make = [this](qsizetype index) -> QWidget * {
        TaskItem *task = m_shown.value(index);
        if (!task || task->isDeleted())
            return nullptr;
        const Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
        QPointer<TaskItem> guard(task);
        auto *card = new AgendaTaskCard(task, int(index), clock, [this, guard] { requestUnschedule(guard.data()); });
        connect(card, &QAbstractButton::clicked, this, [this, guard] {
            if (guard)
                Q_EMIT taskDetailRequested(guard.data());
        });
        return card;
    };
    source.refresh = [this](QWidget *widget) {
        auto *card = static_cast<AgendaTaskCard *>(widget);
        card->setIndex(int(m_shown.indexOf(card->task())));
        card->refresh();
    };
    m_listPage = new LazyList(scroll, std::move(source));
    m_listPage->setObjectName(QStringLiteral("agendaTaskListPage"));
    m_listPage->setMargins(QMargins(20, 8, 20, 8));
    m_listPage->setSpacing(10);
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("dayProgress"));
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(6);
    auto *headerRow = new QHBoxLayout;
    m_progressTitle = new QLabel(header);
    m_progressCount = new QLabel(header);
    m_progressCount->setObjectName(QStringLiteral("dayProgressCount"));
    for (QLabel *label : {m_progressTitle, m_progressCount}) {
        label->setFont(appFont(12, QFont::Medium));
        setTextColor(label, Palette::textMuted());
        label->setTextFormat(Qt::PlainText);
    }
    headerRow->addWidget(m_progressTitle);
    headerRow->addStretch(1);
    headerRow->addWidget(m_progressCount);
    headerColumn->addLayout(headerRow);
    headerColumn->addWidget(new ProgressTrack(header));
    m_listPage->setLeadingWidget(header);
    m_stack->addWidget(scroll);
    column->addLayout(m_stack, 1);

    if (m_services.context) {
        m_tasks = std::make_unique<LiveQuery<TaskItem>>(
            m_services.context,
            // Unsorted: the day's rule sorts the day's tasks alone, in the same order
            // (a stable sort of a part keeps the order the whole would have).
            [](const TaskItem &t) { return t.statusValue() != rawValue(TaskStatus::done) && !t.parentTask(); });
        connect(m_tasks.get(), &LiveQueryBase::resultsChanged, this, &FilteredTaskList::tasksChanged);
    }
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &FilteredTaskList::retranslate);
    retranslate();
    refreshField();
    tasksChanged();
}

FilteredTaskList::~FilteredTaskList() = default;

QDate FilteredTaskList::today() const
{
    return (m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime()).date();
}

bool FilteredTaskList::showsToday() const
{
    return m_selectedDate == today();
}

void FilteredTaskList::setSelectedDate(const QDate &date)
{
    if (date == m_selectedDate)
        return;
    m_selectedDate = date;
    tasksChanged();
}

void FilteredTaskList::turnToDay(const QDate &date)
{
    if (date == m_selectedDate) {
        tasksChanged();
        return;
    }
    m_selectedDate = date;
    // Not a move of the user's: the list before does not count as shown.
    showTasks(false);
}

void FilteredTaskList::tasksChanged()
{
    showTasks(true);
}

void FilteredTaskList::showTasks(bool followsShown)
{
    m_startOfToday = (m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime()).date().startOfDay();
    const QList<TaskItem *> all = m_tasks ? m_tasks->results() : QList<TaskItem *>();
    const QList<TaskItem *> next = DayList::tasksOn(all, DayList::boundsOf(m_selectedDate));
    QList<QUuid> ids;
    for (const TaskItem *task : next)
        ids.append(task->id());
    const bool changed = ids != m_shownIds || !followsShown;
    const bool wasShowingList = followsShown && !m_shownIds.isEmpty();
    m_shown = next;
    m_shownIds = ids;
    // The same tasks or not, each built card reads its task again (its lateness may
    // have changed the height of any).
    rebuildCards();
    if (!changed)
        return;
    // The list's observer exists only while the list shows, and never sees its first
    // content: a list that was empty, or becomes empty, does not move the queue.
    if (wasShowingList && !next.isEmpty())
        syncWithDeepWorkQueue(next);
}

void FilteredTaskList::rebuildCards()
{
    // A task still listed keeps its card (and with it the keyboard focus, if the card
    // has it); the cards of tasks that left go.
    QList<LazyList::Key> keys;
    keys.reserve(m_shown.size());
    for (TaskItem *task : std::as_const(m_shown))
        keys.append(task);
    m_listPage->setItems(keys);
    m_stack->setCurrentIndex(m_shown.isEmpty() ? 0 : 1);
    retranslate();
}

QList<AgendaTaskCard *> FilteredTaskList::cards() const
{
    QList<AgendaTaskCard *> out;
    for (QWidget *widget : m_listPage->widgets())
        out.append(static_cast<AgendaTaskCard *>(widget));
    return out;
}

AgendaTaskCard *FilteredTaskList::showCard(qsizetype index)
{
    return static_cast<AgendaTaskCard *>(m_listPage->showItem(index, QuietScrollArea::kFocusMargin));
}

QWidget *FilteredTaskList::focusStandIn(int row) const
{
    if (!m_shown.isEmpty())
        return const_cast<FilteredTaskList *>(this)->showCard(std::clamp<qsizetype>(row, 0, m_shown.size() - 1));
    return m_field;
}

QString FilteredTaskList::progressText() const
{
    // Every listed task is open: nothing of the listed count is done yet.
    return localizedArgs(QStringLiteral("tasks_completed_format"), 0, qlonglong(m_shown.size()));
}

void FilteredTaskList::retranslate()
{
    m_progressTitle->setText(localized(QStringLiteral("daily_objectives")));
    m_progressCount->setText(progressText());
    const QString placeholder = localized(QStringLiteral("quick_add_placeholder"));
    m_field->setPlaceholderText(placeholder);
    AccessibleControl::setName(m_field, localized(QStringLiteral("a11y_new_task_title")));
    AccessibleControl::setName(m_return, localized(QStringLiteral("quick_add_action")));
}

void FilteredTaskList::setQuickTaskTitle(const QString &title)
{
    m_quickTaskTitle = title;
    m_field->refresh();
    refreshField();
}

void FilteredTaskList::refreshField()
{
    m_return->setVisible(!m_quickTaskTitle.isEmpty());
    m_fieldBox->update();
}

void FilteredTaskList::createQuickTaskWithoutProject()
{
    if (trimmedWhitespaces(m_quickTaskTitle).isEmpty() || !m_services.context)
        return;
    ModelContext &context = *m_services.context;
    const QDateTime now = m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime();
    // The title is stored as typed; the trim only decides whether there is one.
    auto *task = new TaskItem(QUuid::createUuid(), m_quickTaskTitle, QString(), TaskStatus::todo,
                              TaskPriority::medium, std::nullopt, m_selectedDate.startOfDay(), now);
    if (!context.insert(task)) {
        delete task;
        return;
    }
    if (!context.save()) {
        // Not added: the task goes again, the text stays for another try.
        context.deleteRecord(task);
        return;
    }
    if (showsToday() && m_services.timer)
        m_services.timer->addTaskToQueue(task);
    setQuickTaskTitle(QString());
    if (m_services.sounds)
        m_services.sounds->play(SoundService::Effect::pop(), 1.0);
}

void FilteredTaskList::syncWithDeepWorkQueue(const QList<TaskItem *> &newTasks)
{
    if (!showsToday() || !m_services.timer)
        return;
    PomodoroTimerService &timer = *m_services.timer;
    // Queueing plans a task for today, so one only due today becomes planned.
    for (TaskItem *task : DayList::followDayList(timer.taskQueue(), newTasks, nullptr).added)
        timer.addTaskToQueue(task);
    // Taken from a copy of the queue: removing does not disturb the walk. The plan of
    // today goes with the task.
    for (TaskItem *task : DayList::plannedOffList(timer.taskQueue(), newTasks, DayList::boundsOf(m_selectedDate)))
        timer.removeTaskFromQueue(task);
}

void FilteredTaskList::requestUnschedule(TaskItem *task)
{
    if (!task || task->isDeleted())
        return;
    if (task->project()) {
        unschedule(task);
        return;
    }
    m_taskToUnschedule = task;
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = new ConfirmationDialog({VR_KEY("confirm_unschedule_task_title"),
                                       VR_KEY("confirm_unschedule_task_message"), VR_KEY("unschedule_button"),
                                       VR_KEY("cancel_button")},
                                      this);
    m_dialog->setObjectName(QStringLiteral("unscheduleConfirmation"));
    ConfirmationDialog *dialog = m_dialog;
    connect(dialog, &ConfirmationDialog::confirmed, this, [this] {
        if (TaskItem *doomed = m_taskToUnschedule.data())
            unschedule(doomed);
    });
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        m_taskToUnschedule = nullptr;
        dialog->deleteLater();
    });
    dialog->open();
}

void FilteredTaskList::unschedule(TaskItem *task)
{
    if (!task || task->isDeleted() || !m_services.context)
        return;
    ModelContext &context = *m_services.context;
    if (!task->project()) {
        // Without a project the task exists only on its day: it goes, with its
        // subtasks, records and files. A failed save keeps the deletion pending; the
        // window says the store could not be written.
        if (m_services.timer)
            m_services.timer->removeTaskFromQueue(task);
        context.deleteRecord(task);
        context.save();
        return;
    }
    const std::optional<QDateTime> planned = task->plannedDate();
    const std::optional<QDateTime> due = task->dueDate();
    const QList<TaskItem *> queue = m_services.timer ? m_services.timer->taskQueue() : QList<TaskItem *>();
    if (m_services.timer)
        m_services.timer->removeTaskFromQueue(task);
    task->setPlannedDate(std::nullopt);
    task->setDueDate(std::nullopt);
    if (!context.save()) {
        // Not taken off: the task keeps its day, its deadline and its place in the queue.
        task->setPlannedDate(planned);
        task->setDueDate(due);
        if (m_services.timer)
            m_services.timer->setTaskQueue(queue);
    }
}

} // namespace vr
