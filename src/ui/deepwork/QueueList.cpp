#include "ui/deepwork/QueueList.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "services/PomodoroTimerService.h"
#include "ui/deepwork/TaskPicking.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/SymbolButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vr {

namespace {

QFont titleFont()
{
    return appFont(13, QFont::DemiBold, FontDesign::standard);
}

QFont projectFont()
{
    return appFont(10, QFont::Bold, FontDesign::standard);
}

} // namespace

QueueRow::QueueRow(TaskItem *task, Style style, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
    , m_style(style)
{
    setObjectName(QStringLiteral("queueRow"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleControl::setRole(this, QAccessible::ListItem);
    setAccessibleName(task ? task->title() : QString());
    m_trash = new SymbolButton(QStringLiteral("trash"), 12, withAlpha(Palette::error(), 0.7), QSize(24, 24), this);
    m_trash->setObjectName(QStringLiteral("trashButton"));
    m_trash->setCursor(Qt::PointingHandCursor);
    m_trash->setFocusPolicy(Qt::StrongFocus);
    m_trash->setText(localized(QStringLiteral("remove_from_queue")));
    // Every row has one: each names its own task for a screen reader.
    m_trash->setAccessibleName(task ? localizedArgs(QStringLiteral("a11y_remove_task_from_queue"), task->title())
                                    : m_trash->text());
    connect(m_trash, &QAbstractButton::clicked, this, &QueueRow::trashClicked);
}

QSize QueueRow::sizeHint() const
{
    qreal h = QFontMetricsF(titleFont()).height();
    if (m_task && m_task->project())
        h += 2 + QFontMetricsF(projectFont()).height();
    return {300, int(std::ceil(std::max<qreal>(h, 24) + 16))};
}

void QueueRow::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void QueueRow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void QueueRow::resizeEvent(QResizeEvent *)
{
    m_trash->move(width() - 12 - m_trash->width(), (height() - m_trash->height()) / 2);
}

void QueueRow::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        Q_EMIT moveRequested(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        Q_EMIT deleteRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QueueRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (hasFocus())
        p.fillRect(box, withAlpha(Qt::white, 0.04));
    // The separator.
    p.fillRect(QRectF(0, box.bottom() - 1, box.width(), 1),
               m_style == Style::picker ? withAlpha(Palette::borderSubtle(), 0.5 * Palette::borderSubtle().alphaF())
                                        : Palette::borderSubtle());
    const qreal cy = box.center().y();
    const qreal cue = m_style == Style::picker ? 12 : 14;
    qreal x = 16;
    IconMap::paint(p, QRectF(x, cy - cue / 2, cue, cue), QStringLiteral("line.3.horizontal"), Palette::textMuted());
    x += cue + 12;
    qreal right = m_trash->x() - 12;
    const bool done = m_task && m_task->status() == TaskStatus::done;
    if (m_style == Style::queueSheet && done) {
        IconMap::paint(p, QRectF(right - 16, cy - 8, 16, 16), QStringLiteral("checkmark.circle.fill"),
                       Palette::success());
        right -= 16 + 12;
    }
    const QFontMetricsF fm(titleFont());
    Project *project = m_task ? m_task->project() : nullptr;
    const QFontMetricsF pm(projectFont());
    const qreal textHeight = fm.height() + (project ? 2 + pm.height() : 0);
    qreal y = cy - textHeight / 2;
    const qreal w = std::max<qreal>(0, right - x);
    QFont font = titleFont();
    const bool struck = m_style == Style::queueSheet && done;
    font.setStrikeOut(struck);
    p.setFont(font);
    p.setPen(m_style == Style::queueSheet ? (done ? Palette::textMuted() : Palette::textPrimary())
                                          : Palette::textPrimary());
    p.drawText(QRectF(x, y, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(m_task ? m_task->title() : QString(), font, w));
    if (project) {
        y += fm.height() + 2;
        p.setFont(projectFont());
        p.setPen(colorFromHex(project->colorHex()));
        p.drawText(QRectF(x, y, w, pm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ElidedText::line(project->name(), projectFont(), w));
    }
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(Palette::brandLight(), 0.9), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

// ---------------------------------------------------------------------------------

QueueList::QueueList(PomodoroTimerService &timer, QueueRow::Style style, QWidget *parent)
    : QWidget(parent)
    , m_timer(timer)
    , m_style(style)
{
    setObjectName(QStringLiteral("queueList"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignTop);
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &QueueList::rebuild);
    rebuild();
}

void QueueList::rebuild()
{
    QWidget *focused = QApplication::focusWidget();
    TaskItem *focusedTask = nullptr;
    for (QueueRow *r : std::as_const(m_rows))
        if (r == focused)
            focusedTask = r->task();
    // The rows go later: the queue can change from inside a row's own key or button
    // handler (a move, a trash click).
    for (QueueRow *r : std::as_const(m_rows)) {
        m_column->removeWidget(r);
        r->hide();
        r->deleteLater();
    }
    m_rows.clear();
    for (TaskItem *task : m_timer.taskQueue()) {
        auto *row = new QueueRow(task, m_style, this);
        QPointer<TaskItem> guarded(task);
        connect(row, &QueueRow::trashClicked, this, [this, guarded] {
            if (guarded)
                m_timer.removeTaskFromQueue(guarded);
        });
        connect(row, &QueueRow::moveRequested, this, [this, row](int delta) {
            const int from = int(m_rows.indexOf(row));
            moveRow(from, from + delta);
        });
        if (m_style == QueueRow::Style::queueSheet)
            connect(row, &QueueRow::deleteRequested, this, [this, row] { deleteRow(int(m_rows.indexOf(row))); });
        m_rows.append(row);
        m_column->addWidget(row);
        row->show();
        if (task == focusedTask)
            row->setFocus();
    }
    // The trash buttons sit at the rows' ends.
    for (QueueRow *r : std::as_const(m_rows))
        r->trashButton()->raise();
}

void QueueList::moveRow(int from, int to)
{
    const QList<TaskItem *> queue = m_timer.taskQueue();
    const QList<TaskItem *> next = TaskPicking::moved(queue, from, to);
    if (next != queue)
        m_timer.setTaskQueue(next);
}

void QueueList::deleteRow(int index)
{
    QList<TaskItem *> queue = m_timer.taskQueue();
    if (index < 0 || index >= queue.size())
        return;
    queue.removeAt(index);
    m_timer.setTaskQueue(queue);
}

int QueueList::rowAt(int y) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->geometry().contains(QPoint(1, y)))
            return int(i);
    return -1;
}

int QueueList::dropIndexAt(int y) const
{
    int index = 0;
    for (QueueRow *r : m_rows)
        if (y > r->geometry().center().y())
            ++index;
    return index;
}

void QueueList::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
    m_pressPos = event->position().toPoint();
    m_dragging = false;
}

void QueueList::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedRow < 0)
        return;
    if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragging = true;
    setCursor(Qt::ClosedHandCursor);
    m_dropIndex = dropIndexAt(event->position().toPoint().y());
    update();
}

void QueueList::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && m_pressedRow >= 0) {
        int to = dropIndexAt(event->position().toPoint().y());
        // Dropping below itself counts the row's own place once.
        if (to > m_pressedRow)
            --to;
        moveRow(m_pressedRow, std::clamp(to, 0, int(m_rows.size()) - 1));
    }
    m_pressedRow = -1;
    m_dragging = false;
    m_dropIndex = -1;
    unsetCursor();
    update();
}

void QueueList::paintEvent(QPaintEvent *)
{
    if (!m_dragging || m_dropIndex < 0)
        return;
    QPainter p(this);
    int y = 0;
    if (m_dropIndex < m_rows.size())
        y = m_rows[m_dropIndex]->y();
    else if (!m_rows.isEmpty())
        y = m_rows.last()->geometry().bottom();
    p.fillRect(QRect(12, y - 1, width() - 24, 2), Palette::brandLight());
}

} // namespace vr
