#include "ui/deepwork/ActiveTaskCard.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "services/SoundService.h"
#include "ui/deepwork/CapsuleButton.h"
#include "ui/deepwork/EntranceTransition.h"
#include "ui/deepwork/PickerRows.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CachedLabel.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PillBadge.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/TaskColors.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr qreal kCheckbox = 20;
constexpr int kRowSpacing = 14;
constexpr int kRowPadX = 12;
constexpr int kRowPadY = 10;
constexpr int kSubtaskIndent = 26;
constexpr int kMaxWidth = 400;
constexpr int kVaporizeMs = 450;
// Block and list spacing, and the padding of the current and the following blocks.
constexpr int kBlockSpacing = 6;
constexpr int kListSpacing = 8;
constexpr int kCurrentPadding = 16;
constexpr int kFollowingPadding = 10;
// The lines a title other than the current task's may take.
constexpr int kSecondaryTitleLines = 2;
// The most lines the current task's title takes, room permitting.
constexpr int kMaxCurrentLines = 8;
// More of a title than its lines can ever show is not laid out (a pasted page
// would cost a layout of all of it at every measure).
constexpr int kLaidOutTitle = 1024;
constexpr int kMinListHeight = 120;

QFont moreFont()
{
    return appFont(11, QFont::Medium, FontDesign::rounded);
}

// The room the "more" line takes below the blocks, its spacing included.
int moreLineRoom()
{
    return kListSpacing + int(std::ceil(QFontMetricsF(moreFont()).height()));
}

QFont titleFont(bool isParent)
{
    return isParent ? appFont(15, QFont::DemiBold, FontDesign::rounded)
                    : appFont(13, QFont::Medium, FontDesign::rounded);
}

QFont projectFont()
{
    return appFont(10, QFont::Bold, FontDesign::rounded);
}

bool isDone(const TaskItem *task)
{
    return task && task->status() == TaskStatus::done;
}

TaskItem *firstOpen(const QList<TaskItem *> &tasks)
{
    for (TaskItem *t : tasks)
        if (t && !isDone(t))
            return t;
    return nullptr;
}

qsizetype positionOf(const QList<TaskItem *> &tasks, const QUuid &id)
{
    for (qsizetype i = 0; i < tasks.size(); ++i)
        if (tasks[i] && tasks[i]->id() == id)
            return i;
    return -1;
}

// A picture of a row or block that leaves: it blurs, grows by a fifth, fades out
// and rises 20 px, then goes.
class VaporizeGhost final : public QWidget
{
public:
    VaporizeGhost(const QPixmap &picture, const QRect &geometry, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // Room for the growth and the rise.
        setGeometry(geometry.adjusted(-geometry.width() / 10 - 16, -geometry.height() / 10 - 36,
                                      geometry.width() / 10 + 16, geometry.height() / 10 + 16));
        m_inner = QRectF(geometry.topLeft() - pos(), QSizeF(geometry.size()));
        m_blur = new QGraphicsBlurEffect(this);
        m_blur->setBlurRadius(0);
        setGraphicsEffect(m_blur);
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_pct = v.toReal();
            m_blur->setBlurRadius(15 * m_pct);
            update();
        });
        connect(animation, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        Motion::start(animation, kVaporizeMs, QEasingCurve::OutCubic);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(1.0 - m_pct);
        const QPointF centre = m_inner.center() + QPointF(0, -20 * m_pct);
        const qreal scale = 1.0 + 0.2 * m_pct;
        p.translate(centre);
        p.scale(scale, scale);
        p.translate(-m_inner.width() / 2, -m_inner.height() / 2);
        p.drawPixmap(QRectF(QPointF(0, 0), m_inner.size()), m_picture, QRectF(m_picture.rect()));
    }

private:
    QPixmap m_picture;
    QRectF m_inner;
    QGraphicsBlurEffect *m_blur = nullptr;
    qreal m_pct = 0;
};

} // namespace

// ---------------------------------------------------------------------------------

TaskCheckRow::TaskCheckRow(TaskItem *task, bool isParent, QWidget *parent)
    : DeepWorkButton(parent)
    , m_task(task)
    , m_isParent(isParent)
{
    setObjectName(isParent ? QStringLiteral("taskRow") : QStringLiteral("subtaskRow"));
    setCheckable(true);
    AccessibleControl::setRole(this, QAccessible::CheckBox);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (m_isParent) {
        m_badge = new PillBadge(QString(), Palette::warning(), this);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    refresh();
}

void TaskCheckRow::refresh()
{
    if (!m_task)
        return;
    setText(m_task->title());
    m_linesWidth = -1;
    m_heights.clear();
    setChecked(isDone(m_task));
    if (m_badge) {
        delete m_badge;
        m_badge = new PillBadge(m_task->priorityLabel(), withAlpha(priorityColor(m_task->priority()),
                                                                     isDone(m_task) ? 0.5 : 1.0),
                                this);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QSize s = m_badge->sizeHint();
        m_badge->setGeometry(width() - 12 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        m_badge->show();
    }
    updateGeometry();
    update();
}

void TaskCheckRow::setInteractive(bool interactive)
{
    if (m_interactive == interactive)
        return;
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TaskCheckRow::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TaskCheckRow::hoverChanged()
{
    update();
    Q_EMIT hoveredChanged(isHovered());
}

void TaskCheckRow::setMaxTitleLines(int lines)
{
    lines = std::max(1, lines);
    if (lines == m_maxTitleLines)
        return;
    m_maxTitleLines = lines;
    m_linesWidth = -1;
    update();
}

QString TaskCheckRow::laidOutTitle() const
{
    return m_task ? m_task->title().left(kLaidOutTitle) : QString();
}

qreal TaskCheckRow::textWidthFor(int width) const
{
    const int badge = m_badge ? m_badge->sizeHint().width() + kRowSpacing : 0;
    return std::max<qreal>(1, width - kRowPadX - kCheckbox - kRowSpacing - badge - kRowPadX);
}

const QStringList &TaskCheckRow::titleLines(int width) const
{
    // Kept for the width: painting and measuring ask for the same lines many times.
    if (width != m_linesWidth) {
        m_linesWidth = width;
        m_lines = ClampedText::lines(laidOutTitle(), titleFont(m_isParent), textWidthFor(width), m_maxTitleLines);
    }
    return m_lines;
}

qreal TaskCheckRow::textBlockHeight(int lineCount) const
{
    qreal h = ClampedText::height(std::max(1, lineCount), titleFont(m_isParent));
    if (m_isParent && m_task && m_task->project())
        h += 2 + QFontMetricsF(projectFont()).height();
    return h;
}

int TaskCheckRow::heightFor(int width, int maxLines) const
{
    const quint64 key = (quint64(quint32(width)) << 32) | quint32(maxLines);
    if (const auto it = m_heights.constFind(key); it != m_heights.cend())
        return *it;
    const qsizetype lineCount =
        ClampedText::lines(laidOutTitle(), titleFont(m_isParent), textWidthFor(width), std::max(1, maxLines)).size();
    const int h = int(std::ceil(kRowPadY + std::max(kCheckbox, textBlockHeight(int(lineCount))) + kRowPadY));
    m_heights.insert(key, h);
    return h;
}

int TaskCheckRow::heightForWidth(int width) const
{
    return heightFor(width, m_maxTitleLines);
}

QSize TaskCheckRow::sizeHint() const
{
    return {kMaxWidth - 2 * kCurrentPadding, heightForWidth(kMaxWidth - 2 * kCurrentPadding)};
}

QSize TaskCheckRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

QPainterPath TaskCheckRow::outline() const
{
    return Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12);
}

void TaskCheckRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_interactive ? 1.0 : 0.7);
    const QRectF box(rect());
    if (m_highlighted)
        p.fillPath(Shapes::continuousRoundedRect(box, 12), withAlpha(Qt::white, 0.04));
    const bool done = isDone(m_task);

    // The checkbox.
    const QRectF check(12, box.center().y() - kCheckbox / 2, kCheckbox, kCheckbox);
    p.setPen(QPen(done ? Palette::success() : withAlpha(Palette::textMuted(), 0.5), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(check.adjusted(0.75, 0.75, -0.75, -0.75));
    if (done) {
        const QRectF dot(check.center() - QPointF(7, 7), QSizeF(14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::success());
        p.drawEllipse(dot);
        IconMap::paint(p, QRectF(check.center() - QPointF(4.5, 4.5), QSizeF(9, 9)), QStringLiteral("checkmark"),
                       Qt::white);
    }

    // The title, over the lines it is given, the last one elided; the project.
    const qreal textLeft = check.right() + kRowSpacing;
    const qreal textWidth = textWidthFor(width());
    const QFont font = titleFont(m_isParent);
    Project *project = m_isParent && m_task ? m_task->project() : nullptr;
    const QFontMetricsF pm(projectFont());
    const QStringList &lines = titleLines(width());
    qreal y = box.center().y() - textBlockHeight(int(lines.size())) / 2;
    QFont drawn = font;
    drawn.setStrikeOut(done);
    ClampedText::paint(p, QPointF(textLeft, y), lines, drawn, done ? Palette::textMuted() : Palette::textSecondary());
    if (project) {
        y += ClampedText::height(std::max<int>(1, int(lines.size())), font) + 2;
        p.setFont(projectFont());
        p.setPen(withAlpha(colorFromHex(project->colorHex()), 0.7));
        p.drawText(QRectF(textLeft, y, textWidth, pm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ElidedText::line(project->name(), projectFont(), textWidth));
    }
    if (m_badge) {
        const QSize s = m_badge->sizeHint();
        const QRect want(width() - 12 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
        if (m_badge->geometry() != want)
            m_badge->setGeometry(want);
    }
    paintFocusRing(p);
}

// ---------------------------------------------------------------------------------

// One block of the card: a queued task's row and, in the current block, the rows of
// its two oldest open subtasks. The current block is tinted in the brand colour;
// the following ones are faint and a little smaller.
class ActiveTaskCard::Block final : public QWidget
{
public:
    Block(ActiveTaskCard *card, TaskItem *task)
        : QWidget(card->m_list)
        , m_card(card)
        , m_task(task)
    {
        setObjectName(QStringLiteral("taskBlock"));
        setAttribute(Qt::WA_TranslucentBackground);
        m_column = new QVBoxLayout(this);
        m_column->setSpacing(kBlockSpacing);
        m_row = card->makeRow(task, true, this);
        m_column->addWidget(m_row);
    }

    TaskItem *task() const { return m_task; }
    TaskCheckRow *row() const { return m_row; }
    const QList<TaskCheckRow *> &subtaskRows() const { return m_subtaskRows; }
    QList<TaskCheckRow *> rows() const
    {
        QList<TaskCheckRow *> all{m_row};
        for (TaskCheckRow *r : m_subtaskRows)
            all.append(r);
        return all;
    }

    void refreshBlock(bool current, bool interactive, const QUuid &hovered)
    {
        if (current != m_current || !m_styled) {
            m_current = current;
            m_styled = true;
            const int pad = current ? kCurrentPadding : kFollowingPadding;
            m_column->setContentsMargins(pad, pad, pad, pad);
            LayeredShadowEffect::Presentation look;
            if (!current) {
                look.opacity = 0.4;
                look.scale = 0.92;
            }
            if (current) {
                if (auto *e = qobject_cast<LayeredShadowEffect *>(graphicsEffect()))
                    e->setPresentation(look);
            } else if (auto *e = LayeredShadowEffect::of(this)) {
                e->setPresentation(look);
            }
        }
        m_row->refresh();
        m_row->setInteractive(interactive);
        m_row->setHighlighted(m_task && m_task->id() == hovered);

        // The subtasks of the current block only.
        const QList<TaskItem *> shown = current && m_task ? shownSubtasks(*m_task) : QList<TaskItem *>();
        for (qsizetype i = m_subtaskRows.size() - 1; i >= 0; --i) {
            TaskCheckRow *r = m_subtaskRows[i];
            if (!r->task() || !shown.contains(r->task())) {
                m_subtaskRows.removeAt(i);
                if (!r->task() || isDone(r->task()))
                    m_card->vaporize(r);
                delete r;
            }
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            TaskItem *sub = shown[i];
            auto it = std::find_if(m_subtaskRows.begin(), m_subtaskRows.end(),
                                   [sub](TaskCheckRow *r) { return r->task() == sub; });
            TaskCheckRow *r = nullptr;
            if (it == m_subtaskRows.end()) {
                r = m_card->makeRow(sub, false, this);
                m_subtaskRows.insert(i, r);
                m_column->insertWidget(int(1 + i), r);
                r->setContentsMargins(0, 0, 0, 0);
                m_column->setAlignment(r, Qt::Alignment());
                if (m_card->isVisible())
                    EntranceTransition::enter(r, EntranceTransition::Edge::trailing);
            } else {
                r = *it;
                const qsizetype from = it - m_subtaskRows.begin();
                if (from != i) {
                    m_subtaskRows.move(from, i);
                    m_column->removeWidget(r);
                    m_column->insertWidget(int(1 + i), r);
                }
            }
            r->refresh();
            r->setInteractive(interactive);
            r->setHighlighted(sub->id() == hovered);
        }
        // Subtask rows are indented under the task's title.
        for (TaskCheckRow *r : m_subtaskRows)
            r->setFixedWidth(std::max(120, width() - m_column->contentsMargins().left()
                                                 - m_column->contentsMargins().right() - kSubtaskIndent));
        for (TaskCheckRow *r : m_subtaskRows)
            m_column->setAlignment(r, Qt::AlignRight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QPainterPath shape = Shapes::continuousRoundedRect(box, 16);
        if (m_current) {
            p.fillPath(shape, withAlpha(Palette::brand(), 0.12));
            p.setPen(QPen(withAlpha(Palette::brand(), 0.5), 1.5));
        } else {
            p.fillPath(shape, withAlpha(Qt::white, 0.03));
            p.setPen(QPen(Palette::borderSubtle(), 1));
        }
        p.drawPath(shape);
    }
    void resizeEvent(QResizeEvent *) override
    {
        for (TaskCheckRow *r : m_subtaskRows)
            r->setFixedWidth(std::max(120, width() - m_column->contentsMargins().left()
                                                 - m_column->contentsMargins().right() - kSubtaskIndent));
    }

private:
    ActiveTaskCard *m_card;
    QPointer<TaskItem> m_task;
    QVBoxLayout *m_column;
    TaskCheckRow *m_row;
    QList<TaskCheckRow *> m_subtaskRows;
    bool m_current = false;
    bool m_styled = false;
};

// The panel shown when no queued task is open: sparkles, a word of praise, and
// during a work phase the break button.
class ActiveTaskCard::AllDonePanel final : public QWidget
{
public:
    explicit AllDonePanel(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("allDonePanel"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 20, 0, 20);
        column->setSpacing(12);
        m_sparkles = new QLabel(this);
        m_sparkles->setAlignment(Qt::AlignCenter);
        m_sparkles->setPixmap(brandSparkles());
        column->addWidget(m_sparkles, 0, Qt::AlignHCenter);
        m_title = new CachedLabel(this);
        m_title->setObjectName(QStringLiteral("allTasksCompleted"));
        m_title->setFont(appFont(14, QFont::Bold, FontDesign::rounded));
        m_title->setStyleSheet(QStringLiteral("color: %1").arg(Palette::textPrimary().name()));
        m_title->setAlignment(Qt::AlignCenter);
        column->addWidget(m_title);
        m_body = new CachedLabel(this);
        m_body->setObjectName(QStringLiteral("excellentWorkContinue"));
        m_body->setFont(appFont(11, QFont::Normal, FontDesign::rounded));
        m_body->setStyleSheet(QStringLiteral("color: %1").arg(Palette::textMuted().name()));
        m_body->setAlignment(Qt::AlignCenter);
        m_body->setWordWrap(true);
        m_body->setContentsMargins(20, 0, 20, 0);
        column->addWidget(m_body);
        m_buttonBox = new QWidget(this);
        auto *buttonRow = new QVBoxLayout(m_buttonBox);
        buttonRow->setContentsMargins(0, 4, 0, 0);
        CapsuleButton::Look look;
        look.symbol = QStringLiteral("cup.and.saucer.fill");
        look.textKey = VR_KEY("take_a_break_action");
        look.font = appFont(12, QFont::Bold, FontDesign::rounded);
        look.foreground = Palette::accentCyan();
        look.horizontalPadding = 16;
        look.verticalPadding = 8;
        look.fill = CapsuleButton::Fill::solid;
        look.fillColor = withAlpha(Palette::accentCyan(), 0.12);
        look.border = withAlpha(Palette::accentCyan(), 0.2);
        m_button = new CapsuleButton(look, m_buttonBox);
        m_button->setObjectName(QStringLiteral("takeABreakButton"));
        buttonRow->addWidget(m_button, 0, Qt::AlignHCenter);
        column->addWidget(m_buttonBox, 0, Qt::AlignHCenter);
        connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] { retranslate(); });
        retranslate();
    }

    CapsuleButton *button() const { return m_button; }
    void setButtonShown(bool shown) { m_buttonBox->setVisible(shown); }

    // As wide as the card lets it be (400 at most), so its words wrap only where
    // they must; as high as its wrapped lines and paddings.
    QSize sizeHint() const override { return {kMaxWidth, heightForWidth(kMaxWidth)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // From an image while the size stays: the bubbles and the ring's glow repaint
        // parts of the panel many times a second, and a fill this tall would be handed
        // to worker threads each time.
        m_background.paint(p, QPointF(0, 0), size(), QString(), [this](QPainter &panel) {
            panel.setRenderHint(QPainter::Antialiasing);
            panel.fillPath(Shapes::continuousRoundedRect(QRectF(rect()), 16), withAlpha(Qt::white, 0.03));
        });
    }

private:
    void retranslate()
    {
        m_title->setText(localized(QStringLiteral("all_tasks_completed")));
        m_body->setText(localized(QStringLiteral("excellent_work_continue")));
    }

    // The sparkles filled with the brand gradient.
    QPixmap brandSparkles() const
    {
        const qreal dpr = devicePixelRatioF();
        QPixmap pixmap(QSize(24, 24) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        IconMap::paint(p, QRectF(0, 0, 24, 24), QStringLiteral("sparkles"), Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient gradient(QPointF(0, 0), QPointF(24, 24));
        gradient.setColorAt(0, Palette::brand());
        gradient.setColorAt(1, Palette::indigo());
        p.fillRect(QRectF(0, 0, 24, 24), gradient);
        return pixmap;
    }

    QLabel *m_sparkles;
    QLabel *m_title;
    QLabel *m_body;
    QWidget *m_buttonBox;
    CapsuleButton *m_button;
    CachedPainting m_background;
};

// The line below the blocks that says how many of their rows the card has no room
// for, so none is left out silently.
class ActiveTaskCard::MoreLine final : public QWidget
{
public:
    explicit MoreLine(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("moreLine"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        AccessibleControl::setRole(this, QAccessible::StaticText);
        setFixedHeight(moreLineRoom() - kListSpacing);
        connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] { setCount(m_count, true); });
    }

    void setCount(int count, bool again = false)
    {
        if (count == m_count && !again)
            return;
        m_count = count;
        m_text = localizedArgs(QStringLiteral("active_card_more"), count);
        AccessibleControl::setName(this, localizedArgs(QStringLiteral("a11y_active_card_more"), count));
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(moreFont());
        p.setPen(Palette::textMuted());
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine,
                   ElidedText::line(m_text, moreFont(), width()));
    }

private:
    int m_count = -1;
    QString m_text;
};

// ---------------------------------------------------------------------------------

QList<TaskItem *> ActiveTaskCard::openTasks(const QList<TaskItem *> &tasks)
{
    QList<TaskItem *> open;
    for (TaskItem *t : tasks)
        if (t && !isDone(t))
            open.append(t);
    return open;
}

QList<TaskItem *> ActiveTaskCard::shownTasks(const QList<TaskItem *> &tasks)
{
    return openTasks(tasks).mid(0, 3);
}

QList<TaskItem *> ActiveTaskCard::shownSubtasks(const TaskItem &task)
{
    QList<TaskItem *> open;
    for (TaskItem *s : task.subtasks())
        if (s && !isDone(s))
            open.append(s);
    std::stable_sort(open.begin(), open.end(),
                     [](const TaskItem *a, const TaskItem *b) { return a->createdAt() < b->createdAt(); });
    return open.mid(0, 2);
}

ActiveTaskCard::Content ActiveTaskCard::contentFor(const QList<TaskItem *> &tasks, TimerState state)
{
    if (!openTasks(tasks).isEmpty())
        return Content::list;
    return state == TimerState::idle ? Content::nothing : Content::allDone;
}

bool ActiveTaskCard::rowsInteractive(TimerState state, PomodoroPhase phase)
{
    return state != TimerState::idle && phase == PomodoroPhase::work;
}

void ActiveTaskCard::toggleTask(TaskItem *task, PomodoroTimerService &timer, SoundService *sounds,
                                ModelContext *context)
{
    if (!task || task->isDeleted())
        return;
    // 1. The task itself (closing a task closes its subtasks, reopening reopens them).
    task->setStatus(isDone(task) ? TaskStatus::todo : TaskStatus::done);
    const bool done = isDone(task);

    // 2. Its family.
    if (TaskItem *parent = task->parentTask()) {
        if (done) {
            const QList<TaskItem *> siblings = parent->subtasks();
            if (std::all_of(siblings.begin(), siblings.end(), [](TaskItem *s) { return isDone(s); }))
                parent->setStatus(TaskStatus::done);
        } else {
            parent->setStatus(TaskStatus::todo);
        }
    } else if (done) {
        for (TaskItem *s : task->subtasks())
            s->setStatus(TaskStatus::done);
    }

    // 3. The completion, which ends a work phase once every queued task is done.
    if (done) {
        if (sounds)
            sounds->play(SoundService::Effect::pop(), 1.0);
        timer.recordTaskCompletion(task->parentTask() != nullptr);
    }

    // 4. A failed save keeps the changes in memory, pending.
    if (context)
        context->save();

    // 5. The active task moves on when it is done now (checked off itself, or closed
    // through its last subtask), or when a reopened queued task stands before it.
    const QList<TaskItem *> queue = timer.taskQueue();
    TaskItem *active = timer.activeTask();
    if (active && isDone(active)) {
        timer.setActiveTask(firstOpen(queue));
    } else if (!done) {
        const qsizetype position = positionOf(queue, task->id());
        if (!active) {
            timer.setActiveTask(firstOpen(queue));
        } else if (position >= 0) {
            qsizetype activePosition = positionOf(queue, active->id());
            if (activePosition < 0)
                activePosition = 999;
            if (position < activePosition)
                timer.setActiveTask(firstOpen(queue));
        }
    }
}

ActiveTaskCard::ActiveTaskCard(PomodoroTimerService &timer, SoundService *sounds, ModelContext *context,
                               QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_sounds(sounds)
    , m_context(context)
{
    setObjectName(QStringLiteral("activeTaskCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The card's sizes are its own (below): what its rows need would otherwise hold
    // it taller than the room it is given, where it shows fewer rows instead.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("taskList"));
    m_list->setMaximumWidth(kMaxWidth);
    m_list->setMinimumHeight(kMinListHeight);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kListSpacing);
    m_listLayout->setAlignment(Qt::AlignTop);
    m_more = new MoreLine(m_list);
    m_listLayout->addWidget(m_more);
    m_more->hide();
    column->addWidget(m_list, 0, Qt::AlignHCenter);
    m_allDone = new AllDonePanel(this);
    m_allDone->setMaximumWidth(kMaxWidth);
    m_allDone->setMinimumWidth(std::min(kMaxWidth, 320));
    m_breakButton = m_allDone->button();
    column->addWidget(m_allDone, 0, Qt::AlignHCenter);
    m_list->hide();
    m_allDone->hide();

    // A 300 s break, in place of the phase that runs, with no task.
    connect(m_breakButton, &QAbstractButton::clicked, this,
            [this] { m_timer.startSession(nullptr, PomodoroPhase::breakTime); });
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &ActiveTaskCard::scheduleRefresh);
    connect(&m_timer, &PomodoroTimerService::activeTaskChanged, this, &ActiveTaskCard::scheduleRefresh);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &ActiveTaskCard::scheduleRefresh);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &ActiveTaskCard::scheduleRefresh);
    // Statuses and titles changed elsewhere (the board, the agenda).
    if (m_context)
        connect(m_context, &ModelContext::objectsChanged, this, &ActiveTaskCard::scheduleRefresh);
    refresh();
}

ActiveTaskCard::~ActiveTaskCard() = default;

TaskCheckRow *ActiveTaskCard::makeRow(TaskItem *task, bool isParent, QWidget *parent)
{
    auto *row = new TaskCheckRow(task, isParent, parent);
    QPointer<TaskItem> guarded(task);
    connect(row, &QAbstractButton::clicked, this, [this, row, guarded] {
        // The check box's own toggle is undone: the task's status decides.
        row->refresh();
        if (guarded && rowsInteractive(m_timer.state(), m_timer.phase()))
            toggleTask(guarded);
    });
    connect(row, &TaskCheckRow::hoveredChanged, this, [this, row](bool hovered) {
        if (!rowsInteractive(m_timer.state(), m_timer.phase()) || !row->task())
            return;
        m_hoveredID = hovered ? row->task()->id() : QUuid();
        scheduleRefresh();
    });
    return row;
}

QWidget *ActiveTaskCard::allDonePanel() const
{
    return m_allDone;
}

QWidget *ActiveTaskCard::moreLine() const
{
    return m_more;
}

QList<TaskItem *> ActiveTaskCard::blockTasks() const
{
    QList<TaskItem *> tasks;
    for (Block *b : m_blocks)
        tasks.append(b->task());
    return tasks;
}

QList<TaskCheckRow *> ActiveTaskCard::rowsOf(TaskItem *task) const
{
    for (Block *b : m_blocks)
        if (b->task() == task)
            return b->rows();
    return {};
}

void ActiveTaskCard::toggleTask(TaskItem *task)
{
    toggleTask(task, m_timer, m_sounds, m_context);
    refresh();
}

void ActiveTaskCard::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_refreshQueued)
            refresh();
    });
}

void ActiveTaskCard::vaporize(QWidget *widget)
{
    if (!widget || !widget->isVisible() || Motion::instant() || !isVisible())
        return;
    const QPixmap picture = widget->grab();
    const QRect geometry(widget->mapTo(this, QPoint(0, 0)), widget->size());
    new VaporizeGhost(picture, geometry, this);
}

void ActiveTaskCard::refresh()
{
    m_refreshQueued = false;
    const QList<TaskItem *> queue = m_timer.taskQueue();
    const TimerState state = m_timer.state();
    const Content content = contentFor(queue, state);
    const bool interactive = rowsInteractive(state, m_timer.phase());
    const bool wasAllDone = m_content == Content::allDone;
    m_content = content;

    const QList<TaskItem *> shown = content == Content::list ? shownTasks(queue) : QList<TaskItem *>();
    for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
        Block *b = m_blocks[i];
        if (!b->task() || !shown.contains(b->task())) {
            m_blocks.removeAt(i);
            vaporize(b);
            delete b;
        }
    }
    TaskItem *newCurrent = nullptr;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        TaskItem *task = shown[i];
        auto it = std::find_if(m_blocks.begin(), m_blocks.end(), [task](Block *b) { return b->task() == task; });
        Block *block = nullptr;
        if (it == m_blocks.end()) {
            block = new Block(this, task);
            m_blocks.insert(i, block);
            m_listLayout->insertWidget(int(i), block);
            if (isVisible() && m_list->isVisible())
                EntranceTransition::enter(block, EntranceTransition::Edge::trailing);
            if (i == 0)
                newCurrent = task;
        } else {
            block = *it;
            const qsizetype from = it - m_blocks.begin();
            if (from != i) {
                m_blocks.move(from, i);
                m_listLayout->removeWidget(block);
                m_listLayout->insertWidget(int(i), block);
            }
        }
        block->refreshBlock(i == 0, interactive, m_hoveredID);
    }

    if (content == Content::list) {
        m_allDone->hide();
        m_list->show();
    } else if (content == Content::allDone) {
        m_list->hide();
        m_allDone->setButtonShown(m_timer.phase() == PomodoroPhase::work);
        if (!wasAllDone && isVisible())
            EntranceTransition::enter(m_allDone, EntranceTransition::Edge::bottom);
        else
            m_allDone->show();
    } else {
        m_list->hide();
        m_allDone->hide();
    }

    fitRows();
    updateGeometry();

    // A newly shown current block makes its task the active one while a phase runs.
    if (newCurrent && state == TimerState::running) {
        TaskItem *active = m_timer.activeTask();
        if (!active || active->id() != newCurrent->id())
            m_timer.setActiveTask(newCurrent);
    }
}

// The rows that fit, from the top: the current task (its title over as many lines
// as the card leaves it), then its subtasks, then the following tasks, each whole.
// Where all of them do not fit, the other titles take one line each; where they
// still do not, rows are left out from the end, never squeezed, and the "more"
// line says how many.
ActiveTaskCard::Plan ActiveTaskCard::plan(int width, int budget) const
{
    const Plan full = planWith(width, budget, kSecondaryTitleLines);
    if (full.hidden == 0)
        return full;
    const Plan tight = planWith(width, budget, 1);
    return tight.hidden < full.hidden ? tight : full;
}

ActiveTaskCard::Plan ActiveTaskCard::planWith(int width, int budget, int secondaryLines) const
{
    Plan plan;
    plan.secondaryLines = secondaryLines;
    if (m_blocks.isEmpty())
        return plan;
    const int inner = width - 2 * kCurrentPadding;
    TaskCheckRow *current = m_blocks.first()->row();
    int lines = kMaxCurrentLines;
    while (lines > 1 && 2 * kCurrentPadding + current->heightFor(inner, lines) > budget)
        --lines;
    plan.currentLines = lines;
    plan.used = 2 * kCurrentPadding + current->heightFor(inner, lines);
    plan.blocks = 1;
    // The other rows in order, each with the room it takes.
    QList<int> rooms;
    const QList<TaskCheckRow *> &subtasks = m_blocks.first()->subtaskRows();
    for (TaskCheckRow *row : subtasks)
        rooms << kBlockSpacing + row->heightFor(inner - kSubtaskIndent, secondaryLines);
    for (qsizetype i = 1; i < m_blocks.size(); ++i)
        rooms << kListSpacing + 2 * kFollowingPadding
                     + m_blocks[i]->row()->heightFor(width - 2 * kFollowingPadding, secondaryLines);
    int all = 0;
    for (int room : std::as_const(rooms))
        all += room;
    const bool everything = plan.used + all <= budget;
    const int reserve = everything ? 0 : moreLineRoom();
    qsizetype taken = 0;
    for (int room : std::as_const(rooms)) {
        if (!everything && plan.used + room + reserve > budget)
            break;
        plan.used += room;
        ++taken;
    }
    plan.subtasks = int(std::min<qsizetype>(taken, subtasks.size()));
    plan.blocks = 1 + int(std::max<qsizetype>(0, taken - subtasks.size()));
    plan.hidden = int(rooms.size() - taken);
    // A following block shown after hidden subtasks would read as their parent's.
    if (plan.subtasks < subtasks.size() && plan.blocks > 1) {
        plan.blocks = 1;
        plan.hidden = int(rooms.size()) - plan.subtasks;
    }
    plan.used += reserve;
    return plan;
}

int ActiveTaskCard::listWidth() const
{
    return std::min(kMaxWidth, testAttribute(Qt::WA_Resized) || isVisible() ? width() : kMaxWidth);
}

int ActiveTaskCard::heightBudget() const
{
    const int most = maximumHeight();
    return testAttribute(Qt::WA_Resized) || isVisible() ? std::min(height(), most) : most;
}

void ActiveTaskCard::fitRows()
{
    if (m_content != Content::list || m_blocks.isEmpty()) {
        m_hiddenRows = 0;
        m_more->hide();
        return;
    }
    const int width = listWidth();
    const Plan fitted = plan(width, std::max(heightBudget(), kMinListHeight));
    for (qsizetype i = 0; i < m_blocks.size(); ++i) {
        Block *block = m_blocks[i];
        block->setVisible(i < fitted.blocks);
        const bool current = i == 0;
        const int inner = width - 2 * (current ? kCurrentPadding : kFollowingPadding);
        TaskCheckRow *row = block->row();
        row->setMaxTitleLines(current ? fitted.currentLines : fitted.secondaryLines);
        row->setFixedHeight(row->heightFor(inner, row->maxTitleLines()));
        const QList<TaskCheckRow *> &subtasks = block->subtaskRows();
        for (qsizetype j = 0; j < subtasks.size(); ++j) {
            TaskCheckRow *sub = subtasks[j];
            sub->setMaxTitleLines(fitted.secondaryLines);
            sub->setFixedHeight(sub->heightFor(inner - kSubtaskIndent, fitted.secondaryLines));
            sub->setVisible(current && j < fitted.subtasks);
        }
    }
    m_hiddenRows = fitted.hidden;
    m_more->setCount(fitted.hidden);
    m_more->setVisible(fitted.hidden > 0);
}

QSize ActiveTaskCard::sizeHint() const
{
    switch (m_content) {
    case Content::list:
        // All the blocks with their titles over two lines, where the screen has room.
        return {kMaxWidth, std::max(kMinListHeight, plan(listWidth(), maximumHeight()).used)};
    case Content::allDone:
        return {kMaxWidth, m_allDone->heightForWidth(listWidth())};
    case Content::nothing:
        break;
    }
    return {kMaxWidth, 0};
}

QSize ActiveTaskCard::minimumSizeHint() const
{
    // The list shows fewer rows where it has less room, but the task worked on
    // always whole, and the line that tells what is left out; the panel shows whole.
    switch (m_content) {
    case Content::list: {
        if (m_blocks.isEmpty())
            return {0, kMinListHeight};
        int least = 2 * kCurrentPadding
                    + m_blocks.first()->row()->heightFor(listWidth() - 2 * kCurrentPadding, kMaxCurrentLines);
        if (m_blocks.size() > 1 || !m_blocks.first()->subtaskRows().isEmpty())
            least += moreLineRoom();
        return {0, std::clamp(least, kMinListHeight, std::max(kMinListHeight, maximumHeight()))};
    }
    case Content::allDone:
        return {0, m_allDone->heightForWidth(listWidth())};
    case Content::nothing:
        break;
    }
    return {0, 0};
}

void ActiveTaskCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitRows();
}

} // namespace vr
