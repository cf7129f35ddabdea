#include "ui/agenda/AgendaPlanningSheet.h"

#include "core/Clock.h"
#include "core/LiveQuery.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "services/PomodoroTimerService.h"
#include "ui/agenda/TaskPlannerPickerContent.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/TaskColors.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SheetKeyWindowFix.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/PriorityKey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

// A button that draws itself with a function, at a size it is given.
class PaintedButton final : public QAbstractButton
{
public:
    using Paint = std::function<void(QPainter &, const QRectF &, const PaintedButton &)>;
    PaintedButton(Paint paint, std::function<QSize()> hint, QWidget *parent)
        : QAbstractButton(parent)
        , m_paint(std::move(paint))
        , m_hint(std::move(hint))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return m_hint(); }
    QSize minimumSizeHint() const override { return m_hint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), *this);
    }

private:
    Paint m_paint;
    std::function<QSize()> m_hint;
};

// The title field's box, outlined in brand while there is a title.
class TitleBox final : public QWidget
{
public:
    TitleBox(std::function<bool()> filled, QWidget *parent)
        : QWidget(parent)
        , m_filled(std::move(filled))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
        p.fillPath(shape, withAlpha(Qt::white, 0.05));
        if (m_filled()) {
            p.setPen(QPen(withAlpha(Palette::brand(), 0.3), 1));
            p.drawPath(shape);
        }
    }

private:
    std::function<bool()> m_filled;
};

QLabel *fieldLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFont(appFont(10, QFont::Bold, FontDesign::standard));
    setTextColor(label, Palette::textMuted());
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// --- the new-task form ---------------------------------------------------------------

QString QuickAddTab::priorityLabel(TaskPriority priority)
{
    return localized(priorityKey(priority));
}

QuickAddTab::QuickAddTab(const ScreenServices &services, const QDate &selectedDate, std::function<void()> close,
                         QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_selectedDate(selectedDate)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("quickAddTab"));
    if (m_services.context) {
        m_projects = std::make_unique<LiveQuery<Project>>(
            m_services.context, LiveQuery<Project>::Predicate(),
            [](const Project &a, const Project &b) { return a.name() < b.name(); });
        // A chosen project that is deleted leaves the form without one.
        connect(m_projects.get(), &LiveQueryBase::resultsChanged, this, &QuickAddTab::refresh);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QuietScrollArea(Qt::Vertical, this);
    outer->addWidget(scroll);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    // 1. The title.
    auto *titleSection = new QVBoxLayout;
    titleSection->setSpacing(8);
    m_labels << fieldLabel(page);
    titleSection->addWidget(m_labels.last());
    m_titleBox = new TitleBox([this] { return !m_title.isEmpty(); }, page);
    auto *titleLayout = new QHBoxLayout(m_titleBox);
    titleLayout->setContentsMargins(16, 16, 16, 16);
    m_titleField = new MacTextField(QString(), appFont(18, QFont::Medium), m_titleBox);
    m_titleField->setObjectName(QStringLiteral("newTaskTitleField"));
    m_titleField->setBinding(TextBinding{[this] { return m_title; }, [this](const QString &t) { setTitle(t); }});
    // Return in the title adds nothing: only the button does.
    m_titleField->setOnSubmit({});
    titleLayout->addWidget(m_titleField);
    titleSection->addWidget(m_titleBox);
    column->addLayout(titleSection);

    // 2. Project and priority.
    auto *row = new QHBoxLayout;
    row->setSpacing(20);
    auto *projectColumn = new QVBoxLayout;
    projectColumn->setSpacing(8);
    m_labels << fieldLabel(page);
    projectColumn->addWidget(m_labels.last());
    m_projectButton = new PaintedButton(
        [this](QPainter &p, const QRectF &r, const PaintedButton &) {
            const QPainterPath shape = Shapes::continuousRoundedRect(r, 10);
            p.fillPath(shape, withAlpha(Qt::white, 0.05));
            const QFont font = appFont(13, QFont::Medium, FontDesign::standard);
            p.setFont(font);
            qreal x = r.left() + 12;
            const qreal right = r.right() - 12 - 10 - 8;
            if (Project *project = m_selectedProject.data()) {
                p.setPen(colorFromHex(project->colorHex()));
                const QString text = project->emoji() + QStringLiteral(" ") + project->name();
                p.drawText(QRectF(x, r.top(), right - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                           ElidedText::line(text, font, right - x));
            } else {
                IconMap::paint(p, QRectF(x, r.center().y() - 7, 14, 14), QStringLiteral("folder"),
                               Palette::textSecondary());
                x += 14 + 6;
                p.setPen(Palette::textSecondary());
                p.drawText(QRectF(x, r.top(), right - x, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                           localized(QStringLiteral("select_project")));
            }
            IconMap::paint(p, QRectF(r.right() - 12 - 10, r.center().y() - 5, 10, 10), QStringLiteral("chevron.down"),
                           Palette::textMuted());
        },
        [] { return QSize(180, 20 + QFontMetrics(appFont(13, QFont::Medium, FontDesign::standard)).height()); },
        page);
    m_projectButton->setObjectName(QStringLiteral("newTaskProjectButton"));
    m_projectButton->setProperty("focusRingRadius", 10);
    m_projectButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_projectButton, &QAbstractButton::clicked, this, &QuickAddTab::openProjectMenu);
    projectColumn->addWidget(m_projectButton);
    row->addLayout(projectColumn, 1);

    auto *priorityColumn = new QVBoxLayout;
    priorityColumn->setSpacing(8);
    m_labels << fieldLabel(page);
    priorityColumn->addWidget(m_labels.last());
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (TaskPriority priority : {TaskPriority::low, TaskPriority::medium, TaskPriority::high}) {
        auto *chip = new PaintedButton(
            [this, priority](QPainter &p, const QRectF &r, const PaintedButton &) {
                const QColor color = priorityColor(priority);
                const bool selected = m_selectedPriority == priority;
                const QPainterPath shape = Shapes::capsule(r);
                p.fillPath(shape, selected ? withAlpha(color, 0.2) : withAlpha(Qt::white, 0.05));
                if (selected) {
                    p.setPen(QPen(color, 1));
                    p.drawPath(shape);
                }
                p.setFont(appFont(11, QFont::Bold, FontDesign::standard));
                p.setPen(selected ? color : Palette::textSecondary());
                p.drawText(r, Qt::AlignCenter, priorityLabel(priority));
            },
            [priority] {
                const QFontMetrics fm(appFont(11, QFont::Bold, FontDesign::standard));
                return QSize(24 + fm.horizontalAdvance(priorityLabel(priority)) + 2, 16 + fm.height());
            },
            page);
        chip->setObjectName(QStringLiteral("priorityChip"));
        chip->setProperty("focusRingRadius", -1);
        AccessibleControl::setRole(chip, QAccessible::RadioButton);
        connect(chip, &QAbstractButton::clicked, this, [this, priority] { setSelectedPriority(priority); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    priorityColumn->addLayout(chips);
    row->addLayout(priorityColumn);
    column->addLayout(row);

    // 3. The description.
    auto *descriptionSection = new QVBoxLayout;
    descriptionSection->setSpacing(8);
    m_labels << fieldLabel(page);
    descriptionSection->addWidget(m_labels.last());
    auto *descriptionBox = new ShapeBox(12, withAlpha(Qt::white, 0.05), QColor(), 1, page);
    auto *descriptionLayout = new QVBoxLayout(descriptionBox);
    descriptionLayout->setContentsMargins(12, 12, 12, 12);
    m_descriptionEditor = new MacTextEditor(QString(), appFont(13, QFont::Normal, FontDesign::standard), descriptionBox);
    m_descriptionEditor->setObjectName(QStringLiteral("newTaskDescription"));
    m_descriptionEditor->setBinding(
        TextBinding{[this] { return m_description; }, [this](const QString &t) { m_description = t; }});
    descriptionLayout->addWidget(m_descriptionEditor);
    descriptionBox->setFixedHeight(100);
    descriptionSection->addWidget(descriptionBox);
    column->addLayout(descriptionSection);

    // 4. A spacer, then 5. the add button.
    column->addStretch(1);
    m_addButton = new PaintedButton(
        [this](QPainter &p, const QRectF &r, const PaintedButton &button) {
            const QPainterPath shape = Shapes::continuousRoundedRect(r, 14);
            const QFont font = appFont(15, QFont::Bold);
            p.setFont(font);
            if (m_title.isEmpty()) {
                p.fillPath(shape, withAlpha(Palette::textMuted(), 0.2));
                p.setPen(Qt::white);
                p.drawText(r, Qt::AlignCenter, localized(QStringLiteral("enter_a_title")));
                return;
            }
            p.fillPath(shape, Palette::brandGradient(r));
            if (button.isDown())
                p.fillPath(shape, withAlpha(Qt::black, 0.12));
            const QString text = localized(QStringLiteral("add_to_my_agenda"));
            const qreal w = QFontMetricsF(font).horizontalAdvance(text) + 8 + 16;
            const qreal x = r.center().x() - w / 2;
            p.setPen(Qt::white);
            p.drawText(QRectF(x, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
            IconMap::paint(p, QRectF(x + w - 16, r.center().y() - 8, 16, 16), QStringLiteral("plus.circle.fill"),
                           Qt::white);
        },
        [] { return QSize(200, 28 + QFontMetrics(appFont(15, QFont::Bold)).height()); }, page);
    m_addButton->setObjectName(QStringLiteral("addToAgendaButton"));
    m_addButton->setProperty("focusRingRadius", 14);
    m_addButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_addButton, &QAbstractButton::clicked, this, [this] { addTask(); });
    column->addWidget(m_addButton);
    scroll->setWidget(page);

    connect(&Localizer::instance(), &Localizer::languageChanged, this, &QuickAddTab::retranslate);
    retranslate();
}

QuickAddTab::~QuickAddTab() = default;

void QuickAddTab::retranslate()
{
    const QStringList keys{VR_KEY("task_title_label"), VR_KEY("project_label"), VR_KEY("priority_label"),
                           VR_KEY("description_optional_label")};
    for (int i = 0; i < m_labels.size() && i < keys.size(); ++i)
        m_labels.at(i)->setText(localized(keys.at(i)));
    const QString placeholder = localized(QStringLiteral("task_title_placeholder"));
    m_titleField->setPlaceholderText(placeholder);
    AccessibleControl::setName(m_titleField, localized(QStringLiteral("task_title_label")));
    AccessibleControl::setName(m_descriptionEditor, localized(QStringLiteral("description_optional_label")));
    refresh();
}

void QuickAddTab::refresh()
{
    if (m_selectedProject && m_selectedProject->isDeleted())
        m_selectedProject = nullptr;
    const bool empty = m_title.isEmpty();
    m_addButton->setEnabled(!empty);
    AccessibleControl::setName(m_addButton, localized(empty ? QStringLiteral("enter_a_title")
                                                            : QStringLiteral("add_to_my_agenda")));
    // The glow breathes while the button can add.
    const GlowEffect *glow = GlowEffect::of(m_addButton);
    if (!glow || glow->animate() != !empty)
        GlowEffect::apply(m_addButton, Palette::brand(), 10, !empty);
    Project *project = m_selectedProject.data();
    AccessibleControl::setName(m_projectButton,
                               localized(QStringLiteral("project_label")) + QStringLiteral(", ")
                                   + (project ? project->name() : localized(QStringLiteral("select_project"))));
    for (int i = 0; i < m_chips.size(); ++i) {
        const auto priority = TaskPriority(i);
        AccessibleControl::setName(m_chips.at(i), priorityLabel(priority));
        AccessibleControl::setChosen(m_chips.at(i), priority == m_selectedPriority);
        m_chips.at(i)->updateGeometry();
        m_chips.at(i)->update();
    }
    m_titleBox->update();
    m_projectButton->update();
    m_addButton->update();
}

void QuickAddTab::setTitle(const QString &title)
{
    m_title = title;
    m_titleField->refresh();
    refresh();
}

void QuickAddTab::setDescription(const QString &description)
{
    m_description = description;
    m_descriptionEditor->refresh();
}

void QuickAddTab::setSelectedProject(Project *project)
{
    m_selectedProject = project;
    refresh();
}

void QuickAddTab::setSelectedPriority(TaskPriority priority)
{
    m_selectedPriority = priority;
    refresh();
}

QStringList QuickAddTab::projectMenuTitles() const
{
    QStringList titles{localized(QStringLiteral("no_project_selected"))};
    if (m_projects)
        for (const Project *project : m_projects->results())
            titles << project->name();
    return titles;
}

void QuickAddTab::openProjectMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("newTaskProjectMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(localized(QStringLiteral("no_project_selected")), this, [this] { setSelectedProject(nullptr); });
    menu->addSeparator();
    if (m_projects) {
        for (Project *project : m_projects->results()) {
            QPointer<Project> guard(project);
            menu->addAction(project->name(), this, [this, guard] {
                if (guard)
                    setSelectedProject(guard.data());
            });
        }
    }
    menu->popup(m_projectButton->mapToGlobal(QPoint(0, m_projectButton->height())));
}

TaskItem *QuickAddTab::addTask()
{
    if (m_title.isEmpty() || !m_services.context)
        return nullptr;
    ModelContext &context = *m_services.context;
    const QDateTime now = m_services.clock ? m_services.clock->now() : QDateTime::currentDateTime();
    Project *project = m_selectedProject && !m_selectedProject->isDeleted() ? m_selectedProject.data() : nullptr;
    // Title and description as typed.
    auto *task = new TaskItem(QUuid::createUuid(), m_title, m_description, TaskStatus::todo, m_selectedPriority,
                              std::nullopt, m_selectedDate.startOfDay(), now, project, nullptr);
    if (!context.insert(task)) {
        delete task;
        return nullptr;
    }
    if (!context.save()) {
        // Not added: the sheet stays open with what was typed, for another try.
        context.deleteRecord(task);
        return nullptr;
    }
    const QDate today = now.date();
    if (m_selectedDate == today && m_services.timer)
        m_services.timer->addTaskToQueue(task);
    if (m_close)
        m_close();
    return task;
}

// --- the sheet -----------------------------------------------------------------------

AgendaPlanningSheet::AgendaPlanningSheet(const ScreenServices &services, const QDate &selectedDate,
                                         PlanningTab initialTab, QWidget *parent)
    : SheetDialog(QStringLiteral("agendaPlanningSheet"), QSize(kWidth, kHeight), parent)
    , m_selectedDate(selectedDate)
    , m_selectedTab(initialTab)
{
    QVBoxLayout *column = rootLayout();
    m_title = makeLabel(QStringLiteral("planningSheetTitle"), appFont(20, QFont::Bold), Palette::textPrimary());
    m_title->setTextFormat(Qt::PlainText);
    // A plain cross on a faint disc, unlike the filled cross of the planner's sheets.
    m_close = new SymbolButton(QStringLiteral("xmark"), 14, Palette::textMuted(), QSize(32, 32));
    m_close->setObjectName(QStringLiteral("planningSheetClose"));
    m_close->setCircleFill(withAlpha(Qt::white, 0.05));
    m_close->setCircularHitArea(true);
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setProperty("focusRingRadius", -1);
    m_close->setCursor(Qt::PointingHandCursor);
    AccessibleControl::setNameKey(m_close, VR_KEY("a11y_close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { setPresented(false); });
    column->addWidget(makeHeader(QMargins(24, 24, 24, 24), -1, {m_title}, {m_close}, 0));
    column->addWidget(new HorizontalRule(Palette::borderSubtle(), this));

    if (m_selectedTab == PlanningTab::pickExisting) {
        m_picker = new TaskPlannerPickerContent(services.context, selectedDate, this);
        column->addWidget(m_picker, 1);
    } else {
        m_quickAdd = new QuickAddTab(services, selectedDate, [this] { setPresented(false); }, this);
        column->addWidget(m_quickAdd, 1);
    }
    SheetKeyWindowFix::install(this);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AgendaPlanningSheet::retranslate);
    retranslate();
}

QString AgendaPlanningSheet::title() const
{
    return localized(rawValue(m_selectedTab));
}

void AgendaPlanningSheet::retranslate()
{
    m_title->setText(title());
    setWindowTitle(title());
}

} // namespace vr
