#include "ui/sheets/ProjectSheet.h"

#include "core/Clock.h"
#include "core/PhaseReconciliation.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/Trimming.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ColorGrid.h"
#include "ui/kit/EmojiGrid.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/SheetKeyWindowFix.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/DetailSection.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vr {

namespace {

QColor white(qreal alpha)
{
    return withAlpha(Qt::white, alpha);
}

} // namespace

// One chip of the phase strip: an 80-wide input for the entry at its position and a
// remove button, on a capsule of white at 5 %.
class ProjectSheetPhaseChip final : public ShapeBox
{
public:
    ProjectSheetPhaseChip(ProjectSheet *sheet, int index)
        : ShapeBox(-1, white(0.05), QColor())
        , m_index(index)
    {
        setObjectName(QStringLiteral("phaseChip"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(6);
        field = new MacTextField(localized(QStringLiteral("phase_placeholder")), appFont(12));
        field->setObjectName(QStringLiteral("phaseNameField"));
        field->setFixedWidth(80);
        QPointer<ProjectSheet> guard(sheet);
        field->setBinding({[guard, index]() -> QString {
                               if (!guard)
                                   return {};
                               const QStringList names = guard->phaseNames();
                               return index < names.size() ? names.at(index) : QString();
                           },
                           [guard, index](const QString &text) {
                               if (guard)
                                   guard->setPhaseName(index, text);
                           }});
        removeButton = new SymbolButton(QStringLiteral("xmark"), 8, Palette::textMuted(), QSize(12, 12));
        removeButton->setObjectName(QStringLiteral("removePhaseButton"));
        removeButton->setProperty("focusRingRadius", -1);
        QObject::connect(removeButton, &QAbstractButton::clicked, sheet, [guard, index] {
            if (guard)
                guard->removePhase(index);
        });
        row->addWidget(field);
        row->addWidget(removeButton);
        retranslate();
    }
    int index() const { return m_index; }

    void retranslate()
    {
        field->setPlaceholderText(localized(QStringLiteral("phase_placeholder")));
        AccessibleControl::setName(field, localizedArgs(QStringLiteral("a11y_phase_name"), m_index + 1));
        AccessibleControl::setName(removeButton, localizedArgs(QStringLiteral("a11y_remove_phase"), m_index + 1));
    }

    MacTextField *field = nullptr;
    SymbolButton *removeButton = nullptr;

private:
    int m_index;
};

// --- tables ---------------------------------------------------------

const QStringList &ProjectSheet::emojis()
{
    static const QStringList table = {
        QStringLiteral("📋"), QStringLiteral("🚀"), QStringLiteral("🎯"), QStringLiteral("💡"),
        QStringLiteral("🎨"), QStringLiteral("📊"), QStringLiteral("🔧"), QStringLiteral("📱"),
        QStringLiteral("🌐"), QStringLiteral("🎮"), QStringLiteral("📝"),
        QString::fromUcs4(U"\U0001F3D7\uFE0F"), // building construction, emoji presentation
        QStringLiteral("💼"), QStringLiteral("🔬"), QStringLiteral("📚"), QStringLiteral("🎵"),
        QStringLiteral("🛒"),
        QString::fromUcs4(U"\u26A1"), // high voltage, without a variation selector
        QStringLiteral("🧩"), QStringLiteral("🌟"), QStringLiteral("🔥"), QStringLiteral("🧠"),
        QStringLiteral("💎"), QStringLiteral("🪄"),
    };
    return table;
}

const QStringList &ProjectSheet::colors()
{
    static const QStringList table = {
        QStringLiteral("#7c3aed"), QStringLiteral("#6d28d9"), QStringLiteral("#4f46e5"),
        QStringLiteral("#06b6d4"), QStringLiteral("#10b981"), QStringLiteral("#f59e0b"),
        QStringLiteral("#ec4899"), QStringLiteral("#ef4444"), QStringLiteral("#8b5cf6"),
        QStringLiteral("#3b82f6"), QStringLiteral("#14b8a6"), QStringLiteral("#f97316"),
    };
    return table;
}

// --- the sheet -------------------------------------------------------------------

ProjectSheet::ProjectSheet(ModelContext &context, Project *project, ProjectAction onCreated,
                           ProjectAction onUpdated, QWidget *parent)
    : SheetDialog(QStringLiteral("projectSheet"), QSize(kWidth, kHeight), parent)
    , m_context(context)
    , m_project(project)
    , m_projectId(project ? project->id() : QUuid())
    , m_onCreated(std::move(onCreated))
    , m_onUpdated(std::move(onUpdated))
{
    // The project's values are read once, now; later changes elsewhere do not reach the sheet.
    if (project) {
        m_name = project->name();
        m_description = project->projectDescription();
        m_selectedEmoji = project->emoji();
        m_selectedColor = project->colorHex();
    } else {
        m_selectedEmoji = defaultEmoji();
        m_selectedColor = defaultColor();
    }
    m_phases = phaseDraftsOf(project);

    // An open sheet drops a project that is deleted meanwhile: it closes, writing nothing.
    connect(&m_context, &ModelContext::objectsAboutToBeDeleted, this,
            &ProjectSheet::projectsAboutToBeDeleted);

    buildUi();
    syncChips(); // again now the strip is in the sheet, for the Tab order
    retranslate();
    updateHeader();
    updatePickers();
    updateButtons();
    // Only creating starts in the name input (below); an edited name is not focused
    // on its own, so a long one shows from its start.
    SheetKeyWindowFix::install(this, SheetKeyWindowFix::TextFocus::leave);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ProjectSheet::retranslate);
}

ProjectSheet::~ProjectSheet() = default;

Project *ProjectSheet::project() const
{
    return m_project.data();
}

void ProjectSheet::projectsAboutToBeDeleted(const QList<QUuid> &ids)
{
    if (isEditing() && ids.contains(m_projectId)) {
        m_project.clear();
        setPresented(false);
    }
}

// --- states ----------------------------------------------------------------------

void ProjectSheet::setName(const QString &name)
{
    m_name = name;
    if (m_nameField)
        m_nameField->refresh();
    updateButtons();
}

void ProjectSheet::setDescription(const QString &description)
{
    m_description = description;
    if (m_descriptionEditor)
        m_descriptionEditor->refresh();
    if (m_descriptionPlaceholder)
        m_descriptionPlaceholder->setVisible(m_description.isEmpty());
}

void ProjectSheet::setSelectedEmoji(const QString &emoji)
{
    m_selectedEmoji = emoji;
    updateHeader();
    updatePickers();
}

void ProjectSheet::setSelectedColor(const QString &color)
{
    m_selectedColor = color;
    updatePickers();
}

void ProjectSheet::setNewPhaseName(const QString &name)
{
    m_newPhaseName = name;
    if (m_newPhaseField)
        m_newPhaseField->refresh();
    updateButtons();
}

QStringList ProjectSheet::phaseNames() const
{
    QStringList names;
    names.reserve(m_phases.size());
    for (const PhaseDraft &draft : m_phases)
        names.append(draft.name);
    return names;
}

void ProjectSheet::setPhaseName(int index, const QString &name)
{
    if (index < 0 || index >= m_phases.size())
        return;
    m_phases[index].name = name;
    if (index < m_chips.size())
        m_chips[index]->field->refresh();
}

void ProjectSheet::removePhase(int index)
{
    if (index < 0 || index >= m_phases.size())
        return;
    m_phases.removeAt(index);
    syncChips();
}

void ProjectSheet::movePhase(int from, int to)
{
    if (from < 0 || from >= m_phases.size() || to < 0 || to >= m_phases.size() || from == to)
        return;
    m_phases.move(from, to);
    syncChips();
}

bool ProjectSheet::canSave() const
{
    return !trimmedWhitespaces(m_name).isEmpty();
}

bool ProjectSheet::canAddPhase() const
{
    return !trimmedWhitespaces(m_newPhaseName).isEmpty();
}

void ProjectSheet::addPhase()
{
    const QString name = trimmedWhitespaces(m_newPhaseName);
    if (name.isEmpty())
        return;
    m_phases.append({name, QUuid()});
    setNewPhaseName(QString());
    syncChips();
    if (m_phaseScroll && m_newPhaseField)
        m_phaseScroll->ensureWidgetVisible(m_newPhaseField->parentWidget());
}

// --- writing ---------------------------------------------------------------------

void ProjectSheet::saveProject()
{
    const QString name = trimmedWhitespaces(m_name);
    if (name.isEmpty())
        return;
    if (isEditing()) {
        Project *project = m_project.data();
        if (!project || !project->isInserted()) {
            // The project went while the sheet was open: nothing left to write into.
            setPresented(false);
            return;
        }
        writeEdit(project, name);
        m_context.save(); // a failure keeps the change pending for a later save
        setPresented(false);
        if (m_onUpdated)
            m_onUpdated(project);
    } else {
        Project *project = writeCreate(name);
        m_context.save();
        setPresented(false);
        if (m_onCreated)
            m_onCreated(project);
    }
}

void ProjectSheet::writeEdit(Project *project, const QString &name)
{
    project->setName(name);
    project->setProjectDescription(trimmedWhitespacesAndNewlines(m_description));
    project->setColorHex(m_selectedColor);
    project->setEmoji(m_selectedEmoji);
    // Every chip that stands for one of the project's phases keeps that phase (its
    // tasks stay filed under it); only the phases whose chips were removed go.
    reconcilePhases(m_context, project, m_phases);
}

Project *ProjectSheet::writeCreate(const QString &name)
{
    auto *project = new Project(QUuid::createUuid(), name, trimmedWhitespacesAndNewlines(m_description),
                                m_selectedColor, m_selectedEmoji, m_context.clock().now());
    m_context.insert(project);
    reconcilePhases(m_context, project, m_phases);
    return project;
}

// --- widgets ---------------------------------------------------------------------

void ProjectSheet::buildUi()
{
    QVBoxLayout *root = rootLayout();
    root->addWidget(buildHeader());
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));
    root->addWidget(buildForm(), 1);
    root->addWidget(buildPhases());
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));
    root->addWidget(buildFooter());
}

QWidget *ProjectSheet::buildHeader()
{
    m_headerEmoji = new QLabel;
    m_headerEmoji->setObjectName(QStringLiteral("headerEmoji"));
    m_headerEmoji->setFont(appFont(24, QFont::Normal, FontDesign::standard));
    m_title = makeLabel(QStringLiteral("sheetTitle"), appFont(18, QFont::Bold), Palette::textPrimary());
    return makeHeader(QMargins(24, 24, 24, 16), 10, {m_headerEmoji, m_title}, {makeCloseButton(22)});
}

QWidget *ProjectSheet::buildForm()
{
    auto *scroll = new QuietScrollArea;
    scroll->setObjectName(QStringLiteral("formScroll"));
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *form = new QVBoxLayout(content);
    form->setContentsMargins(24, 20, 24, 20);
    form->setSpacing(24);

    // Name.
    {
        auto *box = new ShapeBox(10, white(0.05), Palette::borderBrand());
        box->setFixedHeight(40);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 0, 14, 0);
        m_nameField = new MacTextField(localized(QStringLiteral("project_name_placeholder")),
                                       appFont(14, QFont::Medium, FontDesign::standard));
        m_nameField->setObjectName(QStringLiteral("nameField"));
        m_nameField->setBinding({[this] { return m_name; }, [this](const QString &text) {
                                     m_name = text;
                                     updateButtons();
                                 }});
        row->addWidget(m_nameField);
        form->addWidget(new DetailSection(VR_KEY("project_name_label"), box, DetailSection::Case::upper,
                                          DetailSection::Look::projectForm));
    }
    // Description.
    {
        auto *box = new ShapeBox(10, white(0.05), Palette::borderSubtle());
        box->setFixedHeight(80);
        auto *stack = new QGridLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        m_descriptionEditor = new MacTextEditor(localized(QStringLiteral("project_description_placeholder")),
                                                appFont(13, QFont::Normal, FontDesign::standard));
        m_descriptionEditor->setObjectName(QStringLiteral("descriptionEditor"));
        // The typed text starts where the placeholder drawn under it does.
        m_descriptionEditor->document()->setDocumentMargin(10);
        m_descriptionEditor->setBinding({[this] { return m_description; }, [this](const QString &text) {
                                             m_description = text;
                                             m_descriptionPlaceholder->setVisible(m_description.isEmpty());
                                         }});
        auto *editorBox = new QWidget;
        auto *editorInset = new QVBoxLayout(editorBox);
        editorInset->setContentsMargins(4, 4, 4, 4);
        editorInset->addWidget(m_descriptionEditor);
        m_descriptionPlaceholder = new QLabel;
        m_descriptionPlaceholder->setObjectName(QStringLiteral("descriptionPlaceholder"));
        m_descriptionPlaceholder->setFont(appFont(13));
        m_descriptionPlaceholder->setContentsMargins(14, 12, 14, 12);
        m_descriptionPlaceholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_descriptionPlaceholder->setWordWrap(true);
        m_descriptionPlaceholder->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(m_descriptionPlaceholder, Palette::textMuted());
        m_descriptionPlaceholder->setVisible(m_description.isEmpty());
        stack->addWidget(editorBox, 0, 0);
        stack->addWidget(m_descriptionPlaceholder, 0, 0);
        form->addWidget(new DetailSection(VR_KEY("project_description_label"), box, DetailSection::Case::upper,
                                          DetailSection::Look::projectForm));
    }
    // Icon.
    {
        m_emojiGrid = new EmojiGrid(emojis(), 8, 42, 6);
        m_emojiGrid->setObjectName(QStringLiteral("emojiGrid"));
        connect(m_emojiGrid, &ChoiceGrid::picked, this, &ProjectSheet::setSelectedEmoji);
        auto *holder = new QWidget;
        auto *centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(m_emojiGrid, 0, Qt::AlignHCenter);
        form->addWidget(new DetailSection(VR_KEY("project_icon_label"), holder, DetailSection::Case::upper,
                                          DetailSection::Look::projectForm));
    }
    // Colour.
    {
        m_colorGrid = new ColorGrid(colors(), 6, 36, 8);
        m_colorGrid->setObjectName(QStringLiteral("colorGrid"));
        connect(m_colorGrid, &ChoiceGrid::picked, this, &ProjectSheet::setSelectedColor);
        auto *holder = new QWidget;
        auto *centre = new QHBoxLayout(holder);
        // Room for the chosen swatch's glow at the edges of the scroll area.
        centre->setContentsMargins(0, 0, 0, 8);
        centre->addWidget(m_colorGrid, 0, Qt::AlignHCenter);
        form->addWidget(new DetailSection(VR_KEY("project_color_label"), holder, DetailSection::Case::upper,
                                          DetailSection::Look::projectForm));
    }
    form->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *ProjectSheet::buildPhases()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("phaseStrip"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(12);

    m_phasesLabel = new QLabel;
    m_phasesLabel->setFont(appFont(11, QFont::Bold));
    m_phasesLabel->setContentsMargins(24, 0, 24, 0);
    setTextColor(m_phasesLabel, Palette::textSecondary());
    column->addWidget(m_phasesLabel);

    auto *scroll = new QuietScrollArea(Qt::Horizontal);
    m_phaseScroll = scroll;
    auto *strip = new QWidget;
    strip->setAttribute(Qt::WA_TranslucentBackground);
    m_chipRow = new QHBoxLayout(strip);
    m_chipRow->setContentsMargins(24, 0, 24, 0);
    m_chipRow->setSpacing(8);

    // The new-phase chip, last in the row.
    auto *newChip = new QWidget;
    auto *newRow = new QHBoxLayout(newChip);
    newRow->setContentsMargins(0, 0, 0, 0);
    newRow->setSpacing(8);
    auto *inputBox = new ShapeBox(-1, white(0.03), Palette::borderSubtle());
    auto *inputRow = new QHBoxLayout(inputBox);
    inputRow->setContentsMargins(10, 6, 10, 6);
    m_newPhaseField = new MacTextField(localized(QStringLiteral("new_phase_placeholder")), appFont(12));
    m_newPhaseField->setObjectName(QStringLiteral("newPhaseField"));
    m_newPhaseField->setFixedWidth(100);
    m_newPhaseField->setBinding({[this] { return m_newPhaseName; }, [this](const QString &text) {
                                     m_newPhaseName = text;
                                     updateButtons();
                                 }});
    m_newPhaseField->setOnSubmit([this] { addPhase(); });
    inputRow->addWidget(m_newPhaseField);
    auto *add = new SymbolButton(QStringLiteral("plus.circle.fill"), 18, Palette::brandLight(), QSize(20, 20));
    add->setObjectName(QStringLiteral("addPhaseButton"));
    add->setCircularHitArea(true);
    AccessibleControl::setNameKey(add, VR_KEY("a11y_add_phase"));
    connect(add, &QAbstractButton::clicked, this, &ProjectSheet::addPhase);
    m_addPhaseButton = add;
    newRow->addWidget(inputBox);
    newRow->addWidget(add);

    m_chipRow->addWidget(newChip);
    m_chipRow->addStretch(1);
    syncChips();

    scroll->setWidget(strip);
    scroll->setFixedHeight(strip->sizeHint().height());
    column->addWidget(scroll);
    return box;
}

QWidget *ProjectSheet::buildFooter()
{
    m_cancelButton = new GhostButton;
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new PrimaryButton;
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setSymbol(isEditing() ? QStringLiteral("checkmark") : QStringLiteral("plus"));
    connect(m_saveButton, &QAbstractButton::clicked, this, &ProjectSheet::saveProject);
    return makeFooter(m_cancelButton, m_saveButton);
}

void ProjectSheet::syncChips()
{
    if (!m_chipRow)
        return;
    // Chips stand for positions: only the count changes; every chip then reads its entry again.
    while (m_chips.size() > m_phases.size()) {
        ProjectSheetPhaseChip *chip = m_chips.takeLast();
        m_chipRow->removeWidget(chip);
        chip->hide();
        chip->deleteLater(); // its own button may be the one that asked for this
    }
    while (m_chips.size() < m_phases.size()) {
        auto *chip = new ProjectSheetPhaseChip(this, int(m_chips.size()));
        m_chipRow->insertWidget(int(m_chips.size()), chip);
        m_chips.append(chip);
    }
    for (ProjectSheetPhaseChip *chip : std::as_const(m_chips))
        chip->field->refresh();
    // Tab goes along the strip as drawn: each phase and its remove button in order,
    // then the new phase's field and its add button.
    QList<QWidget *> order;
    for (ProjectSheetPhaseChip *chip : std::as_const(m_chips))
        order << chip->field << chip->removeButton;
    order << m_newPhaseField << m_addPhaseButton;
    KeyboardAccess::chainTabOrder(m_phaseScroll, order);
}

void ProjectSheet::updateHeader()
{
    if (m_headerEmoji)
        m_headerEmoji->setText(m_selectedEmoji);
}

void ProjectSheet::updatePickers()
{
    const QColor tint = colorFromHex(m_selectedColor);
    m_emojiGrid->setTint(tint);
    m_emojiGrid->setValue(m_selectedEmoji);
    m_colorGrid->setValue(m_selectedColor);
}

void ProjectSheet::updateButtons()
{
    if (m_saveButton)
        m_saveButton->setEnabled(canSave());
    if (m_addPhaseButton)
        m_addPhaseButton->setEnabled(canAddPhase());
}

void ProjectSheet::retranslate()
{
    m_title->setText(isEditing() ? localized(QStringLiteral("edit_project_title"))
                                 : localized(QStringLiteral("create_project_title")));
    setWindowTitle(m_title->text()); // the dialog's name for a screen reader
    m_descriptionPlaceholder->setText(localized(QStringLiteral("project_description_placeholder")));
    m_phasesLabel->setText(localized(QStringLiteral("default_phases_label")));
    m_cancelButton->setText(localized(QStringLiteral("cancel_button")));
    m_saveButton->setText(isEditing() ? localized(QStringLiteral("save_project_action"))
                                      : localized(QStringLiteral("create_project_action")));
    m_nameField->setPlaceholderText(localized(QStringLiteral("project_name_placeholder")));
    m_newPhaseField->setPlaceholderText(localized(QStringLiteral("new_phase_placeholder")));
    // The inputs are named by their section's label, the new phase by what it is.
    AccessibleControl::setName(m_nameField, localized(QStringLiteral("project_name_label")));
    AccessibleControl::setName(m_descriptionEditor, localized(QStringLiteral("project_description_label")));
    AccessibleControl::setName(m_newPhaseField, localized(QStringLiteral("a11y_new_phase_name")));
    m_emojiGrid->setAccessibleName(localized(QStringLiteral("project_icon_label")));
    m_colorGrid->setAccessibleName(localized(QStringLiteral("project_color_label")));
    for (ProjectSheetPhaseChip *chip : std::as_const(m_chips))
        chip->retranslate();
}

void ProjectSheet::showEvent(QShowEvent *event)
{
    SheetDialog::showEvent(event);
    // Creating starts in the name input. Editing gives the keys to the sheet itself
    // until Tab or a click moves them: otherwise the window's activation would put
    // the caret in its first input, the name.
    if (!isEditing())
        m_nameField->setFocusRequested(true);
    else
        setFocus(Qt::OtherFocusReason);
}

} // namespace vr
