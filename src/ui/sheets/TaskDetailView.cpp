#include "ui/sheets/TaskDetailView.h"

#include "core/AttachmentOpener.h"
#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskResource.h"
#include "core/Trimming.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ConfirmationDialog.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SheetKeyWindowFix.h"
#include "ui/kit/SymbolButton.h"
#include "ui/kit/TaskColors.h"
#include "ui/kit/KeptWidgets.h"
#include "ui/sheets/OptionCapsule.h"
#include "ui/sheets/PriorityKey.h"
#include "ui/sheets/DetailSection.h"
#include "ui/sheets/ResourceBadge.h"
#include "ui/sheets/SubtaskRow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

// A status choice: its colour at 20 % with a 50 % outline when chosen.
OptionCapsule::Look statusLook(TaskStatus status)
{
    const QColor colour = statusColor(status);
    OptionCapsule::Look look;
    look.chosenFill = withAlpha(colour, 0.2);
    look.chosenStroke = withAlpha(colour, 0.5);
    look.chosenText = colour;
    look.text = Palette::textMuted();
    look.padding = QMargins(4, 6, 4, 6);
    return look;
}

// A priority choice: a dot of its colour, and its colour at 15 % with a 40 % outline
// when chosen.
OptionCapsule::Look priorityLook(TaskPriority priority)
{
    const QColor colour = priorityColor(priority);
    OptionCapsule::Look look;
    look.dot = colour;
    look.chosenFill = withAlpha(colour, 0.15);
    look.chosenStroke = withAlpha(colour, 0.4);
    look.chosenText = colour;
    look.text = Palette::textMuted();
    look.padding = QMargins(4, 6, 4, 6);
    return look;
}

std::optional<QList<QUrl>> chooseWithDialog(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedUrls();
}

// "add_file": a paperclip and the text in brandLight on a brand capsule.
class AddFileButton final : public QAbstractButton
{
public:
    AddFileButton()
    {
        setObjectName(QStringLiteral("addFileButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setProperty("focusRingRadius", -1);
        setFont(appFont(13, QFont::DemiBold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {12 + 12 + 6 + int(std::ceil(fm.horizontalAdvance(text()))) + 12, 6 + int(std::ceil(fm.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.fillPath(Shapes::capsule(box), withAlpha(Palette::brand(), 0.1));
        p.setPen(QPen(withAlpha(Palette::brand(), 0.2), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(box));
        const qreal mid = height() / 2.0;
        IconMap::paint(p, QRectF(12, mid - 6, 12, 12), QStringLiteral("paperclip"), Palette::brandLight());
        const QFontMetricsF fm(font());
        p.setFont(font());
        p.setPen(Palette::brandLight());
        p.drawText(QPointF(12 + 12 + 6, mid - fm.height() / 2 + fm.ascent()), text());
    }
};

// A plain editor that grows with its text, never below a minimum. Its paragraphs
// are laid out as they come to be painted, not while the sheet is built: once a
// paint has laid out more of them, the height follows on the next turn.
class TextHeightFollower final : public QObject
{
public:
    TextHeightFollower(MacTextEditor *editor, int minimum)
        : QObject(editor)
        , m_editor(editor)
        , m_minimum(minimum)
    {
        connect(editor->document(), &QTextDocument::contentsChanged, this, &TextHeightFollower::fit);
        editor->viewport()->installEventFilter(this);
        fit();
    }

    void fit()
    {
        m_queued = false;
        const qreal lines = m_editor->document()->size().height();
        m_lines = lines;
        const qreal doc = lines * QFontMetricsF(m_editor->font()).lineSpacing();
        const int height =
            std::max(m_minimum, int(std::ceil(doc)) + 2 * int(m_editor->document()->documentMargin()));
        if (height != m_editor->minimumHeight() || height != m_editor->maximumHeight())
            m_editor->setFixedHeight(height);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_queued && m_editor->document()->size().height() != m_lines) {
            m_queued = true;
            QTimer::singleShot(0, this, &TextHeightFollower::fit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MacTextEditor *m_editor;
    int m_minimum;
    qreal m_lines = -1;
    bool m_queued = false;
};

void followTextHeight(MacTextEditor *editor, int minimum)
{
    new TextHeightFollower(editor, minimum);
}

} // namespace

// --- the sheet -------------------------------------------------------------------

TaskDetailView::TaskDetailView(ModelContext &context, TaskItem *task, QWidget *parent)
    : SheetDialog(QStringLiteral("taskDetailSheet"), QSize(kWidth, kHeight), parent)
    , m_context(context)
    , m_task(task)
    , m_taskId(task ? task->id() : QUuid())
    , m_chooseFiles(chooseWithDialog)
    , m_openFile(AttachmentOpener::open)
{
    // The states are read once, now.
    const QDateTime now = m_context.clock().now();
    if (task) {
        m_title = task->title();
        m_description = task->taskDescription();
        m_status = task->status();
        m_appliedStatus = m_status;
        m_priority = task->priority();
        m_planned.date = task->plannedDate().value_or(now);
        m_planned.isOn = task->plannedDate().has_value();
        m_due.date = task->dueDate().value_or(now);
        m_due.isOn = task->dueDate().has_value();
    }

    connect(&m_context, &ModelContext::objectsAboutToBeDeleted, this, &TaskDetailView::objectsAboutToBeDeleted);
    // The project line, the lateness of the dates, the files and the subtasks follow
    // the store.
    connect(&m_context, &ModelContext::objectsChanged, this, [this](ModelKinds kinds) {
        if (kinds & (ModelKind::taskItem | ModelKind::taskResource | ModelKind::project))
            followTask();
    });
    buildUi();
    retranslate();
    followTask();
    // The title is not focused on its own: a long one shows from its start.
    SheetKeyWindowFix::install(this, SheetKeyWindowFix::TextFocus::leave);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TaskDetailView::retranslate);
}

void TaskDetailView::showEvent(QShowEvent *event)
{
    SheetDialog::showEvent(event);
    // The keys go to the sheet itself until Tab or a click moves them: otherwise the
    // window's activation would put the caret in its first input, the title.
    setFocus(Qt::OtherFocusReason);
}

TaskDetailView::~TaskDetailView() = default;

void TaskDetailView::objectsAboutToBeDeleted(const QList<QUuid> &ids)
{
    // Deleted from anywhere: the sheet has nothing left to show.
    if (ids.contains(m_taskId)) {
        m_task.clear();
        setPresented(false);
    }
}

// --- edits -----------------------------------------------------------------------

void TaskDetailView::setTitle(const QString &title)
{
    m_title = title;
    if (m_titleField)
        m_titleField->refresh();
    saveChanges();
}

void TaskDetailView::setTaskDescription(const QString &description)
{
    m_description = description;
    if (m_descriptionEditor)
        m_descriptionEditor->refresh();
    saveChanges();
}

void TaskDetailView::chooseStatus(TaskStatus status)
{
    m_status = status;
    syncChoices();
    saveChanges();
}

void TaskDetailView::choosePriority(TaskPriority priority)
{
    m_priority = priority;
    syncChoices();
    saveChanges();
}

void TaskDetailView::saveChanges()
{
    TaskItem *task = m_task.data();
    if (!task || !task->isInserted())
        return;
    task->setTitle(m_title);
    task->setTaskDescription(m_description);
    if (m_status != m_appliedStatus) {
        task->setStatus(m_status);
        m_appliedStatus = m_status;
    }
    task->setPriorityValue(rawValue(m_priority));
    task->setDueDate(m_due.value());
    task->setPlannedDate(m_planned.value());
    m_context.save();
}

QString TaskDetailView::dateText(DateKind kind) const
{
    return kind == DateKind::planning ? m_planned.text(VR_KEY("plan_label"), VR_KEY("not_planned"))
                                      : m_due.text(VR_KEY("select_label"), VR_KEY("no_deadline"));
}

PopoverFrame *TaskDetailView::openPicker(DateKind kind)
{
    return openDatePicker(
        dateBox(kind), kind == DateKind::planning ? QStringLiteral("planningPopover") : QStringLiteral("deadlinePopover"),
        m_context, [this, kind] { return date(kind).shown(m_context.clock().now()); },
        [this, kind](const QDateTime &day) { pickDate(kind, day); }, [this, kind] { validateDate(kind); });
}

void TaskDetailView::pickDate(DateKind kind, const QDateTime &day)
{
    choice(kind).pick(day);
    syncDates();
}

void TaskDetailView::validateDate(DateKind kind)
{
    // A date cleared and validated without a day clicked takes the day the picker
    // showed, as a first choice does.
    choice(kind).validate(m_context.clock().now());
    saveChanges();
    closePicker();
    syncDates();
}

void TaskDetailView::clearDate(DateKind kind)
{
    choice(kind).clear();
    saveChanges();
    syncDates();
}

void TaskDetailView::requestDelete()
{
    if (!m_task)
        return;
    QPointer<TaskDetailView> self(this);
    ConfirmationDialog::ask(this, {VR_KEY("confirm_delete_task_title"), VR_KEY("confirm_delete_task_message")},
                            QStringLiteral("deleteTaskConfirmation"), [self] {
                                if (self)
                                    self->deleteTask();
                            });
}

void TaskDetailView::deleteTask()
{
    TaskItem *task = m_task.data();
    setPresented(false);
    if (!task || !task->isInserted())
        return;
    m_context.deleteRecord(task);
    m_context.save();
}

// --- subtasks --------------------------------------------------------------------

QList<TaskItem *> TaskDetailView::sortedSubtasks(const TaskItem &task)
{
    QList<TaskItem *> list = task.subtasks();
    std::stable_sort(list.begin(), list.end(),
                     [](const TaskItem *a, const TaskItem *b) { return a->createdAt() < b->createdAt(); });
    return list;
}

void TaskDetailView::setNewSubtaskTitle(const QString &title)
{
    m_newSubtaskTitle = title;
    if (m_newSubtaskField)
        m_newSubtaskField->refresh();
    if (m_addSubtaskButton)
        m_addSubtaskButton->setEnabled(canAddSubtask());
}

TaskItem *TaskDetailView::addSubtask()
{
    TaskItem *parent = m_task.data();
    const QString title = trimmedWhitespaces(m_newSubtaskTitle);
    if (!parent || !parent->isInserted() || title.isEmpty())
        return nullptr;
    auto *subtask = new TaskItem(QUuid::createUuid(), title, QString(), TaskStatus::todo, TaskPriority::medium,
                                 std::nullopt, std::nullopt, m_context.clock().now(), parent->project(), nullptr);
    if (!subtask->isInserted())
        m_context.insert(subtask);
    subtask->setParentTask(parent);
    setNewSubtaskTitle(QString());
    // The list grows above the field: once it has, the view follows the field, so
    // the next subtask can be typed where it is seen.
    m_followSubtaskField = true;
    saveChanges();
    return subtask;
}

void TaskDetailView::followSubtaskField()
{
    if (!m_followSubtaskField || !m_scroll)
        return;
    m_followSubtaskField = false;
    m_scroll->widget()->layout()->activate();
    m_scroll->ensureWidgetVisible(m_newSubtaskField->parentWidget(), 0, QuietScrollArea::kFocusMargin);
}

// --- attached files --------------------------------------------------------------

QList<TaskResource *> TaskDetailView::sortedResources(const TaskItem &task)
{
    QList<TaskResource *> list = task.resources();
    std::stable_sort(list.begin(), list.end(),
                     [](const TaskResource *a, const TaskResource *b) { return a->createdAt() < b->createdAt(); });
    return list;
}

void TaskDetailView::addResource()
{
    TaskItem *task = m_task.data();
    if (!task || !m_chooseFiles)
        return;
    const std::optional<QList<QUrl>> chosen = m_chooseFiles(this);
    // The sheet may have closed, or its task gone, while the dialog ran.
    task = m_task.data();
    if (!chosen || !task || !task->isInserted())
        return;
    for (const QUrl &url : *chosen) {
        const QFileInfo info(url.toLocalFile());
        auto *resource = new TaskResource(QUuid::createUuid(), info.fileName(), info.suffix(), url,
                                          m_context.clock().now());
        resource->setTask(task);
        if (!resource->isInserted())
            m_context.insert(resource);
    }
    saveChanges();
}

bool TaskDetailView::openResource(TaskResource *resource)
{
    if (!resource)
        return false;
    const std::optional<QUrl> url = resource->resolvedURL();
    if (!url || !m_openFile)
        return false;
    return m_openFile(*url);
}

void TaskDetailView::removeResource(TaskResource *resource)
{
    if (!resource || !resource->isInserted())
        return;
    // The record goes; the file on disk is not touched.
    m_context.deleteRecord(resource);
    m_context.save();
}

// --- widgets ---------------------------------------------------------------------

void TaskDetailView::buildUi()
{
    QVBoxLayout *root = rootLayout();
    root->addWidget(buildHeader());
    root->addWidget(new HorizontalRule(Palette::borderSubtle()));

    auto *scroll = new QuietScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("detailScroll"));
    // This one shows where the reader is in a long task.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(32);
    column->addWidget(buildProperties());
    column->addWidget(new DetailSection(VR_KEY("description_label"), buildDescription()));
    column->addWidget(new DetailSection(VR_KEY("resources_label"), buildResources()));
    column->addWidget(new DetailSection(VR_KEY("subtasks_label"), buildSubtasks()));
    column->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);
}

QWidget *TaskDetailView::buildHeader()
{
    m_emoji = new QLabel;
    m_emoji->setObjectName(QStringLiteral("projectEmoji"));
    m_emoji->setFont(appFont(32, QFont::Normal, FontDesign::standard));

    QFont nameFont = appFont(11, QFont::Bold);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    m_projectName = makeLabel(QStringLiteral("projectName"), nameFont, Palette::textMuted());
    // A long name goes on over more lines rather than being cut under the buttons.
    m_projectName->setWordWrap(true);
    m_titleField = new MacTextField(QString(), appFont(26, QFont::Bold, FontDesign::standard));
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setFixedHeight(36);
    m_titleField->setBinding({[this] { return m_title; }, [this](const QString &text) {
                                  m_title = text;
                                  saveChanges();
                              }});
    m_titleField->setOnSubmit([this] { saveChanges(); });

    m_deleteButton = new SymbolButton(QStringLiteral("trash"), 18, withAlpha(Palette::error(), 0.8), QSize(24, 24));
    m_deleteButton->setObjectName(QStringLiteral("deleteTaskButton"));
    m_deleteButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &TaskDetailView::requestDelete);

    // The title field takes the width the buttons leave.
    return makeHeader(QMargins(30, 30, 30, 24), 16, {m_emoji, stackedLines(4, m_projectName, m_titleField)},
                      {m_deleteButton, makeCloseButton(24)}, 1);
}

QWidget *TaskDetailView::buildProperties()
{
    auto *card = new ShapeBox(16, withAlpha(Qt::white, 0.02), Palette::borderSubtle());
    card->setObjectName(QStringLiteral("propertiesCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    // Status and priority, sharing the row.
    auto *choices = new QHBoxLayout;
    choices->setSpacing(30);
    auto choiceRow = [](QList<OptionCapsule *> buttons) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (OptionCapsule *button : buttons) {
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            layout->addWidget(button, 1);
        }
        return row;
    };
    for (TaskStatus status : allTaskStatuses()) {
        auto *button = new OptionCapsule(localizedShort(status), statusLook(status));
        button->setObjectName(QStringLiteral("statusButton"));
        button->setProperty("status", rawValue(status));
        connect(button, &QAbstractButton::clicked, this, [this, status] { chooseStatus(status); });
        m_statusButtons.append(button);
    }
    for (TaskPriority priority : allTaskPriorities()) {
        auto *button = new OptionCapsule(localized(priorityKey(priority)), priorityLook(priority));
        button->setObjectName(QStringLiteral("priorityButton"));
        button->setProperty("priority", int(rawValue(priority)));
        connect(button, &QAbstractButton::clicked, this, [this, priority] { choosePriority(priority); });
        m_priorityButtons.append(button);
    }
    choices->addWidget(new DetailSection(VR_KEY("status_label"), choiceRow(m_statusButtons)), 1);
    choices->addWidget(new DetailSection(VR_KEY("priority_label_metadata"), choiceRow(m_priorityButtons)), 1);
    column->addLayout(choices);

    // Planning day and deadline.
    auto *dates = new QHBoxLayout;
    dates->setSpacing(40);
    m_plannedBox = new DateBox;
    m_plannedBox->setObjectName(QStringLiteral("planningBox"));
    m_plannedBox->setFixedWidth(220);
    connect(m_plannedBox, &QAbstractButton::clicked, this, [this] { openPicker(DateKind::planning); });
    connect(m_plannedBox, &DateBox::clearClicked, this, [this] { clearDate(DateKind::planning); });
    m_dueBox = new DateBox;
    m_dueBox->setObjectName(QStringLiteral("deadlineBox"));
    m_dueBox->setFixedWidth(220);
    connect(m_dueBox, &QAbstractButton::clicked, this, [this] { openPicker(DateKind::deadline); });
    connect(m_dueBox, &DateBox::clearClicked, this, [this] { clearDate(DateKind::deadline); });
    // Named by what they are: their text is only the date, or that there is none.
    AccessibleControl::setNameKey(m_plannedBox, VR_KEY("planning_label"));
    AccessibleControl::setNameKey(m_dueBox, VR_KEY("deadline_label"));
    dates->addWidget(new DetailSection(VR_KEY("planning_label"), m_plannedBox));
    dates->addWidget(new DetailSection(VR_KEY("deadline_label"), m_dueBox));
    dates->addStretch(1);
    column->addLayout(dates);
    return card;
}

QWidget *TaskDetailView::buildDescription()
{
    auto *box = new ShapeBox(12, withAlpha(Qt::white, 0.03), Palette::borderSubtle());
    box->setObjectName(QStringLiteral("descriptionBox"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    m_descriptionEditor = new MacTextEditor(QString(), appFont(13, QFont::Normal, FontDesign::standard));
    m_descriptionEditor->setObjectName(QStringLiteral("descriptionEditor"));
    m_descriptionEditor->document()->setDocumentMargin(0);
    m_descriptionEditor->setBinding({[this] { return m_description; }, [this](const QString &text) {
                                         m_description = text;
                                         saveChanges();
                                     }});
    followTextHeight(m_descriptionEditor, 80 - 24);
    layout->addWidget(m_descriptionEditor);
    return box;
}

QWidget *TaskDetailView::buildResources()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_badgeBox = new QWidget;
    m_badgeBox->setObjectName(QStringLiteral("resourceFlow"));
    m_flow = new FlowLayout(8, m_badgeBox);
    auto *addFile = new AddFileButton;
    connect(addFile, &QAbstractButton::clicked, this, &TaskDetailView::addResource);
    m_addFileButton = addFile;
    column->addWidget(m_badgeBox);
    column->addWidget(addFile, 0, Qt::AlignLeft);
    return section;
}

QWidget *TaskDetailView::buildSubtasks()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_subtaskList = new ShapeBox(12, withAlpha(Qt::white, 0.02), Palette::borderSubtle());
    m_subtaskList->setObjectName(QStringLiteral("subtaskList"));
    m_subtaskLayout = new QVBoxLayout(m_subtaskList);
    m_subtaskLayout->setContentsMargins(0, 0, 0, 0);
    m_subtaskLayout->setSpacing(1);
    column->addWidget(m_subtaskList);

    auto *addRow = new QHBoxLayout;
    addRow->setSpacing(10);
    auto *fieldBox = new ShapeBox(8, withAlpha(Qt::white, 0.05));
    fieldBox->setFixedHeight(36);
    auto *fieldLayout = new QHBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(12, 0, 12, 0);
    m_newSubtaskField = new MacTextField(QString(), appFont(13, QFont::Normal, FontDesign::standard));
    m_newSubtaskField->setObjectName(QStringLiteral("newSubtaskField"));
    m_newSubtaskField->setBinding({[this] { return m_newSubtaskTitle; }, [this](const QString &text) {
                                       m_newSubtaskTitle = text;
                                       m_addSubtaskButton->setEnabled(canAddSubtask());
                                   }});
    m_newSubtaskField->setOnSubmit([this] { addSubtask(); });
    fieldLayout->addWidget(m_newSubtaskField);
    m_addSubtaskButton = new SymbolButton(QStringLiteral("plus.circle.fill"), 20, Palette::brand(), QSize(24, 24));
    m_addSubtaskButton->setObjectName(QStringLiteral("addSubtaskButton"));
    m_addSubtaskButton->setCircularHitArea(true);
    m_addSubtaskButton->setFocusPolicy(Qt::StrongFocus);
    m_addSubtaskButton->setEnabled(false);
    connect(m_addSubtaskButton, &QAbstractButton::clicked, this, [this] { addSubtask(); });
    addRow->addWidget(fieldBox, 1);
    addRow->addWidget(m_addSubtaskButton);
    column->addLayout(addRow);
    return section;
}

// --- following the task ----------------------------------------------------------

void TaskDetailView::followTask()
{
    TaskItem *task = m_task.data();
    Project *project = task ? task->project() : nullptr;
    m_emoji->setVisible(project);
    m_projectName->setVisible(project);
    if (project) {
        m_emoji->setText(project->emoji());
        // The label wraps and measures all it holds: it gets no more of the name
        // than the widest line shows, and only that is put in capitals.
        m_projectName->setText(
            Localizer::instance().appLocale().toUpper(ElidedText::start(project->name(), m_projectName->font())));
    }
    setWindowTitle(task ? task->title() : QString()); // the sheet's name for a screen reader
    syncChoices();
    syncDates();
    syncSubtasks();
    syncResources();
    // Tab goes down the sheet as drawn: the files, the button that adds one, the
    // subtasks, then the new subtask's field and its button.
    QList<QWidget *> order(m_badges.cbegin(), m_badges.cend());
    order << m_addFileButton;
    for (SubtaskRow *row : std::as_const(m_subtaskRows))
        order << row;
    order << m_newSubtaskField << m_addSubtaskButton;
    KeyboardAccess::chainTabOrder(m_descriptionEditor, order);
}

void TaskDetailView::syncChoices()
{
    for (OptionCapsule *button : std::as_const(m_statusButtons))
        button->setChosen(button->property("status").toString() == rawValue(m_status));
    for (OptionCapsule *button : std::as_const(m_priorityButtons))
        button->setChosen(button->property("priority").toInt() == int(rawValue(m_priority)));
}

void TaskDetailView::syncDates()
{
    TaskItem *task = m_task.data();
    // Lateness is the stored task's.
    const bool plannedLate = task && task->isPlannedLate();
    const bool overdue = task && task->isOverdue();

    DateBox::Look planned;
    planned.symbol = QStringLiteral("calendar.badge.clock");
    planned.text = dateText(DateKind::planning);
    planned.clearable = m_planned.isOn;
    if (!m_planned.isOn) {
        planned.fill = withAlpha(Qt::white, 0.04);
        planned.stroke = Palette::borderSubtle();
        planned.symbolColor = planned.textColor = Palette::textMuted();
    } else if (plannedLate) {
        planned.fill = withAlpha(Palette::warning(), 0.1);
        planned.stroke = withAlpha(Palette::warning(), 0.3);
        planned.symbolColor = planned.textColor = Palette::warning();
    } else {
        planned.fill = withAlpha(Palette::brand(), 0.1);
        planned.stroke = withAlpha(Palette::brand(), 0.3);
        planned.symbolColor = Palette::brandLight();
        planned.textColor = Palette::textPrimary();
    }
    m_plannedBox->setLook(planned);

    DateBox::Look due;
    due.symbol = QStringLiteral("calendar");
    due.text = dateText(DateKind::deadline);
    due.clearable = m_due.isOn;
    if (!m_due.isOn) {
        due.fill = withAlpha(Qt::white, 0.04);
        due.stroke = Palette::borderSubtle();
        due.symbolColor = due.textColor = Palette::textMuted();
    } else if (overdue) {
        due.fill = Palette::error();
        due.stroke = withAlpha(Palette::error(), 0.3);
        due.symbolColor = due.textColor = Qt::white;
    } else {
        due.fill = withAlpha(Palette::brand(), 0.1);
        due.stroke = withAlpha(Palette::brand(), 0.3);
        due.symbolColor = Palette::brandLight();
        due.textColor = Palette::textPrimary();
    }
    m_dueBox->setLook(due);
}

void TaskDetailView::syncSubtasks()
{
    TaskItem *task = m_task.data();
    const QList<TaskItem *> subtasks = task ? sortedSubtasks(*task) : QList<TaskItem *>();
    QList<SubtaskRow *> old = m_subtaskRows;
    const QList<SubtaskRow *> next = keepOrMake(
        old, subtasks, [](SubtaskRow *row, TaskItem *subtask) { return row->subtask() == subtask; },
        [](SubtaskRow *row) { row->refresh(); },
        [this](TaskItem *subtask) { return new SubtaskRow(m_context, subtask); });
    retire(old, m_subtaskLayout);
    for (SubtaskRow *row : std::as_const(next))
        m_subtaskLayout->removeWidget(row);
    for (int i = 0; i < next.size(); ++i) {
        m_subtaskLayout->insertWidget(i, next.at(i));
        next.at(i)->setPosition(i + 1);
        next.at(i)->show();
    }
    m_subtaskRows = next;
    m_subtaskList->setVisible(!next.isEmpty());
    // After the scroll area has taken the content's new height.
    if (m_followSubtaskField)
        QTimer::singleShot(0, this, &TaskDetailView::followSubtaskField);
}

void TaskDetailView::syncResources()
{
    TaskItem *task = m_task.data();
    const QList<TaskResource *> resources = task ? sortedResources(*task) : QList<TaskResource *>();
    QList<ResourceBadge *> old = m_badges;
    const QList<ResourceBadge *> next = keepOrMake(
        old, resources, [](ResourceBadge *badge, TaskResource *resource) { return badge->resource() == resource; },
        [](ResourceBadge *) {},
        [this](TaskResource *resource) {
            auto *badge = new ResourceBadge(resource);
            connect(badge, &ResourceBadge::openRequested, this, &TaskDetailView::openResource);
            connect(badge, &ResourceBadge::removeRequested, this, &TaskDetailView::removeResource);
            return badge;
        });
    retire(old, m_flow);
    for (ResourceBadge *badge : std::as_const(next))
        m_flow->removeWidget(badge);
    for (ResourceBadge *badge : std::as_const(next)) {
        m_flow->addWidget(badge);
        badge->show();
    }
    m_badges = next;
    m_badgeBox->setVisible(!next.isEmpty());
}

void TaskDetailView::retranslate()
{
    m_titleField->setPlaceholderText(localized(QStringLiteral("task_title_placeholder_alt")));
    m_titleField->setAccessibleName(localized(QStringLiteral("task_title_label")));
    m_descriptionEditor->setAccessibleName(localized(QStringLiteral("description_label")));
    m_deleteButton->setToolTip(localized(QStringLiteral("delete_task")));
    m_deleteButton->setAccessibleName(localized(QStringLiteral("delete_task")));
    for (OptionCapsule *button : std::as_const(m_statusButtons)) {
        const TaskStatus status = taskStatusFromRawValue(button->property("status").toString()).value_or(TaskStatus::todo);
        button->setText(localizedShort(status));
        button->updateGeometry();
    }
    for (OptionCapsule *button : std::as_const(m_priorityButtons)) {
        button->setText(localized(priorityKey(TaskPriority(button->property("priority").toInt()))));
        button->updateGeometry();
    }
    m_addFileButton->setText(localized(QStringLiteral("add_file")));
    m_addFileButton->updateGeometry();
    m_newSubtaskField->setPlaceholderText(localized(QStringLiteral("new_subtask_placeholder")));
    m_newSubtaskField->setAccessibleName(localized(QStringLiteral("a11y_new_subtask")));
    m_addSubtaskButton->setAccessibleName(localized(QStringLiteral("a11y_add_subtask")));
    m_addSubtaskButton->setToolTip(m_addSubtaskButton->accessibleName());
    syncDates();
}

} // namespace vr
