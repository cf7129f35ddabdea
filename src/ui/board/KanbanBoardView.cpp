#include "ui/board/KanbanBoardView.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "ui/board/KanbanCardView.h"
#include "ui/board/KanbanColumnView.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/SheetPresentation.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/ManagePhasesSheet.h"
#include "ui/sheets/ProjectSheet.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

const TaskStatus kStatuses[] = {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::done};

// The project's colour dot: a 12 circle in the colour, glowing in it.
class ColorDot final : public QWidget
{
public:
    explicit ColorDot(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("projectColorDot"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(12, 12);
    }
    void setColor(const QColor &color)
    {
        if (color == m_color)
            return;
        m_color = color;
        GlowEffect::apply(this, color, 8);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// The project's name, a control of its own: a click edits the project.
class ProjectNameButton final : public QAbstractButton
{
public:
    explicit ProjectNameButton(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("projectName"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(appFont(24, QFont::Bold));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        return {int(std::ceil(ElidedText::width(text(), font()))) + 4, int(std::ceil(QFontMetricsF(font()).height()))};
    }
    QSize minimumSizeHint() const override { return {40, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        p.setPen(Palette::textPrimary());
        p.drawText(QRectF(rect()).adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   ElidedText::line(text(), font(), width() - 4));
        if (hasFocus()) {
            p.setPen(QPen(Palette::brandLight(), 2));
            p.drawLine(QPointF(2, height() - 1), QPointF(width() - 2, height() - 1));
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

// One tab of the phase strip: the name over a 3 high indicator that takes the
// project colour and glows while the tab is selected.
class PhaseTab final : public QAbstractButton
{
public:
    explicit PhaseTab(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("phaseTab"));
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        AccessibleControl::setRole(this, QAccessible::PageTab);
        m_indicator = new QWidget(this);
        m_indicator->setObjectName(QStringLiteral("phaseTabIndicator"));
        m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_indicator->setAutoFillBackground(false);
        m_indicator->installEventFilter(this);
    }

    std::optional<QUuid> phaseID() const { return m_phaseID; }
    bool isSelected() const { return m_selected; }

    void setTab(const QString &name, const std::optional<QUuid> &phaseID, bool selected, const QColor &color)
    {
        const bool changed = name != text() || selected != m_selected || color != m_color;
        m_phaseID = phaseID;
        if (!changed)
            return;
        setText(name);
        m_selected = selected;
        m_color = color;
        AccessibleControl::setChosen(this, selected);
        setFont(appFont(14, selected ? QFont::Bold : QFont::Medium));
        // The indicator glows in the tab's colour only while selected.
        GlowEffect::apply(m_indicator, selected ? color : QColor(Qt::transparent), selected ? 8 : 0);
        updateGeometry();
        layoutIndicator();
        update();
        m_indicator->update();
    }

    QSize sizeHint() const override
    {
        // The widest of both weights, so selecting a tab does not move the others.
        const QFont bold = appFont(14, QFont::Bold);
        return {int(std::ceil(ElidedText::width(text(), bold))) + 40, int(std::ceil(QFontMetricsF(bold).height())) + 24 + 3};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_indicator && event->type() == QEvent::Paint) {
            QPainter p(m_indicator);
            p.fillRect(m_indicator->rect(), m_selected ? m_color : QColor(Qt::transparent));
            return true;
        }
        return QAbstractButton::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        layoutIndicator();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        p.setPen(m_selected ? Palette::textPrimary() : Palette::textMuted());
        p.drawText(QRectF(0, 0, width(), height() - 3), Qt::AlignCenter, ElidedText::line(text(), font(), width()));
        if (hasFocus()) {
            p.setPen(QPen(withAlpha(Palette::brandLight(), 0.8), 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -6), 6, 6);
        }
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    void layoutIndicator() { m_indicator->setGeometry(4, height() - 3, std::max(0, width() - 8), 3); }

    std::optional<QUuid> m_phaseID;
    bool m_selected = false;
    QColor m_color;
    QWidget *m_indicator = nullptr;
};

// --- the rules -------------------------------------------------------------------

QList<TaskItem *> KanbanBoardView::filteredTasks(const QList<TaskItem *> &tasks, const std::optional<QUuid> &phaseID)
{
    if (!phaseID)
        return tasks;
    QList<TaskItem *> out;
    for (TaskItem *task : tasks) {
        if (task->phase() && task->phase()->id() == *phaseID)
            out.append(task);
    }
    return out;
}

QList<TaskItem *> KanbanBoardView::tasksWithStatus(const QList<TaskItem *> &tasks, TaskStatus status)
{
    QList<TaskItem *> out;
    for (TaskItem *task : tasks) {
        if (task->status() == status)
            out.append(task);
    }
    return out;
}

// --- the board -------------------------------------------------------------------

KanbanBoardView::KanbanBoardView(ModelContext &context, Project *project, QWidget *parent)
    : ProjectBoard(parent)
    , m_context(context)
    , m_project(project)
    , m_projectId(project ? project->id() : QUuid())
{
    setObjectName(QStringLiteral("projectBoardScreen"));
    m_allTasks = new LiveQuery<TaskItem>(
        &m_context, {}, [](const TaskItem &a, const TaskItem &b) { return a.createdAt() < b.createdAt(); },
        ModelKind::project | ModelKind::projectPhase, this);
    connect(m_allTasks, &LiveQueryBase::resultsChanged, this, &KanbanBoardView::sync);
    // Every text of the board, its columns and cards follows the interface language.
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &KanbanBoardView::sync);
    buildUi();
    rebuildQuery();
}

KanbanBoardView::~KanbanBoardView() = default;

void KanbanBoardView::setProject(Project *project)
{
    m_project = project;
    m_projectId = project ? project->id() : QUuid();
    // Another project starts on its overview tab.
    m_selectedPhaseID.reset();
    for (KanbanColumnView *column : m_columns)
        column->setProject(project);
    rebuildQuery();
}

void KanbanBoardView::rebuildQuery()
{
    const QUuid projectId = m_projectId;
    // The predicate re-runs the query, which syncs the board.
    m_allTasks->setPredicate([projectId](const TaskItem &task) {
        return task.project() && task.project()->id() == projectId && !task.parentTask();
    });
}

QList<TaskItem *> KanbanBoardView::allTasks() const
{
    return m_allTasks->results();
}

QList<TaskItem *> KanbanBoardView::filteredTasks() const
{
    return filteredTasks(allTasks(), m_selectedPhaseID);
}

void KanbanBoardView::selectPhase(const std::optional<QUuid> &phaseID)
{
    if (phaseID == m_selectedPhaseID)
        return;
    m_selectedPhaseID = phaseID;
    sync();
    // Another phase is another list: each column starts again from its top.
    for (KanbanColumnView *column : m_columns)
        column->scrollArea()->verticalScrollBar()->setValue(0);
    // The chosen tab in view, however it was chosen (a click, the keyboard, a
    // screen reader's action on a tab past the strip's edge).
    for (PhaseTab *tab : std::as_const(m_tabs)) {
        if (!tab->isHidden() && tab->phaseID() == m_selectedPhaseID)
            m_tabScroll->ensureWidgetVisible(tab, QuietScrollArea::kFocusMargin, 0);
    }
}

KanbanColumnView *KanbanBoardView::column(TaskStatus status) const
{
    for (KanbanColumnView *column : m_columns)
        if (column->status() == status)
            return column;
    return nullptr;
}

QString KanbanBoardView::countText() const
{
    return localizedArgs(QStringLiteral("tasks_count_format"), qlonglong(filteredTasks().size()));
}

QStringList KanbanBoardView::tabNames() const
{
    QStringList names;
    for (PhaseTab *tab : m_tabs)
        if (!tab->isHidden())
            names.append(tab->text());
    return names;
}

void KanbanBoardView::editProject()
{
    Project *project = m_project.data();
    if (!project || !project->isInserted() || m_editSheet)
        return;
    m_editSheet = presentSheet(new ProjectSheet(m_context, project, {}, {}, window()));
}

void KanbanBoardView::managePhases()
{
    Project *project = m_project.data();
    if (!project || !project->isInserted() || m_phasesSheet)
        return;
    m_phasesSheet = presentSheet(new ManagePhasesSheet(m_context, project, window()));
}

void KanbanBoardView::addTask()
{
    Project *project = m_project.data();
    if (!project || !project->isInserted() || m_addTaskSheet)
        return;
    // The selected tab's phase; none on the overview or for a tab whose phase is gone.
    ProjectPhase *phase = nullptr;
    if (m_selectedPhaseID) {
        for (ProjectPhase *candidate : project->phases()) {
            if (candidate->id() == *m_selectedPhaseID) {
                phase = candidate;
                break;
            }
        }
    }
    m_addTaskSheet = presentSheet(new AddTaskSheet(m_context, project, phase, std::nullopt, window()));
}

QAbstractButton *KanbanBoardView::addTaskButton() const
{
    return m_addButton;
}

QWidget *KanbanBoardView::keyboardEntry() const
{
    // The first card, column by column, else the button that makes one.
    for (KanbanColumnView *column : m_columns)
        for (KanbanCardView *card : column->cards())
            if (card->isVisibleTo(this) && card->isEnabled())
                return card;
    return m_addButton;
}

ProjectSheet *KanbanBoardView::editSheet() const
{
    return qobject_cast<ProjectSheet *>(m_editSheet.data());
}

ManagePhasesSheet *KanbanBoardView::phasesSheet() const
{
    return qobject_cast<ManagePhasesSheet *>(m_phasesSheet.data());
}

AddTaskSheet *KanbanBoardView::addTaskSheet() const
{
    return qobject_cast<AddTaskSheet *>(m_addTaskSheet.data());
}

// --- widgets ---------------------------------------------------------------------

void KanbanBoardView::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildHeader());
    root->addWidget(buildTabs());

    auto *columns = new QWidget;
    columns->setObjectName(QStringLiteral("boardColumns"));
    auto *row = new QHBoxLayout(columns);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        m_columns[i] = new KanbanColumnView(m_context, localizedTitle(kStatuses[i]), kStatuses[i], m_project.data());
        // The three columns share the width equally, however narrow.
        m_columns[i]->setMinimumWidth(0);
        row->addWidget(m_columns[i], 1);
    }
    root->addWidget(columns, 1);
}

QWidget *KanbanBoardView::buildHeader()
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("boardHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(28, 28, 28, 12);
    row->setSpacing(16);

    m_dot = new ColorDot;
    auto *name = new ProjectNameButton;
    connect(name, &QAbstractButton::clicked, this, &KanbanBoardView::editProject);
    m_count = new PillBadge(QString(), Palette::brand());
    m_count->setObjectName(QStringLiteral("taskCountBadge"));
    m_editButton = new SymbolButton(QStringLiteral("pencil"), 14, Palette::textMuted(), QSize(28, 28));
    m_editButton->setObjectName(QStringLiteral("editProjectButton"));
    m_editButton->setCircleFill(withAlpha(Qt::white, 0.05));
    m_editButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_editButton, &QAbstractButton::clicked, this, &KanbanBoardView::editProject);

    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addWidget(m_editButton, 0, Qt::AlignVCenter);
    row->addStretch(1);

    m_phasesButton = new GhostButton;
    m_phasesButton->setObjectName(QStringLiteral("phasesButton"));
    m_phasesButton->setSymbol(QStringLiteral("square.stack.3d.up"));
    connect(m_phasesButton, &QAbstractButton::clicked, this, &KanbanBoardView::managePhases);
    m_addButton = new PrimaryButton;
    m_addButton->setObjectName(QStringLiteral("addTaskButton"));
    m_addButton->setSymbol(QStringLiteral("plus"));
    connect(m_addButton, &QAbstractButton::clicked, this, &KanbanBoardView::addTask);
    row->addWidget(m_phasesButton, 0, Qt::AlignVCenter);
    row->addWidget(m_addButton, 0, Qt::AlignVCenter);
    m_nameButton = name;
    return header;
}

QWidget *KanbanBoardView::buildTabs()
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("phaseTabStrip"));
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(0);

    auto *scroll = new QuietScrollArea(Qt::Horizontal);
    scroll->setObjectName(QStringLiteral("phaseTabScroll"));
    // Tabs past the strip's edge are cued there.
    scroll->setEdgeCues(Palette::bgBase());
    m_tabScroll = scroll;
    auto *tabs = new QWidget;
    tabs->setAttribute(Qt::WA_TranslucentBackground);
    m_tabRow = new QHBoxLayout(tabs);
    m_tabRow->setContentsMargins(28, 0, 28, 0);
    m_tabRow->setSpacing(0);
    m_tabRow->addStretch(1);
    scroll->setWidget(tabs);
    column->addWidget(scroll);

    auto *divider = new QWidget;
    auto *inset = new QHBoxLayout(divider);
    inset->setContentsMargins(20, 0, 20, 0);
    inset->addWidget(new HorizontalRule(Palette::borderSubtle()));
    column->addWidget(divider);
    return strip;
}

// --- following the store ---------------------------------------------------------

void KanbanBoardView::sync()
{
    syncHeader();
    syncTabs();
    syncColumns();
}

void KanbanBoardView::syncHeader()
{
    Project *project = m_project.data();
    const QColor colour = colorFromHex(project ? project->colorHex() : QString());
    static_cast<ColorDot *>(m_dot)->setColor(colour);
    const QString name = project ? project->name() : QString();
    if (m_nameButton->text() != name) {
        m_nameButton->setText(name);
        m_nameButton->updateGeometry();
    }
    m_count->setText(countText());
    m_count->setColor(colour);
    const QString editTip = localized(QStringLiteral("edit_project"));
    m_nameButton->setToolTip(editTip);
    m_nameButton->setAccessibleDescription(editTip);
    m_editButton->setToolTip(editTip);
    m_editButton->setAccessibleName(editTip);
    m_phasesButton->setText(localized(QStringLiteral("phases_label")));
    m_addButton->setText(localized(QStringLiteral("add_button")));
}

void KanbanBoardView::syncTabs()
{
    Project *project = m_project.data();
    const QColor colour = colorFromHex(project ? project->colorHex() : QString());
    const QList<ProjectPhase *> phases = project ? project->sortedPhases() : QList<ProjectPhase *>();
    const int wanted = int(phases.size()) + 1;
    while (m_tabs.size() < wanted) {
        auto *tab = new PhaseTab;
        connect(tab, &QAbstractButton::clicked, this, [this, tab] { selectPhase(tab->phaseID()); });
        m_tabRow->insertWidget(int(m_tabs.size()), tab);
        m_tabs.append(tab);
    }
    while (m_tabs.size() > wanted) {
        PhaseTab *tab = m_tabs.takeLast();
        m_tabRow->removeWidget(tab);
        tab->hide();
        tab->deleteLater(); // it may be the tab whose click led here
    }
    m_tabs.first()->setTab(localized(QStringLiteral("overview_tab")), std::nullopt, !m_selectedPhaseID, colour);
    for (int i = 0; i < phases.size(); ++i) {
        ProjectPhase *phase = phases.at(i);
        m_tabs.at(i + 1)->setTab(phase->name(), phase->id(), m_selectedPhaseID == phase->id(), colour);
    }
}

void KanbanBoardView::syncColumns()
{
    const QList<TaskItem *> shown = filteredTasks();
    for (KanbanColumnView *column : m_columns) {
        column->setTitle(localizedTitle(column->status()));
        column->setTasks(tasksWithStatus(shown, column->status()));
    }
}


} // namespace vr
