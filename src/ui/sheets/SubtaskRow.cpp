#include "ui/sheets/SubtaskRow.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/ModernDateTimePicker.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

QFont chipFont()
{
    return appFont(10, QFont::Medium, FontDesign::standard);
}

// The popover's second part: a full-width "remove_deadline" on error at 10 %.
class RemoveDeadlineButton final : public QAbstractButton
{
public:
    RemoveDeadlineButton()
    {
        setObjectName(QStringLiteral("removeDeadlineButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(appFont(12, QFont::Bold));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 24, int(std::ceil(fm.height())) + 24};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), withAlpha(Palette::error(), 0.1));
        p.setFont(font());
        p.setPen(Palette::error());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// The deadline of a subtask: its day in cyan on a cyan capsule, the same for every
// date (a past one is not marked).
class DeadlineChip final : public QAbstractButton
{
public:
    DeadlineChip()
    {
        setObjectName(QStringLiteral("deadlineChip"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setProperty("focusRingRadius", -1);
        setFont(chipFont());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(font());
        return {int(std::ceil(fm.horizontalAdvance(text()))) + 12, int(std::ceil(fm.height())) + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(Shapes::capsule(QRectF(rect())), withAlpha(Palette::accentCyan(), 0.1));
        p.setFont(font());
        p.setPen(Palette::accentCyan());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

QString SubtaskRow::deadlineText(const QDateTime &date)
{
    return Localizer::instance().formatDate(date, std::nullopt, Localizer::DayForm::defaultDigits,
                                            Localizer::MonthForm::abbreviated, std::nullopt);
}

SubtaskRow::SubtaskRow(ModelContext &context, TaskItem *subtask, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_subtask(subtask)
{
    setObjectName(QStringLiteral("subtaskRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    m_check = new SymbolButton(QStringLiteral("circle"), 18, Palette::textMuted(), QSize(20, 20));
    m_check->setObjectName(QStringLiteral("subtaskCheck"));
    m_check->setCircularHitArea(true);
    m_check->setFocusPolicy(Qt::StrongFocus);
    AccessibleControl::setRole(m_check, QAccessible::CheckBox);
    connect(m_check, &QAbstractButton::clicked, this, &SubtaskRow::toggle);

    m_title = new MacTextField(QString(), appFont(13, QFont::Medium));
    m_title->setObjectName(QStringLiteral("subtaskTitle"));
    QPointer<TaskItem> guarded(subtask);
    m_title->setBinding({[guarded] { return guarded ? guarded->title() : QString(); },
                         [this](const QString &text) { setTitle(text); }});

    m_chip = new DeadlineChip;
    connect(m_chip, &QAbstractButton::clicked, this, [this] { openDeadlinePicker(); });
    m_calendar = new SymbolButton(QStringLiteral("calendar.badge.plus"), 14, Palette::textMuted(), QSize(20, 20));
    m_calendar->setObjectName(QStringLiteral("subtaskDeadlineButton"));
    m_calendar->setFocusPolicy(Qt::StrongFocus);
    connect(m_calendar, &QAbstractButton::clicked, this, [this] { openDeadlinePicker(); });
    m_delete = new SymbolButton(QStringLiteral("trash"), 14, Palette::textMuted(), QSize(20, 20));
    m_delete->setObjectName(QStringLiteral("deleteSubtaskButton"));
    m_delete->setFocusPolicy(Qt::StrongFocus);
    connect(m_delete, &QAbstractButton::clicked, this, &SubtaskRow::deleteSubtask);

    row->addWidget(m_check);
    row->addWidget(m_title, 1);
    row->addWidget(m_chip);
    row->addWidget(m_calendar);
    row->addWidget(m_delete);
    retranslate();
    refresh();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        retranslate();
        refresh();
    });
}

SubtaskRow::~SubtaskRow()
{
    closePicker();
}

void SubtaskRow::refresh()
{
    TaskItem *subtask = m_subtask.data();
    if (!subtask)
        return;
    const bool done = subtask->status() == TaskStatus::done;
    m_check->setSymbol(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_check->setColor(done ? Palette::success() : Palette::textMuted());
    AccessibleControl::setChosen(m_check, done);
    m_check->setAccessibleName(subtask->title());
    // The row's buttons name their subtask: every row has the same ones.
    m_calendar->setAccessibleName(localizedArgs(QStringLiteral("a11y_add_deadline_to"), subtask->title()));
    m_calendar->setToolTip(localized(QStringLiteral("a11y_add_deadline")));
    m_delete->setAccessibleName(localizedArgs(QStringLiteral("a11y_delete_named_subtask"), subtask->title()));
    m_delete->setToolTip(localized(QStringLiteral("a11y_delete_subtask")));
    // Done: muted and struck through.
    QFont font = appFont(13, QFont::Medium);
    font.setStrikeOut(done);
    m_title->setFont(font);
    setTextColor(m_title, done ? Palette::textMuted() : Palette::textPrimary());
    m_title->refresh();
    const std::optional<QDateTime> due = subtask->dueDate();
    m_chip->setVisible(due.has_value());
    m_calendar->setVisible(!due.has_value());
    if (due) {
        m_chip->setText(deadlineText(*due));
        m_chip->setAccessibleName(localizedArgs(QStringLiteral("a11y_subtask_deadline"), subtask->title(), m_chip->text()));
        m_chip->updateGeometry();
    }
}

void SubtaskRow::retranslate()
{
    m_title->setAccessibleName(m_position > 0
                                   ? localizedArgs(QStringLiteral("a11y_subtask_title_numbered"), m_position)
                                   : localized(QStringLiteral("a11y_subtask_title")));
}

void SubtaskRow::setPosition(int position)
{
    if (position == m_position)
        return;
    m_position = position;
    retranslate();
}

// --- edits, each saved -----------------------------------------------------------

void SubtaskRow::toggle()
{
    TaskItem *subtask = m_subtask.data();
    if (!subtask)
        return;
    // Done goes back to to do (not in progress); anything else becomes done.
    subtask->setStatus(subtask->status() == TaskStatus::done ? TaskStatus::todo : TaskStatus::done);
    m_context.save();
    refresh();
}

void SubtaskRow::setTitle(const QString &title)
{
    TaskItem *subtask = m_subtask.data();
    if (!subtask || subtask->title() == title)
        return;
    subtask->setTitle(title);
    m_context.save();
}

PopoverFrame *SubtaskRow::openDeadlinePicker()
{
    closePicker();
    QPointer<SubtaskRow> self(this);
    const DateBinding binding{[self]() -> QDateTime {
                                  if (!self || !self->m_subtask)
                                      return {};
                                  return self->m_subtask->dueDate().value_or(self->m_context.clock().now());
                              },
                              [self](const QDateTime &day) {
                                  if (self)
                                      self->pickDeadline(day);
                              }};
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("subtaskDeadlinePopover"));
    content->setFixedWidth(320);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *picker = new ModernDateTimePicker(binding, [self](const QDateTime &) {
        // Validating only closes: every day clicked is already written.
        if (self)
            self->closePicker();
    }, m_context.clock());
    picker->calendar()->showTasksOf(&m_context);
    auto *remove = new RemoveDeadlineButton;
    remove->setText(localized(QStringLiteral("remove_deadline")));
    connect(remove, &QAbstractButton::clicked, this, &SubtaskRow::removeDeadline);
    column->addWidget(picker);
    column->addWidget(new HorizontalRule(Palette::borderSubtle()));
    column->addWidget(remove);
    m_popover = new PopoverFrame(content, window());
    QWidget *anchor = m_chip->isVisible() ? static_cast<QWidget *>(m_chip) : m_calendar;
    m_popover->popup(anchor);
    return m_popover;
}

void SubtaskRow::pickDeadline(const QDateTime &day)
{
    TaskItem *subtask = m_subtask.data();
    if (!subtask)
        return;
    subtask->setDueDate(day);
    m_context.save();
    refresh();
}

void SubtaskRow::removeDeadline()
{
    if (TaskItem *subtask = m_subtask.data()) {
        subtask->setDueDate(std::nullopt);
        m_context.save();
    }
    closePicker();
    refresh();
}

void SubtaskRow::deleteSubtask()
{
    TaskItem *subtask = m_subtask.data();
    if (!subtask || !subtask->isInserted())
        return;
    closePicker();
    m_context.deleteRecord(subtask);
    m_context.save();
}

void SubtaskRow::closePicker()
{
    if (m_popover)
        m_popover->close();
}

} // namespace vr
