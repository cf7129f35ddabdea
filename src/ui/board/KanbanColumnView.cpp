#include "ui/board/KanbanColumnView.h"

#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/board/KanbanCardView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LazyList.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/TaskColors.h"

#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kRadius = 16;
constexpr int kTargetFadeMs = 150;

QFont titleFont() { return appFont(13, QFont::Bold); }
QFont countFont() { return appFont(11, QFont::Bold); }

// The header: 14 around (10 below), symbol 13, title, count pill.
int headerHeight()
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF count(countFont());
    const qreal row = std::max({qreal(13), title.height(), count.height() + 6});
    return int(std::ceil(14 + row + 10));
}

// Shown in a column without tasks: a tray and "drop_task_here".
class EmptyColumnView final : public QWidget
{
public:
    EmptyColumnView(const QColor &color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(color)
    {
        setObjectName(QStringLiteral("emptyColumn"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 28, 0, 28);
        column->setSpacing(8);
        auto *tray = new QLabel;
        tray->setObjectName(QStringLiteral("emptyColumnSymbol"));
        tray->setAlignment(Qt::AlignCenter);
        tray->setPixmap(IconMap::pixmap(QStringLiteral("tray"), QSize(22, 22), withAlpha(color, 0.4),
                                        devicePixelRatioF()));
        m_text = new QLabel;
        m_text->setObjectName(QStringLiteral("emptyColumnText"));
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        m_text->setFont(appFont(12));
        setTextColor(m_text, Palette::textMuted());
        column->addWidget(tray);
        column->addWidget(m_text);
        retranslate();
        connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] { retranslate(); });
    }

    QString text() const { return m_text->text(); }

private:
    void retranslate() { m_text->setText(localized(QStringLiteral("drop_task_here"))); }

    QColor m_color;
    QLabel *m_text = nullptr;
};

} // namespace

QString KanbanColumnView::statusSymbol(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo: return QStringLiteral("circle");
    case TaskStatus::inProgress: return QStringLiteral("arrow.triangle.2.circlepath");
    case TaskStatus::done: return QStringLiteral("checkmark.circle.fill");
    }
    return QStringLiteral("circle");
}

QList<TaskItem *> KanbanColumnView::tasksToMove(const QStringList &texts, TaskStatus status,
                                                const QList<TaskItem *> &columnTasks, const Project *project)
{
    QList<TaskItem *> out;
    for (const QString &text : texts) {
        const QUuid id = QUuid::fromString(text.trimmed());
        if (id.isNull())
            continue;
        TaskItem *found = nullptr;
        for (TaskItem *task : columnTasks) {
            if (task && task->id() == id) {
                found = task;
                break;
            }
        }
        if (!found && project) {
            const QList<TaskItem *> projectTasks = project->tasks();
            for (TaskItem *task : projectTasks) {
                if (task->id() == id) {
                    found = task;
                    break;
                }
            }
        }
        if (!found || !found->isInserted() || found->status() == status || out.contains(found))
            continue;
        out.append(found);
    }
    return out;
}

KanbanColumnView::KanbanColumnView(ModelContext &context, const QString &title, TaskStatus status,
                                   Project *project, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_title(title)
    , m_status(status)
    , m_project(project)
{
    setObjectName(QStringLiteral("kanbanColumn_") + rawValue(status).remove(QLatin1Char(' ')));
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_targetAnimation = new QVariantAnimation(this);
    connect(m_targetAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_targetAmount = value.toReal();
        update();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, headerHeight() + 1, 0, 0);
    column->setSpacing(0);

    m_scroll = new QuietScrollArea(Qt::Vertical);
    m_scroll->setObjectName(QStringLiteral("columnScroll"));
    // Cards only for the tasks that can be seen and a screenful on either side: a
    // column of thousands of tasks opens, scrolls and takes a drop in the time of a
    // few dozen cards, however deep it is scrolled. The others are laid out from
    // their heights alone.
    LazyList::Source source;
    source.height = [this](qsizetype index, int width) {
        const TaskItem *task = taskAt(index);
        return task ? KanbanCardView::heightFor(*task, width) : 0;
    };
    source.shape = [this](qsizetype index) {
        const TaskItem *task = taskAt(index);
        return task ? KanbanCardView::shapeOf(*task) : size_t(0);
    };
    source.make = [this](qsizetype index) -> QWidget * {
        TaskItem *task = taskAt(index);
        return task ? new KanbanCardView(m_context, task) : nullptr;
    };
    source.refresh = [](QWidget *widget) { static_cast<KanbanCardView *>(widget)->refresh(); };
    // A card pressed (perhaps the start of a drag) stays until it is let go.
    source.busy = [](QWidget *widget) { return static_cast<KanbanCardView *>(widget)->isDown(); };
    m_list = new LazyList(m_scroll, std::move(source));
    m_list->setObjectName(QStringLiteral("columnList"));
    m_list->setMargins(QMargins(10, 12, 10, 12));
    m_list->setSpacing(8);
    m_empty = new EmptyColumnView(statusColor(status));
    m_list->setLeadingWidget(m_empty);
    column->addWidget(m_scroll, 1);

    updateHeader();
}

KanbanColumnView::~KanbanColumnView() = default;

void KanbanColumnView::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateHeader();
}

void KanbanColumnView::setProject(Project *project)
{
    m_project = project;
}

QList<TaskItem *> KanbanColumnView::tasks() const
{
    QList<TaskItem *> out;
    out.reserve(m_tasks.size());
    for (const QPointer<TaskItem> &task : m_tasks)
        if (task)
            out.append(task.data());
    return out;
}

TaskItem *KanbanColumnView::taskAt(qsizetype index) const
{
    return index >= 0 && index < m_tasks.size() ? m_tasks.at(index).data() : nullptr;
}

bool KanbanColumnView::isShowingEmptyState() const
{
    return !m_empty->isHidden();
}

QList<KanbanCardView *> KanbanColumnView::cards() const
{
    QList<KanbanCardView *> out;
    for (QWidget *widget : m_list->widgets())
        out.append(static_cast<KanbanCardView *>(widget));
    return out;
}

KanbanCardView *KanbanColumnView::showCard(qsizetype index)
{
    return static_cast<KanbanCardView *>(m_list->showItem(index, QuietScrollArea::kFocusMargin));
}

qsizetype KanbanColumnView::indexOfCard(const KanbanCardView *card) const
{
    if (!card || !card->task())
        return -1;
    for (qsizetype i = 0; i < m_tasks.size(); ++i)
        if (m_tasks.at(i).data() == card->task())
            return i;
    return -1;
}

void KanbanColumnView::setTasks(const QList<TaskItem *> &tasks)
{
    m_tasks.clear();
    m_tasks.reserve(tasks.size());
    QList<LazyList::Key> keys;
    keys.reserve(tasks.size());
    for (TaskItem *task : tasks) {
        m_tasks.append(task);
        keys.append(task);
    }
    // Shown before the cards are placed: the list starts below it.
    m_empty->setVisible(tasks.isEmpty());
    // Cards of tasks still listed are kept and read their task again.
    m_list->setItems(keys);
    updateHeader();
}

void KanbanColumnView::updateHeader()
{
    setAccessibleName(m_title);
    setAccessibleDescription(QString::number(m_tasks.size()));
    update(0, 0, width(), headerHeight() + 1);
}

// --- drag and drop ---------------------------------------------------------------

QStringList KanbanColumnView::textsOf(const QMimeData *mime)
{
    if (!mime || !mime->hasText())
        return {};
    // Several ids travel as several lines.
    return mime->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool KanbanColumnView::dropTexts(const QStringList &texts)
{
    const QList<TaskItem *> moving = tasksToMove(texts, m_status, tasks(), m_project.data());
    for (TaskItem *task : moving)
        task->changeStatus(m_status);
    if (moving.isEmpty())
        return false;
    m_context.save();
    return true;
}

void KanbanColumnView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!tasksToMove(textsOf(event->mimeData()), m_status, tasks(), m_project.data()).isEmpty()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        setDropTargeted(true);
        return;
    }
    event->ignore();
}

void KanbanColumnView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropTargeted) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KanbanColumnView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void KanbanColumnView::dropEvent(QDropEvent *event)
{
    setDropTargeted(false);
    if (dropTexts(textsOf(event->mimeData()))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KanbanColumnView::setDropTargeted(bool targeted)
{
    if (targeted == m_dropTargeted)
        return;
    m_dropTargeted = targeted;
    setProperty("dropTargeted", targeted);
    m_targetAnimation->stop();
    m_targetAnimation->setStartValue(m_targetAmount);
    m_targetAnimation->setEndValue(targeted ? 1.0 : 0.0);
    Motion::start(m_targetAnimation, kTargetFadeMs, Motion::easeInOut());
}

// --- painting --------------------------------------------------------------------

// Kept as a picture: whatever repaints above a column (the bubbles, the mini timer's
// glow breathing twenty times a second) repaints the part of it beneath, which then
// costs a copy instead of its antialiased outline and header.
void KanbanColumnView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QString key = m_title + QLatin1Char('|') + QString::number(m_tasks.size()) + QLatin1Char('|')
                        + QString::number(m_targetAmount);
    m_chrome.paint(p, QPointF(0, 0), size(), key, [this](QPainter &chrome) { paintChrome(chrome); });
}

// Out of sight (the board left for another screen), the picture only takes memory.
void KanbanColumnView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_chrome.invalidate();
}

void KanbanColumnView::paintChrome(QPainter &p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = statusColor(m_status);
    const qreal t = std::clamp<qreal>(m_targetAmount, 0, 1);

    // Chrome: bgSurface at 60 % and a subtle outline, or the status colour while a
    // drop would be taken.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(box, kRadius);
    p.fillPath(shape, mixed(withAlpha(Palette::bgSurface(), 0.6), withAlpha(colour, 0.08), t));
    p.setPen(QPen(mixed(Palette::borderSubtle(), withAlpha(colour, 0.5), t), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // Header: symbol, title, and the count in a capsule on the right.
    const int header = headerHeight();
    const qreal rowTop = 14;
    const qreal rowH = header - 14 - 10;
    const qreal mid = rowTop + rowH / 2;
    IconMap::paint(p, QRectF(14, mid - 6.5, 13, 13), statusSymbol(m_status), colour);

    const QString count = QString::number(m_tasks.size());
    const QFontMetricsF cfm(countFont());
    const QSizeF pill(cfm.horizontalAdvance(count) + 14, cfm.height() + 6);
    const QRectF pillRect(width() - 14 - pill.width(), mid - pill.height() / 2, pill.width(), pill.height());
    p.fillPath(Shapes::capsule(pillRect), withAlpha(colour, 0.15));
    p.setPen(QPen(withAlpha(colour, 0.3), 1));
    p.drawPath(Shapes::capsule(pillRect.adjusted(0.5, 0.5, -0.5, -0.5)));
    p.setFont(countFont());
    p.setPen(colour);
    p.drawText(pillRect, Qt::AlignCenter, count);

    const QFontMetricsF tfm(titleFont());
    const qreal titleX = 14 + 13 + 8;
    const qreal titleRoom = pillRect.left() - 8 - titleX;
    p.setFont(titleFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QPointF(titleX, mid - tfm.height() / 2 + tfm.ascent()),
               tfm.elidedText(m_title, Qt::ElideRight, std::max<qreal>(0, titleRoom)));

    // The divider under the header, inset 8.
    p.fillRect(QRectF(8, header, width() - 16, 1), withAlpha(colour, 0.2));
}

} // namespace vr
