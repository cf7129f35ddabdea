#include "ui/sheets/AddTaskSheet.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "core/Trimming.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TaskColors.h"
#include "ui/sheets/OptionCapsule.h"
#include "ui/sheets/PriorityKey.h"
#include "ui/sheets/DetailSection.h"
#include "ui/sheets/EditorBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vr {

namespace {

// A priority toggle: white on the priority's colour when chosen.
OptionCapsule::Look priorityLook(TaskPriority priority)
{
    const QColor colour = priorityColor(priority);
    OptionCapsule::Look look;
    look.chosenFill = colour;
    look.chosenStroke = withAlpha(colour, 0.5);
    look.chosenText = Qt::white;
    look.text = Palette::textMuted();
    return look;
}

// A phase chip: white on brand when chosen, no outline.
OptionCapsule::Look phaseLook()
{
    OptionCapsule::Look look;
    look.chosenFill = Palette::brand();
    look.chosenText = Qt::white;
    look.text = Palette::textMuted();
    return look;
}

} // namespace

AddTaskSheet::AddTaskSheet(ModelContext &context, Project *initialProject, ProjectPhase *initialPhase,
                           const std::optional<QDateTime> &initialDate, QWidget *parent)
    : SheetDialog(QStringLiteral("addTaskSheet"), QSize(kWidth, kHeight), parent)
    , m_context(context)
    , m_project(initialProject)
{
    // Seeding: the given phase, else the project's first; a preset day is planned.
    if (initialPhase)
        m_phaseID = initialPhase->id();
    else if (initialProject && !initialProject->sortedPhases().isEmpty())
        m_phaseID = initialProject->sortedPhases().first()->id();
    if (initialDate && initialDate->isValid()) {
        m_planned.date = *initialDate;
        m_planned.isOn = true;
    }

    connect(&m_context, &ModelContext::objectsAboutToBeDeleted, this, &AddTaskSheet::objectsAboutToBeDeleted);
    buildUi();
    retranslate();
    updatePriorities();
    updatePhases();
    updateDates();
    updateButtons();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AddTaskSheet::retranslate);
}

AddTaskSheet::~AddTaskSheet() = default;

void AddTaskSheet::objectsAboutToBeDeleted(const QList<QUuid> &ids)
{
    // The project going away takes the sheet's purpose with it.
    if (m_project && ids.contains(m_project->id()))
        setPresented(false);
    else if (m_phaseID && ids.contains(*m_phaseID))
        QMetaObject::invokeMethod(this, &AddTaskSheet::updatePhases, Qt::QueuedConnection);
}

// --- states ----------------------------------------------------------------------

void AddTaskSheet::setTitle(const QString &title)
{
    m_title = title;
    if (m_titleField)
        m_titleField->refresh();
    updateButtons();
}

void AddTaskSheet::setDescription(const QString &description)
{
    m_description = description;
    if (m_descriptionBox)
        m_descriptionBox->refresh();
}

void AddTaskSheet::setSelectedPriority(TaskPriority priority)
{
    m_priority = priority;
    updatePriorities();
}

void AddTaskSheet::setSelectedPhaseID(const QUuid &phaseID)
{
    m_phaseID = phaseID;
    updatePhases();
}

bool AddTaskSheet::canCreate() const
{
    return !trimmedWhitespaces(m_title).isEmpty();
}

QString AddTaskSheet::dateText(DateKind kind) const
{
    return kind == DateKind::planning ? m_planned.text(VR_KEY("plan_label"), VR_KEY("not_planned"))
                                      : m_due.text(VR_KEY("deadline_label"), VR_KEY("no_deadline"));
}

// --- dates -----------------------------------------------------------------------

PopoverFrame *AddTaskSheet::openPicker(DateKind kind)
{
    const bool planning = kind == DateKind::planning;
    return openDatePicker(
        planning ? m_plannedBox : m_dueBox,
        planning ? QStringLiteral("planningPopover") : QStringLiteral("deadlinePopover"), m_context,
        [this, kind] { return date(kind).shown(m_context.clock().now()); },
        [this, kind](const QDateTime &day) { pickDate(kind, day); }, [this, kind] { validateDate(kind); });
}

void AddTaskSheet::pickDate(DateKind kind, const QDateTime &day)
{
    choice(kind).pick(day);
    updateDates();
}

void AddTaskSheet::validateDate(DateKind kind)
{
    choice(kind).validate(m_context.clock().now());
    closePicker();
    updateDates();
}

void AddTaskSheet::clearDate(DateKind kind)
{
    choice(kind).clear();
    updateDates();
}

// --- creating --------------------------------------------------------------------

TaskItem *AddTaskSheet::createTask()
{
    const QString title = trimmedWhitespaces(m_title);
    if (title.isEmpty())
        return nullptr;
    Project *project = m_project.data();
    ProjectPhase *phase = nullptr;
    if (project && m_phaseID) {
        for (ProjectPhase *candidate : project->sortedPhases()) {
            if (candidate->id() == *m_phaseID) {
                phase = candidate;
                break;
            }
        }
    }
    auto *task = new TaskItem(QUuid::createUuid(), title, trimmedWhitespacesAndNewlines(m_description),
                              TaskStatus::todo, m_priority, m_due.value(), m_planned.value(),
                              m_context.clock().now(), project, phase);
    if (!task->isInserted())
        m_context.insert(task);
    m_context.save();
    QPointer<TaskItem> created(task);
    setPresented(false);
    if (created)
        Q_EMIT taskCreated(created);
    return created;
}

// --- widgets ---------------------------------------------------------------------

void AddTaskSheet::buildUi()
{
    QVBoxLayout *root = rootLayout();
    root->addWidget(buildHeader());
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));
    root->addWidget(buildForm(), 1);
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));
    root->addWidget(buildFooter());
}

QWidget *AddTaskSheet::buildHeader()
{
    m_headerIcon = new QLabel;
    m_headerIcon->setObjectName(QStringLiteral("headerIcon"));
    if (m_project) {
        m_headerIcon->setFont(appFont(24, QFont::Normal, FontDesign::standard));
        m_headerIcon->setText(m_project->emoji());
    } else {
        m_headerIcon->setPixmap(
            IconMap::pixmap(QStringLiteral("checklist"), QSize(24, 24), Palette::brand(), devicePixelRatioF()));
    }

    m_headerTitle = makeLabel(QStringLiteral("sheetTitle"), appFont(18, QFont::Bold), Palette::textPrimary());
    // The project's name, cut to the header's width.
    m_headerSubtitle = new ElidedLabel(QString(), appFont(12, QFont::Medium), Palette::textMuted());
    m_headerSubtitle->setObjectName(QStringLiteral("sheetSubtitle"));
    return makeHeader(QMargins(24, 24, 24, 16), 12,
                      {m_headerIcon, stackedLines(2, m_headerTitle, m_headerSubtitle)}, {makeCloseButton(22)});
}

QWidget *AddTaskSheet::buildForm()
{
    auto *scroll = new QuietScrollArea;
    scroll->setObjectName(QStringLiteral("formScroll"));
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(24, 20, 24, 20);
    form->setSpacing(24);
    const QColor fieldFill = withAlpha(Qt::white, 0.05);

    // Title.
    {
        auto *box = new ShapeBox(10, fieldFill, Palette::borderBrand());
        box->setFixedHeight(40);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 0, 14, 0);
        m_titleField = new MacTextField(localized(QStringLiteral("task_name_placeholder")),
                                        appFont(14, QFont::Medium, FontDesign::standard));
        m_titleField->setObjectName(QStringLiteral("titleField"));
        m_titleField->setBinding({[this] { return m_title; }, [this](const QString &text) {
                                      m_title = text;
                                      updateButtons();
                                  }});
        row->addWidget(m_titleField);
        form->addWidget(new DetailSection(VR_KEY("task_title_label"), box, DetailSection::Case::upper));
    }
    // Description.
    {
        m_descriptionBox = new EditorBox(VR_KEY("add_details_placeholder"), appFont(13, QFont::Normal, FontDesign::standard),
                                         10, fieldFill, Palette::borderBrand());
        m_descriptionBox->setObjectName(QStringLiteral("descriptionBox"));
        m_descriptionBox->setFixedHeight(80);
        m_descriptionBox->setBinding({[this] { return m_description; },
                                      [this](const QString &text) { m_description = text; }});
        form->addWidget(
            new DetailSection(VR_KEY("description_optional_label"), m_descriptionBox, DetailSection::Case::upper));
    }
    // Priority.
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (TaskPriority priority : allTaskPriorities()) {
            auto *toggle = new OptionCapsule(localized(priorityKey(priority)), priorityLook(priority));
            toggle->setObjectName(QStringLiteral("priorityToggle"));
            toggle->setProperty("priority", int(rawValue(priority)));
            connect(toggle, &QAbstractButton::clicked, this, [this, priority] { setSelectedPriority(priority); });
            layout->addWidget(toggle);
            m_priorityToggles.append(toggle);
        }
        layout->addStretch(1);
        form->addWidget(new DetailSection(VR_KEY("priority_label_metadata"), row, DetailSection::Case::upper));
    }
    // Planning day and deadline, side by side.
    {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(20);
        m_plannedBox = new DateBox;
        m_plannedBox->setObjectName(QStringLiteral("planningBox"));
        connect(m_plannedBox, &QAbstractButton::clicked, this, [this] { openPicker(DateKind::planning); });
        connect(m_plannedBox, &DateBox::clearClicked, this, [this] { clearDate(DateKind::planning); });
        m_dueBox = new DateBox;
        m_dueBox->setObjectName(QStringLiteral("deadlineBox"));
        connect(m_dueBox, &QAbstractButton::clicked, this, [this] { openPicker(DateKind::deadline); });
        connect(m_dueBox, &DateBox::clearClicked, this, [this] { clearDate(DateKind::deadline); });
        // Named by what they are: their text is only the date, or that there is none.
        AccessibleControl::setNameKey(m_plannedBox, VR_KEY("planning_label"));
        AccessibleControl::setNameKey(m_dueBox, VR_KEY("deadline_label"));
        layout->addWidget(new DetailSection(VR_KEY("planning_label"), m_plannedBox, DetailSection::Case::upper), 1);
        layout->addWidget(new DetailSection(VR_KEY("deadline_label"), m_dueBox, DetailSection::Case::upper), 1);
        form->addWidget(row);
    }
    // Phase, when the project has phases: one line of chips, which scrolls on its
    // own when the names are longer than the form is wide (the form never scrolls
    // sideways).
    {
        m_phaseScroll = new QuietScrollArea(Qt::Horizontal);
        m_phaseScroll->setObjectName(QStringLiteral("phaseChips"));
        auto *row = new QWidget;
        row->setAttribute(Qt::WA_TranslucentBackground);
        m_phaseRow = new QHBoxLayout(row);
        m_phaseRow->setContentsMargins(0, 0, 0, 0);
        m_phaseRow->setSpacing(8);
        m_phaseRow->addStretch(1);
        m_phaseScroll->setWidget(row);
        m_phaseSection = new DetailSection(VR_KEY("phase_label"), m_phaseScroll, DetailSection::Case::upper);
        form->addWidget(m_phaseSection);
    }
    form->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *AddTaskSheet::buildFooter()
{
    m_cancelButton = new GhostButton;
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_createButton = new PrimaryButton;
    m_createButton->setObjectName(QStringLiteral("createButton"));
    m_createButton->setSymbol(QStringLiteral("plus"));
    connect(m_createButton, &QAbstractButton::clicked, this, [this] { createTask(); });
    return makeFooter(m_cancelButton, m_createButton);
}

void AddTaskSheet::updateButtons()
{
    if (m_createButton)
        m_createButton->setEnabled(canCreate());
}

void AddTaskSheet::updatePriorities()
{
    for (OptionCapsule *toggle : std::as_const(m_priorityToggles))
        toggle->setChosen(toggle->property("priority").toInt() == int(rawValue(m_priority)));
}

void AddTaskSheet::updatePhases()
{
    const QList<ProjectPhase *> phases = m_project ? m_project->sortedPhases() : QList<ProjectPhase *>();
    m_phaseSection->setVisible(!phases.isEmpty());
    while (m_phaseChips.size() > phases.size()) {
        OptionCapsule *chip = m_phaseChips.takeLast();
        m_phaseRow->removeWidget(chip);
        chip->deleteLater();
    }
    while (m_phaseChips.size() < phases.size()) {
        auto *chip = new OptionCapsule(QString(), phaseLook());
        chip->setObjectName(QStringLiteral("phaseChip"));
        connect(chip, &QAbstractButton::clicked, this, [this, chip] {
            setSelectedPhaseID(chip->property("phaseID").toUuid());
        });
        m_phaseRow->insertWidget(int(m_phaseChips.size()), chip);
        m_phaseChips.append(chip);
    }
    for (qsizetype i = 0; i < phases.size(); ++i) {
        OptionCapsule *chip = m_phaseChips.at(i);
        chip->setText(phases.at(i)->name());
        chip->setProperty("phaseID", phases.at(i)->id());
        chip->setChosen(m_phaseID && *m_phaseID == phases.at(i)->id());
        chip->updateGeometry();
    }
    m_phaseRow->activate();
    m_phaseScroll->setFixedHeight(m_phaseRow->sizeHint().height());
    // The chosen chip in view, once the line has its width.
    QMetaObject::invokeMethod(this, &AddTaskSheet::showChosenPhase, Qt::QueuedConnection);
}

void AddTaskSheet::showChosenPhase()
{
    for (OptionCapsule *chip : std::as_const(m_phaseChips)) {
        if (chip->isChosen()) {
            m_phaseScroll->ensureWidgetVisible(chip, QuietScrollArea::kFocusMargin, 0);
            return;
        }
    }
}

void AddTaskSheet::updateDates()
{
    auto look = [this](DateKind kind, const QString &symbol) {
        const bool on = date(kind).isOn;
        DateBox::Look l;
        l.symbol = symbol;
        l.symbolColor = on ? Palette::brandLight() : Palette::textMuted();
        l.text = dateText(kind);
        l.textColor = on ? Palette::textPrimary() : Palette::textMuted();
        l.fill = on ? withAlpha(Palette::brand(), 0.1) : withAlpha(Qt::white, 0.04);
        l.stroke = on ? withAlpha(Palette::brand(), 0.3) : Palette::borderSubtle();
        l.clearable = on;
        return l;
    };
    m_plannedBox->setLook(look(DateKind::planning, QStringLiteral("calendar.badge.clock")));
    m_dueBox->setLook(look(DateKind::deadline, QStringLiteral("flag.fill")));
}

void AddTaskSheet::retranslate()
{
    m_headerTitle->setText(localized(QStringLiteral("new_task_header")));
    setWindowTitle(m_headerTitle->text()); // the dialog's name for a screen reader
    m_headerSubtitle->setText(m_project ? m_project->name() : localized(QStringLiteral("global_task")));
    m_titleField->setPlaceholderText(localized(QStringLiteral("task_name_placeholder")));
    m_titleField->setAccessibleName(localized(QStringLiteral("task_title_label")));
    for (OptionCapsule *toggle : std::as_const(m_priorityToggles)) {
        toggle->setText(localized(priorityKey(TaskPriority(toggle->property("priority").toInt()))));
        toggle->updateGeometry();
    }
    m_cancelButton->setText(localized(QStringLiteral("cancel")));
    m_createButton->setText(localized(QStringLiteral("create_task")));
    updateDates();
}

void AddTaskSheet::showEvent(QShowEvent *event)
{
    SheetDialog::showEvent(event);
    // The title takes the keyboard as the sheet opens.
    m_titleField->setFocusRequested(true);
}

} // namespace vr
