#include "ui/agenda/TaskPlannerPickerContent.h"

#include "core/DayList.h"
#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/agenda/AgendaComponents.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vr {

namespace {

// The empty state's symbol at 48, in the brand gradient at 20 %.
class EmptyMark final : public QWidget
{
public:
    explicit EmptyMark(std::function<QString()> symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(std::move(symbol))
    {
        setFixedSize(48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.2);
        IconMap::paintFilled(p, QRectF(rect()), m_symbol(), Palette::brandGradient(QRectF(rect())));
    }

private:
    std::function<QString()> m_symbol;
};

} // namespace

QList<TaskItem *> TaskPlannerPickerContent::filteredTasks(const QList<TaskItem *> &activeTasks,
                                                          const std::optional<QUuid> &projectID,
                                                          const QString &searchText)
{
    QList<TaskItem *> out;
    for (TaskItem *task : activeTasks) {
        if (!task || task->plannedDate())
            continue;
        if (projectID && (!task->project() || task->project()->id() != *projectID))
            continue;
        if (!searchText.isEmpty() && !task->title().contains(searchText, Qt::CaseInsensitive))
            continue;
        out.append(task);
    }
    return out;
}

TaskPlannerPickerContent::TaskPlannerPickerContent(ModelContext *context, const QDate &selectedDate, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_selectedDate(selectedDate)
{
    setObjectName(QStringLiteral("taskPlannerPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. The search bar.
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(24, 16, 24, 12);
    auto *searchBox = new ShapeBox(12, withAlpha(Qt::white, 0.05), QColor(), 1, this);
    auto *searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(16, 10, 16, 10);
    searchLayout->setSpacing(8);
    auto *glass = new QLabel(searchBox);
    glass->setPixmap(IconMap::pixmap(QStringLiteral("magnifyingglass"), QSize(14, 14), Palette::textMuted(),
                                     devicePixelRatioF()));
    searchLayout->addWidget(glass);
    m_search = new MacTextField(QString(), appFont(14, QFont::Normal, FontDesign::standard), searchBox);
    m_search->setObjectName(QStringLiteral("pickerSearchField"));
    m_search->setBinding(TextBinding{[this] { return m_searchText; },
                                     [this](const QString &text) { setSearchText(text); }});
    searchLayout->addWidget(m_search, 1);
    searchRow->addWidget(searchBox);
    column->addLayout(searchRow);

    // 2. The project chips.
    auto *chipScroll = new QuietScrollArea(Qt::Horizontal, this);
    chipScroll->setObjectName(QStringLiteral("pickerChips"));
    m_chipRow = new QWidget;
    auto *chipLayout = new QHBoxLayout(m_chipRow);
    chipLayout->setContentsMargins(24, 2, 24, 2);
    chipLayout->setSpacing(8);
    chipScroll->setWidget(m_chipRow);
    chipScroll->setFixedHeight(40);
    column->addWidget(chipScroll);
    column->addSpacing(14);

    // 3. The divider.
    column->addWidget(new HorizontalRule(Palette::borderSubtle(), this));

    // 4. The empty state, or 5. the list.
    m_stack = new QStackedLayout;
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("pickerEmptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(40, 0, 40, 0);
    emptyColumn->setSpacing(20);
    emptyColumn->addStretch(1);
    m_emptyMark = new EmptyMark([this] { return emptySymbol(); }, empty);
    emptyColumn->addWidget(m_emptyMark, 0, Qt::AlignHCenter);
    auto *emptyTexts = new QVBoxLayout;
    emptyTexts->setSpacing(8);
    m_emptyTitle = new QLabel(empty);
    m_emptyTitle->setFont(appFont(16, QFont::Bold));
    setTextColor(m_emptyTitle, Palette::textPrimary());
    m_emptyLine = new QLabel(empty);
    m_emptyLine->setFont(appFont(13, QFont::Normal, FontDesign::standard));
    setTextColor(m_emptyLine, Palette::textMuted());
    m_emptyLine->setWordWrap(true);
    for (QLabel *label : {m_emptyTitle, m_emptyLine}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
        emptyTexts->addWidget(label);
    }
    emptyColumn->addLayout(emptyTexts);
    emptyColumn->addStretch(1);
    m_stack->addWidget(empty);
    auto *scroll = new QuietScrollArea(Qt::Vertical, this);
    scroll->setObjectName(QStringLiteral("pickerList"));
    m_listPage = new QWidget;
    m_listColumn = new QVBoxLayout(m_listPage);
    m_listColumn->setContentsMargins(20, 20, 20, 20);
    m_listColumn->setSpacing(10);
    m_listColumn->addStretch(1);
    scroll->setWidget(m_listPage);
    m_stack->addWidget(scroll);
    column->addLayout(m_stack, 1);

    if (m_context) {
        m_tasks = std::make_unique<LiveQuery<TaskItem>>(
            m_context,
            [](const TaskItem &t) { return t.statusValue() != rawValue(TaskStatus::done) && !t.parentTask(); },
            [](const TaskItem &a, const TaskItem &b) { return DayList::before(a, b); }, ModelKinds(ModelKind::project));
        connect(m_tasks.get(), &LiveQueryBase::resultsChanged, this, &TaskPlannerPickerContent::rebuildRows);
        m_projects = std::make_unique<LiveQuery<Project>>(
            m_context, LiveQuery<Project>::Predicate(),
            [](const Project &a, const Project &b) { return a.name() < b.name(); });
        connect(m_projects.get(), &LiveQueryBase::resultsChanged, this, &TaskPlannerPickerContent::rebuildChips);
    }
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TaskPlannerPickerContent::retranslate);
    rebuildChips();
    rebuildRows();
    retranslate();
}

TaskPlannerPickerContent::~TaskPlannerPickerContent() = default;

void TaskPlannerPickerContent::setSelectedProjectID(const std::optional<QUuid> &id)
{
    m_selectedProjectID = id;
    // The chips stay where they are: the row keeps its scroll and the keyboard focus
    // stays on the chip chosen.
    for (qsizetype i = 0; i < m_chips.size() && i < m_chipIDs.size(); ++i)
        m_chips.at(i)->setSelected(m_chipIDs.at(i) == m_selectedProjectID);
    rebuildRows();
}

void TaskPlannerPickerContent::setSearchText(const QString &text)
{
    m_searchText = text;
    m_search->refresh();
    rebuildRows();
}

void TaskPlannerPickerContent::rebuildChips()
{
    // A filter on a project that is gone would show nothing: it falls back to all.
    const QList<Project *> projects = m_projects ? m_projects->results() : QList<Project *>();
    if (m_selectedProjectID
        && std::none_of(projects.begin(), projects.end(), [this](Project *p) { return p->id() == *m_selectedProjectID; }))
        m_selectedProjectID.reset();
    for (ProjectFilterChip *chip : std::as_const(m_chips)) {
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    m_chipIDs.clear();
    auto *layout = static_cast<QHBoxLayout *>(m_chipRow->layout());
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    auto *all = new ProjectFilterChip(localized(QStringLiteral("all_filter")), QStringLiteral("square.grid.2x2.fill"),
                                      std::nullopt, !m_selectedProjectID, Palette::brand(),
                                      [this] { setSelectedProjectID(std::nullopt); }, m_chipRow);
    all->setObjectName(QStringLiteral("allProjectsChip"));
    m_chips.append(all);
    m_chipIDs.append(std::nullopt);
    layout->addWidget(all);
    for (Project *project : projects) {
        const QUuid id = project->id();
        auto *chip = new ProjectFilterChip(project->name(), std::nullopt, project->emoji(),
                                           m_selectedProjectID == id, colorFromHex(project->colorHex()),
                                           [this, id] { setSelectedProjectID(id); }, m_chipRow);
        m_chips.append(chip);
        m_chipIDs.append(id);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    for (ProjectFilterChip *chip : std::as_const(m_chips))
        chip->show();
}

void TaskPlannerPickerContent::rebuildRows()
{
    m_shown = filteredTasks(m_tasks ? m_tasks->results() : QList<TaskItem *>(), m_selectedProjectID, m_searchText);
    for (PlannerTaskRow *row : std::as_const(m_rows)) {
        m_listColumn->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    for (int i = 0; i < m_shown.size(); ++i) {
        QPointer<TaskItem> task(m_shown.at(i));
        auto *row = new PlannerTaskRow(task.data(), [this, task] {
            if (task)
                plan(task.data());
        }, m_listPage);
        m_listColumn->insertWidget(i, row);
        m_rows.append(row);
    }
    m_stack->setCurrentIndex(m_shown.isEmpty() ? 0 : 1);
    retranslate();
}

bool TaskPlannerPickerContent::plan(TaskItem *task)
{
    if (!task || task->isDeleted() || !m_context)
        return false;
    const std::optional<QDateTime> before = task->plannedDate();
    task->setPlannedDate(m_selectedDate.startOfDay());
    if (!m_context->save()) {
        // Not planned: the task keeps no day and stays in the list.
        task->setPlannedDate(before);
        return false;
    }
    return true;
}

QString TaskPlannerPickerContent::emptySymbol() const
{
    return m_selectedProjectID ? QStringLiteral("folder.badge.questionmark") : QStringLiteral("tray.fill");
}

QString TaskPlannerPickerContent::emptyTitleKey() const
{
    return m_searchText.isEmpty() ? VR_KEY("clean_state_title") : VR_KEY("no_results");
}

QString TaskPlannerPickerContent::emptyLineKey() const
{
    return m_searchText.isEmpty() ? VR_KEY("all_tasks_planned") : VR_KEY("try_another_search");
}

bool TaskPlannerPickerContent::showsEmptyState() const
{
    return m_stack->currentIndex() == 0;
}

void TaskPlannerPickerContent::retranslate()
{
    const QString placeholder = localized(QStringLiteral("search_in_tasks_placeholder"));
    m_search->setPlaceholderText(placeholder);
    // Named by what it is; the placeholder only suggests what to type.
    AccessibleControl::setName(m_search, localized(QStringLiteral("a11y_task_search")));
    if (!m_chips.isEmpty())
        m_chips.first()->setTitle(localized(QStringLiteral("all_filter")));
    m_emptyTitle->setText(localized(emptyTitleKey()));
    m_emptyLine->setText(localized(emptyLineKey()));
    m_emptyMark->update();
}

} // namespace vr
