#include "ui/sheets/ManagePhasesSheet.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/Trimming.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/KeptWidgets.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace vr {

namespace {

const char kRowMime[] = "application/x-vosken-phase-row";

// The list: a drop target for rows dragged within it.
class PhaseList final : public QWidget
{
public:
    PhaseList(ManagePhasesSheet *sheet, std::function<int(int y)> offsetAt)
        : m_sheet(sheet)
        , m_offsetAt(std::move(offsetAt))
    {
        setObjectName(QStringLiteral("phaseList"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kRowMime)) && event->source())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        if (event->mimeData()->hasFormat(QString::fromLatin1(kRowMime)) && event->source())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent *event) override
    {
        bool ok = false;
        const int from = QString::fromLatin1(event->mimeData()->data(QString::fromLatin1(kRowMime))).toInt(&ok);
        if (!ok || !event->source()) {
            event->ignore();
            return;
        }
        m_sheet->movePhases({from}, m_offsetAt(int(event->position().y())));
        event->acceptProposedAction();
    }

private:
    ManagePhasesSheet *m_sheet;
    std::function<int(int)> m_offsetAt;
};

} // namespace

// One phase of the list: a drag handle, the name (or its rename field and "OK"), the
// edit button and the delete button.
class PhaseRow final : public QWidget
{
public:
    PhaseRow(ManagePhasesSheet *sheet, ProjectPhase *phase)
        : m_sheet(sheet)
        , m_phase(phase)
    {
        setObjectName(QStringLiteral("phaseRow"));
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::StrongFocus);
        setProperty("focusRingRadius", 8);
        AccessibleControl::setRole(this, QAccessible::ListItem);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 8, 20, 8);
        row->setSpacing(12);

        auto *handle = new QLabel;
        handle->setObjectName(QStringLiteral("dragHandle"));
        handle->setPixmap(IconMap::pixmap(QStringLiteral("line.3.horizontal"), QSize(14, 14), Palette::textMuted(),
                                          devicePixelRatioF()));
        handle->setCursor(Qt::OpenHandCursor);

        m_name = new ElidedLabel(QString(), appFont(14, QFont::Medium), Palette::textPrimary());
        m_name->setObjectName(QStringLiteral("phaseName"));

        m_field = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard));
        m_field->setObjectName(QStringLiteral("renameField"));
        QPointer<ManagePhasesSheet> guard(sheet);
        m_field->setBinding({[guard] { return guard ? guard->editingName() : QString(); },
                             [guard](const QString &text) {
                                 if (guard)
                                     guard->m_editingName = text;
                             }});
        m_field->setOnSubmit([this] { m_sheet->saveEdit(m_phase); });
        m_ok = new PrimaryButton(QStringLiteral("OK"));
        m_ok->setObjectName(QStringLiteral("renameOkButton"));
        connect(m_ok, &QAbstractButton::clicked, this, [this] { m_sheet->saveEdit(m_phase); });

        m_edit = new SymbolButton(QStringLiteral("pencil"), 12, Palette::textMuted(), QSize(22, 22));
        m_edit->setObjectName(QStringLiteral("renamePhaseButton"));
        m_edit->setFocusPolicy(Qt::StrongFocus);
        connect(m_edit, &QAbstractButton::clicked, this, [this] { m_sheet->startRename(m_phase); });
        m_delete = new SymbolButton(QStringLiteral("trash"), 12, withAlpha(Palette::error(), 0.7), QSize(22, 22));
        m_delete->setObjectName(QStringLiteral("deletePhaseButton"));
        m_delete->setFocusPolicy(Qt::StrongFocus);
        connect(m_delete, &QAbstractButton::clicked, this, [this] { m_sheet->deletePhase(m_phase); });

        row->addWidget(handle);
        row->addWidget(m_name, 1);
        row->addWidget(m_field, 1);
        row->addWidget(m_ok);
        row->addWidget(m_edit);
        row->addWidget(m_delete);
        retranslate();
        sync();
    }

    ProjectPhase *phase() const { return m_phase.data(); }
    MacTextField *field() const { return m_field; }

    void sync()
    {
        const bool renaming = m_phase && m_sheet->editingPhaseId() == m_phase->id();
        const QString name = m_phase ? m_phase->name() : QString();
        m_name->setText(name);
        setAccessibleName(name);
        m_name->setVisible(!renaming);
        m_edit->setVisible(!renaming);
        m_field->setVisible(renaming);
        m_ok->setVisible(renaming);
        if (renaming && !m_wasRenaming) {
            m_field->refresh();
            m_field->setFocusRequested(true);
        }
        m_wasRenaming = renaming;
    }

    void retranslate()
    {
        m_field->setPlaceholderText(localized(QStringLiteral("phase_name_label")));
        m_field->setAccessibleName(localized(QStringLiteral("phase_name_label")));
        m_edit->setAccessibleName(localized(QStringLiteral("a11y_rename_phase")));
        m_edit->setToolTip(m_edit->accessibleName());
        m_delete->setAccessibleName(localized(QStringLiteral("a11y_delete_phase")));
        m_delete->setToolTip(m_delete->accessibleName());
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressPos = event->position().toPoint();
        QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton) || m_pressPos.isNull()
            || (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        m_pressPos = QPoint();
        const int offset = int(m_sheet->phases().indexOf(m_phase.data()));
        if (offset < 0)
            return;
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(kRowMime), QByteArray::number(offset));
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->setPixmap(grab());
        drag->setHotSpot(event->position().toPoint());
        drag->exec(Qt::MoveAction);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int offset = int(m_sheet->phases().indexOf(m_phase.data()));
        if (offset >= 0 && event->modifiers() == Qt::AltModifier
            && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            const QUuid id = m_phase->id();
            m_sheet->movePhases({offset}, event->key() == Qt::Key_Up ? offset - 1 : offset + 2);
            m_sheet->focusRow(id);
            return;
        }
        if (offset >= 0 && event->modifiers() == Qt::NoModifier
            && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
            m_sheet->deletePhases({offset});
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    ManagePhasesSheet *m_sheet;
    QPointer<ProjectPhase> m_phase;
    ElidedLabel *m_name = nullptr;
    MacTextField *m_field = nullptr;
    PrimaryButton *m_ok = nullptr;
    SymbolButton *m_edit = nullptr;
    SymbolButton *m_delete = nullptr;
    QPoint m_pressPos;
    bool m_wasRenaming = false;
};

// --- the sheet -------------------------------------------------------------------

ManagePhasesSheet::ManagePhasesSheet(ModelContext &context, Project *project, QWidget *parent)
    : SheetDialog(QStringLiteral("managePhasesSheet"), QSize(kWidth, kHeight), parent)
    , m_context(context)
    , m_project(project)
    , m_projectId(project ? project->id() : QUuid())
{
    // The rows follow every change of the project's phases, wherever it is made.
    const QUuid projectId = m_projectId;
    m_phases = new LiveQuery<ProjectPhase>(
        &m_context, [projectId](const ProjectPhase &p) { return p.project() && p.project()->id() == projectId; }, {},
        ModelKind::project, this);
    connect(m_phases, &LiveQueryBase::resultsChanged, this, &ManagePhasesSheet::syncRows);
    connect(&m_context, &ModelContext::objectsAboutToBeDeleted, this, &ManagePhasesSheet::objectsAboutToBeDeleted);
    buildUi();
    retranslate();
    syncRows();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ManagePhasesSheet::retranslate);
}

ManagePhasesSheet::~ManagePhasesSheet() = default;

QList<ProjectPhase *> ManagePhasesSheet::phases() const
{
    Project *project = m_project.data();
    return project ? project->sortedPhases() : QList<ProjectPhase *>();
}

void ManagePhasesSheet::objectsAboutToBeDeleted(const QList<QUuid> &ids)
{
    if (ids.contains(m_projectId))
        setPresented(false);
}

// --- adding and renaming ---------------------------------------------------------

void ManagePhasesSheet::setNewPhaseName(const QString &name)
{
    m_newPhaseName = name;
    m_newPhaseField->refresh();
    m_addButton->setEnabled(canAddPhase());
}

bool ManagePhasesSheet::canAddPhase() const
{
    return !trimmedWhitespaces(m_newPhaseName).isEmpty();
}

void ManagePhasesSheet::addPhase()
{
    const QString name = trimmedWhitespaces(m_newPhaseName);
    Project *project = m_project.data();
    if (name.isEmpty() || !project || !project->isInserted())
        return;
    auto *phase = new ProjectPhase(QUuid::createUuid(), name, phases().size(), nullptr, m_context.clock().now());
    phase->setProject(project);
    if (!phase->isInserted())
        m_context.insert(phase);
    setNewPhaseName(QString());
    m_context.save();
}

void ManagePhasesSheet::setEditingName(const QString &name)
{
    m_editingName = name;
    for (PhaseRow *row : std::as_const(m_rowWidgets))
        row->field()->refresh();
}

void ManagePhasesSheet::startRename(ProjectPhase *phase)
{
    if (!phase)
        return;
    // Only one rename at a time: another one open is dropped unsaved.
    m_editingPhaseId = phase->id();
    m_editingName = phase->name();
    for (PhaseRow *row : std::as_const(m_rowWidgets))
        row->sync();
}

void ManagePhasesSheet::saveEdit(ProjectPhase *phase)
{
    const QString name = trimmedWhitespaces(m_editingName);
    if (phase && phase->isInserted() && !name.isEmpty()) {
        phase->setName(name);
        m_context.save();
    }
    m_editingPhaseId.reset();
    for (PhaseRow *row : std::as_const(m_rowWidgets))
        row->sync();
}

// --- moving and deleting ---------------------------------------------------------

void ManagePhasesSheet::movePhases(const QList<int> &sources, int destination)
{
    const QList<ProjectPhase *> order = moved(phases(), sources, destination);
    for (int i = 0; i < order.size(); ++i)
        order.at(i)->setOrderIndex(i);
    m_context.save();
}

void ManagePhasesSheet::deletePhases(const QList<int> &offsets)
{
    const QList<ProjectPhase *> listed = phases();
    QList<int> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    QList<ProjectPhase *> doomed;
    for (int offset : sorted) {
        if (offset >= 0 && offset < listed.size() && !doomed.contains(listed.at(offset)))
            doomed.append(listed.at(offset));
    }
    for (ProjectPhase *phase : doomed)
        m_context.deleteRecord(phase);
    renumber();
    m_context.save();
}

void ManagePhasesSheet::deletePhase(ProjectPhase *phase)
{
    const int offset = int(phases().indexOf(phase));
    if (offset >= 0)
        deletePhases({offset});
}

void ManagePhasesSheet::renumber()
{
    // What stays is numbered 0 to n-1 in its order, so no two phases share a place.
    Project *project = m_project.data();
    if (!project)
        return;
    const QList<ProjectPhase *> remaining = project->sortedPhases();
    for (int i = 0; i < remaining.size(); ++i)
        remaining.at(i)->setOrderIndex(i);
}

int ManagePhasesSheet::dropOffset(int y) const
{
    int offset = 0;
    for (PhaseRow *row : m_rowWidgets) {
        if (row->geometry().center().y() < y)
            ++offset;
    }
    return offset;
}

void ManagePhasesSheet::focusRow(const QUuid &id)
{
    for (PhaseRow *row : std::as_const(m_rowWidgets)) {
        if (row->phase() && row->phase()->id() == id)
            row->setFocus(Qt::OtherFocusReason);
    }
}

// --- widgets ---------------------------------------------------------------------

void ManagePhasesSheet::buildUi()
{
    QVBoxLayout *root = rootLayout();

    // Header.
    m_title = makeLabel(QStringLiteral("sheetTitle"), appFont(20, QFont::Bold), Palette::textPrimary());
    m_projectName = makeLabel(QStringLiteral("projectName"), appFont(13, QFont::Medium), Palette::textMuted());
    // The label wraps and measures all it holds: no more of the name than the
    // widest line shows.
    m_projectName->setText(m_project ? ElidedText::start(m_project->name(), m_projectName->font()) : QString());
    // A long name goes on over more lines rather than being cut at the sheet's edge.
    m_projectName->setWordWrap(true);
    root->addWidget(makeHeader(QMargins(24, 24, 24, 24), -1, {stackedLines(4, m_title, m_projectName)},
                               {makeCloseButton(24)}));
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));

    // Add row.
    auto *addRow = new ShapeBox(0, withAlpha(Qt::white, 0.02));
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(20, 20, 20, 20);
    addLayout->setSpacing(12);
    auto *fieldBox = new ShapeBox(8, withAlpha(Qt::white, 0.05), Palette::borderSubtle());
    auto *fieldLayout = new QHBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(12, 8, 12, 8);
    m_newPhaseField = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard));
    m_newPhaseField->setObjectName(QStringLiteral("newPhaseField"));
    m_newPhaseField->setBinding({[this] { return m_newPhaseName; }, [this](const QString &text) {
                                     m_newPhaseName = text;
                                     m_addButton->setEnabled(canAddPhase());
                                 }});
    fieldLayout->addWidget(m_newPhaseField);
    m_addButton = new PrimaryButton;
    m_addButton->setObjectName(QStringLiteral("addPhaseButton"));
    m_addButton->setSymbol(QStringLiteral("plus"));
    m_addButton->setFixedSize(32, 32);
    m_addButton->setEnabled(false);
    connect(m_addButton, &QAbstractButton::clicked, this, &ManagePhasesSheet::addPhase);
    addLayout->addWidget(fieldBox, 1);
    addLayout->addWidget(m_addButton);
    root->addWidget(addRow);
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));

    // The list.
    auto *scroll = new QuietScrollArea;
    scroll->setObjectName(QStringLiteral("phaseScroll"));
    m_list = new PhaseList(this, [this](int y) { return dropOffset(y); });
    m_rows = new QVBoxLayout(m_list);
    m_rows->setContentsMargins(0, 8, 0, 8);
    m_rows->setSpacing(0);
    m_rows->addStretch(1);
    scroll->setWidget(m_list);
    root->addWidget(scroll, 1);
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));

    // Done.
    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 20, 20, 20);
    m_doneButton = new PrimaryButton;
    m_doneButton->setObjectName(QStringLiteral("doneButton"));
    m_doneButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_doneButton, &QAbstractButton::clicked, this, [this] { setPresented(false); });
    footerRow->addWidget(m_doneButton);
    root->addWidget(footer);
}

void ManagePhasesSheet::syncRows()
{
    const QList<ProjectPhase *> listed = phases();
    QList<PhaseRow *> old = m_rowWidgets;
    const QList<PhaseRow *> next = keepOrMake(
        old, listed, [](PhaseRow *row, ProjectPhase *phase) { return row->phase() == phase; }, [](PhaseRow *) {},
        [this](ProjectPhase *phase) { return new PhaseRow(this, phase); });
    retire(old, m_rows);
    for (PhaseRow *row : std::as_const(next))
        m_rows->removeWidget(row);
    for (int i = 0; i < next.size(); ++i) {
        m_rows->insertWidget(i, next.at(i));
        next.at(i)->show();
        next.at(i)->sync();
    }
    m_rowWidgets = next;
    // Tab goes down the sheet as drawn: the new phase's field, the rows, "done".
    QList<QWidget *> order{m_addButton};
    for (PhaseRow *row : std::as_const(m_rowWidgets))
        order << row;
    order << m_doneButton;
    KeyboardAccess::chainTabOrder(m_newPhaseField, order);
}

void ManagePhasesSheet::retranslate()
{
    m_title->setText(localized(QStringLiteral("manage_phases_title")));
    setWindowTitle(m_title->text()); // the dialog's name for a screen reader
    m_newPhaseField->setPlaceholderText(localized(QStringLiteral("new_phase_placeholder")));
    m_newPhaseField->setAccessibleName(localized(QStringLiteral("a11y_new_phase_name")));
    m_addButton->setAccessibleName(localized(QStringLiteral("a11y_add_phase")));
    m_addButton->setToolTip(m_addButton->accessibleName());
    m_doneButton->setText(localized(QStringLiteral("done_button")));
    for (PhaseRow *row : std::as_const(m_rowWidgets))
        row->retranslate();
}

} // namespace vr
