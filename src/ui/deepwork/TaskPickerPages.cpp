#include "ui/deepwork/TaskPickerPages.h"

#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/DeepWorkButton.h"
#include "ui/deepwork/PickerRows.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/VoskenSectionHeader.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <functional>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

// The phase bar's padding at its ends.
constexpr int kPhaseBarPadding = 16;

// Many changes in one pass of the event loop (typing, a store change touching many
// tasks) rebuild a page once; a rebuild done meanwhile makes the queued one moot.
void rebuildOnce(QObject *page, bool &queued, const std::function<void()> &rebuild)
{
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, page, [&queued, rebuild] {
        if (queued)
            rebuild();
    });
}

bool byTitle(const TaskItem &a, const TaskItem &b)
{
    return a.title() < b.title();
}

QLabel *textLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1").arg(color.name(QColor::HexArgb)));
    return label;
}

// The tray and a text, in muted colour, centred 40 px below the top.
QWidget *trayPlaceholder(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 40, 0, 0);
    column->setSpacing(8);
    auto *tray = new QLabel(box);
    tray->setPixmap(IconMap::pixmap(QStringLiteral("tray"), QSize(28, 28), Palette::textMuted(),
                                    box->devicePixelRatioF()));
    column->addWidget(tray, 0, Qt::AlignHCenter);
    auto *label = textLabel(text, appFont(13, QFont::Normal, FontDesign::rounded), Palette::textMuted(), box);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

void clearLayout(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            delete w;
        delete item;
    }
}

PickerTaskRow::Style browserRowStyle()
{
    return {appFont(13, QFont::Medium, FontDesign::standard), 14, 10, 10};
}

PickerTaskRow::Style projectRowStyle()
{
    return {appFont(14, QFont::Medium, FontDesign::rounded), 16, 10, 12};
}

// Queues the task, or unqueues it when the row showed it queued.
void toggleQueued(PomodoroTimerService &timer, PickerTaskRow *row)
{
    TaskItem *task = row->task();
    if (!task)
        return;
    if (row->position() > 0)
        timer.removeTaskFromQueue(task);
    else
        timer.addTaskToQueue(task);
}

// A phase of the project list's phase bar: its name, underlined in the brand colour
// with a soft glow while chosen.
class PhaseButtonSmall final : public DeepWorkButton
{
public:
    PhaseButtonSmall(const QString &name, QWidget *parent)
        : DeepWorkButton(parent)
    {
        setObjectName(QStringLiteral("phaseButtonSmall"));
        setText(name);
        setCheckable(true);
        AccessibleControl::setRole(this, QAccessible::PageTab);
    }
    void setSelected(bool selected)
    {
        setChecked(selected);
        AccessibleControl::setChosen(this, selected);
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font(true));
        return {int(std::ceil(std::max<qreal>(fm.horizontalAdvance(text()), 20) + 24)),
                int(std::ceil(fm.height() + 4 + 2 + 12))};
    }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = isChecked();
        const QFontMetricsF fm(font(selected));
        p.setFont(font(selected));
        p.setPen(selected ? Palette::textPrimary() : Palette::textMuted());
        p.drawText(QRectF(0, 6, width(), fm.height()), Qt::AlignCenter, text());
        if (selected) {
            const QRectF line((width() - 20) / 2.0, 6 + fm.height() + 4, 20, 2);
            // The glow: the brand colour spread softly around the underline.
            for (int i = 4; i >= 1; --i)
                p.fillPath(Shapes::capsule(line.adjusted(-i, -i / 2.0, i, i / 2.0)),
                           withAlpha(Palette::brand(), 0.08));
            p.fillPath(Shapes::capsule(line), Palette::brand());
        }
        paintFocusRing(p);
    }

private:
    static QFont font(bool selected)
    {
        return appFont(12, selected ? QFont::Bold : QFont::Medium, FontDesign::rounded);
    }
};

} // namespace

// ---------------------------------------------------------------------------------

TaskPickerPage::TaskPickerPage(PomodoroTimerService &timer, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_bar = new PageBar(this);
    connect(m_bar, &PageBar::back, this, &TaskPickerPage::back);
    m_column->addWidget(m_bar);
}

TaskPickerPage::~TaskPickerPage() = default;

void TaskPickerPage::addSearch(SearchBox *search, const QMargins &margins)
{
    m_search = search;
    auto *searchBox = new QWidget(this);
    auto *searchMargins = new QVBoxLayout(searchBox);
    searchMargins->setContentsMargins(margins);
    searchMargins->addWidget(search);
    m_column->addWidget(searchBox);
    connect(search, &SearchBox::textChanged, this, &TaskPickerPage::scheduleRebuild);
}

void TaskPickerPage::addListAndValidation(QWidget *content)
{
    m_listArea = pickerScrollArea(content, this);
    m_column->addWidget(m_listArea, 1);
    m_validation = new ValidationBar(this);
    connect(m_validation, &ValidationBar::validated, this, &TaskPickerPage::validated);
    m_column->addWidget(m_validation);
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &TaskPickerPage::refreshQueue);
}

void TaskPickerPage::addTaskRow(TaskItem *task, const PickerTaskRow::Style &style, QWidget *parent,
                                QBoxLayout *into)
{
    auto *row = new PickerTaskRow(task, style, parent);
    connect(row, &QAbstractButton::clicked, this, [this, row] { toggleQueued(m_timer, row); });
    row->installEventFilter(this);
    m_taskRows.append(row);
    into->addWidget(row);
    if (task && task == m_focusedTask) {
        m_focusedTask = nullptr;
        // Not shown yet: it takes the keyboard as soon as the layout shows it.
        row->setFocus(m_focusReason);
    }
}

void TaskPickerPage::clearRows()
{
    m_focusedTask = nullptr;
    for (PickerTaskRow *row : std::as_const(m_taskRows)) {
        if (row->hasFocus()) {
            m_focusedTask = row->task();
            m_focusReason = row->hasKeyboardFocus() ? Qt::TabFocusReason : Qt::OtherFocusReason;
        }
    }
    clearLayout(m_list);
    m_taskRows.clear();
}

bool TaskPickerPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const qsizetype at = m_taskRows.indexOf(qobject_cast<PickerTaskRow *>(watched));
        if (at >= 0 && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            const qsizetype next = at + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < m_taskRows.size())
                m_taskRows.at(next)->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TaskPickerPage::scheduleRebuild()
{
    rebuildOnce(this, m_rebuildQueued, [this] { rebuild(); });
}

void TaskPickerPage::refreshQueue()
{
    const QList<TaskItem *> queue = m_timer.taskQueue();
    for (PickerTaskRow *row : std::as_const(m_taskRows))
        if (row->task())
            row->setPosition(TaskPicking::queuePosition(queue, *row->task()));
    m_validation->setCount(queue.size());
    m_validation->setVisible(!queue.isEmpty());
    // Rows a rebuild makes go last in the Tab order: the selection's button comes
    // after them again, as drawn.
    KeyboardAccess::chainTabOrder(KeyboardAccess::lastInTabOrder(m_listArea), {m_validation});
}

// ---------------------------------------------------------------------------------

TaskPickerBrowserView::TaskPickerBrowserView(PomodoroTimerService &timer, ModelContext &context, QWidget *parent)
    : TaskPickerPage(timer, parent)
    , m_context(&context)
{
    setObjectName(QStringLiteral("taskPickerBrowser"));
    m_tasks = std::make_unique<LiveQuery<TaskItem>>(&context, LiveQuery<TaskItem>::Predicate(), byTitle,
                                                    ModelKinds(ModelKind::project));
    m_projects = std::make_unique<LiveQuery<Project>>(
        &context, LiveQuery<Project>::Predicate(), [](const Project &a, const Project &b) {
            const int byName = QString::compare(a.name(), b.name());
            return byName != 0 ? byName < 0 : a.id() < b.id();
        },
        ModelKinds(ModelKind::taskItem));

    auto *search = new SearchBox(VR_KEY("search_tasks_placeholder"), 12, 8, 8, this);
    search->setObjectName(QStringLiteral("searchTasks"));
    search->setNameKey(VR_KEY("a11y_task_search"));
    addSearch(search, QMargins(16, 12, 16, 12));
    m_search->field()->setFocusRequested(true);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 8);
    contentColumn->setSpacing(0);

    // The quick add, kept across rebuilds so typing is never interrupted.
    m_quickRow = new QWidget(content);
    m_quickRow->setObjectName(QStringLiteral("pickerQuickAdd"));
    m_quickRow->setAutoFillBackground(true);
    QPalette quickPalette = m_quickRow->palette();
    quickPalette.setColor(QPalette::Window, withAlpha(Qt::white, 0.02));
    m_quickRow->setPalette(quickPalette);
    auto *quick = new QHBoxLayout(m_quickRow);
    quick->setContentsMargins(16, 10, 16, 10);
    quick->setSpacing(12);
    auto *plus = new QLabel(m_quickRow);
    plus->setObjectName(QStringLiteral("quickAddPlus"));
    quick->addWidget(plus);
    m_quickField = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard), m_quickRow);
    m_quickField->setFixedHeight(20);
    quick->addWidget(m_quickField, 1);
    m_quickButton = new SymbolButton(QStringLiteral("return"), 10, Palette::textMuted(), QSize(20, 20), m_quickRow);
    m_quickButton->setCursor(Qt::PointingHandCursor);
    m_quickButton->setFocusPolicy(Qt::StrongFocus);
    quick->addWidget(m_quickButton);
    auto refreshQuick = [this, plus] {
        const bool empty = m_newTaskTitle.isEmpty();
        plus->setPixmap(IconMap::pixmap(QStringLiteral("plus.circle.fill"), QSize(16, 16),
                                        empty ? Palette::textMuted() : Palette::brandLight(), devicePixelRatioF()));
        m_quickButton->setVisible(!empty);
    };
    m_quickField->setBinding(TextBinding{[this] { return m_newTaskTitle; },
                                         [this, refreshQuick](const QString &value) {
                                             m_newTaskTitle = value;
                                             refreshQuick();
                                         }});
    m_quickField->setOnSubmit([this, refreshQuick] {
        createQuickTask();
        refreshQuick();
    });
    connect(m_quickButton, &QAbstractButton::clicked, this, [this, refreshQuick] {
        createQuickTask();
        refreshQuick();
    });
    refreshQuick();
    contentColumn->addWidget(m_quickRow);
    auto *divider = new QWidget(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, Palette::borderSubtle());
    divider->setPalette(dividerPalette);
    divider->setObjectName(QStringLiteral("quickAddDivider"));
    contentColumn->addWidget(divider);

    m_listHost = new QWidget(content);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    contentColumn->addWidget(m_listHost);
    contentColumn->addStretch(1);
    addListAndValidation(content);

    connect(m_tasks.get(), &LiveQueryBase::resultsChanged, this, &TaskPickerBrowserView::scheduleRebuild);
    connect(m_projects.get(), &LiveQueryBase::resultsChanged, this, &TaskPickerBrowserView::scheduleRebuild);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        m_bar->setTitle(localized(QStringLiteral("add_tasks")));
        m_quickField->setPlaceholderText(localized(QStringLiteral("quick_add_placeholder")));
        m_quickField->setAccessibleName(localized(QStringLiteral("a11y_new_task_title")));
        m_quickButton->setText(localized(QStringLiteral("quick_add_action")));
        scheduleRebuild();
    });
    m_bar->setTitle(localized(QStringLiteral("add_tasks")));
    m_quickField->setPlaceholderText(localized(QStringLiteral("quick_add_placeholder")));
    m_quickField->setAccessibleName(localized(QStringLiteral("a11y_new_task_title")));
    m_quickButton->setText(localized(QStringLiteral("quick_add_action")));
    m_quickButton->setAccessibleName(m_quickButton->text());
    rebuild();
}

TaskPickerBrowserView::~TaskPickerBrowserView() = default;

QAbstractButton *TaskPickerBrowserView::quickAddButton() const
{
    return m_quickButton;
}

void TaskPickerBrowserView::createQuickTask()
{
    if (!m_context)
        return;
    if (TaskPicking::createQuickTask(m_newTaskTitle, *m_context, m_timer)) {
        m_newTaskTitle.clear();
        m_quickField->refresh();
    }
}

void TaskPickerBrowserView::rebuild()
{
    m_rebuildQueued = false;
    clearRows();
    m_projectRows.clear();
    m_groupHeaders.clear();
    m_noResults = false;
    const QString search = m_search->text();
    const QList<TaskItem *> active = TaskPicking::activeTasks(m_tasks->results());
    m_quickRow->setVisible(search.isEmpty());
    m_quickRow->parentWidget()->findChild<QWidget *>(QStringLiteral("quickAddDivider"))->setVisible(search.isEmpty());

    if (search.isEmpty()) {
        m_list->setSpacing(4);
        m_list->addWidget(new VoskenSectionHeader(VR_KEY("projects"), m_listHost));
        for (Project *project : m_projects->results()) {
            auto *row = new ProjectRow(project, QString(), QString(), QColor(), m_listHost);
            QPointer<Project> guarded(project);
            connect(row, &QAbstractButton::clicked, this, [this, guarded] {
                if (guarded)
                    Q_EMIT projectChosen(std::optional<Project *>(guarded.data()));
            });
            m_projectRows.append(row);
            m_list->addWidget(row);
        }
        const bool loose = std::any_of(active.begin(), active.end(), [](TaskItem *t) { return !t->project(); });
        if (loose) {
            auto *row = new ProjectRow(nullptr, localized(QStringLiteral("no_project")), QStringLiteral("📁"),
                                       Palette::textMuted(), m_listHost);
            connect(row, &QAbstractButton::clicked, this,
                    [this] { Q_EMIT projectChosen(std::optional<Project *>(nullptr)); });
            m_projectRows.append(row);
            m_list->addWidget(row);
        }
    } else {
        m_list->setSpacing(12);
        const QList<TaskItem *> found = TaskPicking::matching(active, search);
        if (found.isEmpty()) {
            m_noResults = true;
            m_list->addWidget(trayPlaceholder(localized(QStringLiteral("no_tasks_found")), m_listHost));
        }
        for (const TaskPicking::Group &group : TaskPicking::groupedByProject(found)) {
            auto *box = new QWidget(m_listHost);
            auto *groupColumn = new QVBoxLayout(box);
            groupColumn->setContentsMargins(0, 0, 0, 0);
            groupColumn->setSpacing(4);
            const QString header = group.project ? group.project->name().toUpper()
                                                 : localized(QStringLiteral("no_project")).toUpper();
            m_groupHeaders.append(header);
            auto *label = textLabel(header, appFont(10, QFont::Bold, FontDesign::standard),
                                    group.project ? colorFromHex(group.project->colorHex()) : Palette::textMuted(),
                                    box);
            label->setContentsMargins(16, 8, 16, 0);
            groupColumn->addWidget(label);
            for (TaskItem *task : group.tasks)
                addTaskRow(task, browserRowStyle(), box, groupColumn);
            m_list->addWidget(box);
        }
    }
    refreshQueue();
}

// ---------------------------------------------------------------------------------

ProjectTaskListView::ProjectTaskListView(Project *project, PomodoroTimerService &timer, ModelContext &context,
                                         QWidget *parent)
    : TaskPickerPage(timer, parent)
    , m_project(project)
    , m_forProject(project != nullptr)
{
    setObjectName(QStringLiteral("projectTaskList"));
    m_tasks = std::make_unique<LiveQuery<TaskItem>>(&context, LiveQuery<TaskItem>::Predicate(), byTitle,
                                                    ModelKinds(ModelKind::project) | ModelKind::projectPhase);
    auto *search = new SearchBox(VR_KEY("filter_project_placeholder"), 14, 9, 0, this);
    search->setObjectName(QStringLiteral("filterProject"));
    // Named by what it is; the placeholder's example stays its description.
    search->setNameKey(VR_KEY("a11y_filter_project_tasks"));
    addSearch(search, QMargins(16, 16, 16, 16));

    // The phase bar, for a project that has phases.
    const QList<ProjectPhase *> phases = project ? project->sortedPhases() : QList<ProjectPhase *>();
    if (!phases.isEmpty()) {
        auto *strip = new QWidget;
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(kPhaseBarPadding, 0, kPhaseBarPadding, 12);
        row->setSpacing(8);
        auto addButton = [&](const QString &name, const std::optional<QUuid> &id) {
            auto *b = new PhaseButtonSmall(name, strip);
            connect(b, &QAbstractButton::clicked, this, [this, id] { choosePhase(id); });
            m_phaseButtons.append(b);
            m_phaseIDs.append(id);
            row->addWidget(b);
        };
        addButton(localized(QStringLiteral("overview")), std::nullopt);
        for (ProjectPhase *phase : phases)
            addButton(phase->name(), phase->id());
        row->addStretch(1);
        auto *area = new QuietScrollArea(Qt::Horizontal, this);
        area->setWidget(strip);
        area->setFixedHeight(strip->sizeHint().height());
        m_phaseBar = area;
        m_phaseBar->setObjectName(QStringLiteral("phaseBar"));
        m_column->addWidget(m_phaseBar);
        // Tabbing through the bar scrolls it to each tab; once the keyboard leaves
        // it, the chosen phase is brought back into view.
        m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
            if (old && m_phaseBar->isAncestorOf(old) && !(now && m_phaseBar->isAncestorOf(now)))
                showChosenPhase();
        });
    }

    auto *content = new QWidget;
    m_listHost = content;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 8, 0, 8);
    m_list->setSpacing(0);
    addListAndValidation(content);

    connect(m_tasks.get(), &LiveQueryBase::resultsChanged, this, &ProjectTaskListView::scheduleRebuild);
    m_bar->setTitle(title());
    choosePhase(std::nullopt);
}

ProjectTaskListView::~ProjectTaskListView()
{
    // Closing the page's window moves the focus while the base class is being
    // destroyed; by then this part of the object is gone.
    disconnect(m_followFocus);
}

QString ProjectTaskListView::title() const
{
    if (m_forProject)
        return m_project ? m_project->name() : QString();
    return localized(QStringLiteral("no_project"));
}

void ProjectTaskListView::choosePhase(const std::optional<QUuid> &phaseID)
{
    m_phaseID = phaseID;
    for (qsizetype i = 0; i < m_phaseButtons.size(); ++i)
        static_cast<PhaseButtonSmall *>(m_phaseButtons[i])->setSelected(m_phaseIDs[i] == phaseID);
    showChosenPhase();
    rebuild();
}

void ProjectTaskListView::showChosenPhase()
{
    // The chosen tab shows whole, also one chosen where it peeked in at an edge.
    for (qsizetype i = 0; i < m_phaseButtons.size(); ++i) {
        if (m_phaseIDs[i] == m_phaseID)
            static_cast<QScrollArea *>(m_phaseBar)->ensureWidgetVisible(m_phaseButtons[i], kPhaseBarPadding, 0);
    }
}

void ProjectTaskListView::rebuild()
{
    m_rebuildQueued = false;
    clearRows();
    // A project deleted meanwhile lists nothing (rather than the tasks of none).
    const QList<TaskItem *> tasks = m_forProject && !m_project
        ? QList<TaskItem *>()
        : TaskPicking::projectTasks(m_tasks->results(), m_project, m_phaseID, m_search->text());
    m_empty = tasks.isEmpty();
    if (m_empty) {
        m_list->addWidget(trayPlaceholder(localized(QStringLiteral("no_active_tasks")), m_listHost));
    } else {
        for (TaskItem *task : tasks) {
            addTaskRow(task, projectRowStyle(), m_listHost, m_list);
            auto *divider = new QWidget(m_listHost);
            divider->setFixedHeight(1);
            divider->setContentsMargins(40, 0, 0, 0);
            divider->setAttribute(Qt::WA_TranslucentBackground);
            auto *line = new QWidget(divider);
            line->setGeometry(40, 0, 2000, 1);
            line->setAutoFillBackground(true);
            QPalette pal = line->palette();
            pal.setColor(QPalette::Window, withAlpha(Qt::white, 0.1 * 0.15));
            line->setPalette(pal);
            m_list->addWidget(divider);
        }
        m_list->addStretch(1);
    }
    refreshQueue();
}

} // namespace vr
