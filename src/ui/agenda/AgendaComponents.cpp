#include "ui/agenda/AgendaComponents.h"

#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/TaskColors.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QPainter>
#include <QTimer>

namespace vr {

namespace {

QFont chipFont() { return appFont(12, QFont::Bold); }
QFont rowTitleFont() { return appFont(14, QFont::DemiBold); }
QFont rowProjectFont() { return appFont(11, QFont::Medium); }

} // namespace

// --- the chip -----------------------------------------------------------------------

ProjectFilterChip::ProjectFilterChip(const QString &title, const std::optional<QString> &icon,
                                     const std::optional<QString> &emoji, bool isSelected, const QColor &color,
                                     std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(icon)
    , m_emoji(emoji)
    , m_selected(isSelected)
    , m_color(color)
{
    setObjectName(QStringLiteral("projectFilterChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", -1);
    AccessibleControl::setRole(this, QAccessible::RadioButton);
    setTitle(title);
    AccessibleControl::setChosen(this, isSelected);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void ProjectFilterChip::setTitle(const QString &title)
{
    setText(title);
    AccessibleControl::setName(this, title);
    updateGeometry();
    update();
}

void ProjectFilterChip::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    AccessibleControl::setChosen(this, selected);
    update();
}

QSize ProjectFilterChip::sizeHint() const
{
    const QFontMetricsF fm(chipFont());
    qreal w = 24 + ElidedText::width(text(), chipFont());
    if (m_icon)
        w += 11 + 6;
    else if (m_emoji)
        w += QFontMetricsF(appFont(11)).horizontalAdvance(*m_emoji) + 6;
    return QSizeF(w + 2, fm.height() + 16).toSize();
}

void ProjectFilterChip::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void ProjectFilterChip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void ProjectFilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::capsule(area);
    p.fillPath(shape, m_selected ? withAlpha(m_color, 0.2) : withAlpha(Qt::white, m_hovered ? 0.08 : 0.04));
    p.setPen(QPen(m_selected ? m_color : withAlpha(Qt::white, 0.1), 1));
    p.drawPath(shape);
    const QColor content = m_selected ? m_color : Palette::textSecondary();
    qreal x = area.left() + 12;
    if (m_icon) {
        IconMap::paint(p, QRectF(x, area.center().y() - 5.5, 11, 11), *m_icon, content);
        x += 11 + 6;
    } else if (m_emoji) {
        p.setFont(appFont(11));
        const qreal w = QFontMetricsF(p.font()).horizontalAdvance(*m_emoji);
        p.drawText(QRectF(x, area.top(), w + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, *m_emoji);
        x += w + 6;
    }
    p.setFont(chipFont());
    p.setPen(content);
    p.drawText(QRectF(x, area.top(), area.right() - x, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
               ElidedText::line(text(), chipFont(), area.right() - x));
}

// --- the row ------------------------------------------------------------------------

QString PlannerTaskRow::projectLine(const TaskItem &task)
{
    if (const Project *project = task.project())
        return project->emoji() + QStringLiteral(" ") + project->name();
    return QStringLiteral("Sans projet");
}

PlannerTaskRow::PlannerTaskRow(TaskItem *task, std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_task(task)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("plannerTaskRow"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (task) {
        setText(task->title());
        AccessibleControl::setName(this, task->title() + QStringLiteral(", ") + projectLine(*task));
    }
    connect(this, &QAbstractButton::clicked, this, &PlannerTaskRow::trigger);
}

void PlannerTaskRow::trigger()
{
    if (m_pressed)
        return;
    m_pressed = true;
    update();
    // The list may be built again before the action runs (the store announced a
    // change): the action then still runs, held by the list rather than the row.
    QObject *holder = parent() ? parent() : this;
    QTimer::singleShot(kActionDelayMs, holder, [action = m_action] {
        if (action)
            action();
    });
}

QSize PlannerTaskRow::sizeHint() const
{
    return {320, int(std::ceil(24 + QFontMetricsF(rowTitleFont()).height() + 4
                               + QFontMetricsF(rowProjectFont()).height()))};
}

QSize PlannerTaskRow::minimumSizeHint() const
{
    return {160, sizeHint().height()};
}

void PlannerTaskRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void PlannerTaskRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void PlannerTaskRow::paintEvent(QPaintEvent *)
{
    if (!m_task)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = m_pressed ? 0.98 : (m_hovered ? 1.01 : 1.0);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    const QRectF area = QRectF(rect()).adjusted(3, 1.5, -3, -1.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(area, 14);
    p.fillPath(shape, withAlpha(Qt::white, m_hovered ? 0.08 : 0.04));
    p.setPen(QPen(m_hovered ? withAlpha(Palette::brand(), 0.3) : withAlpha(Qt::white, 0.06), 1));
    p.drawPath(shape);

    // The dot with its steady glow.
    const QColor dot = priorityColor(m_task->priority());
    const QPointF centre(area.left() + 16 + 4, area.center().y());
    QRadialGradient glow(centre, 8);
    glow.setColorAt(0, withAlpha(dot, 0.4));
    glow.setColorAt(1, withAlpha(dot, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, 8, 8);
    p.setBrush(dot);
    p.drawEllipse(centre, 4, 4);

    // The plan mark at the trailing end.
    const QRectF mark(area.right() - 16 - 18, area.center().y() - 9, 18, 18);
    p.save();
    if (m_hovered) {
        p.translate(mark.center());
        p.scale(1.1, 1.1);
        p.translate(-mark.center());
    }
    p.setOpacity(m_hovered ? 1.0 : 0.4);
    IconMap::paintFilled(p, mark, QStringLiteral("calendar.badge.plus"), Palette::brandGradient(mark));
    p.restore();

    const qreal left = area.left() + 16 + 8 + 12;
    const qreal textWidth = std::max<qreal>(0, mark.left() - 12 - left);
    const QFontMetricsF tm(rowTitleFont());
    const QFontMetricsF pm(rowProjectFont());
    qreal y = area.center().y() - (tm.height() + 4 + pm.height()) / 2;
    p.setFont(rowTitleFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(left, y, textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(m_task->title(), rowTitleFont(), textWidth));
    y += tm.height() + 4;
    p.setFont(rowProjectFont());
    p.setPen(m_task->project() ? colorFromHex(m_task->project()->colorHex()) : Palette::textMuted());
    p.drawText(QRectF(left, y, textWidth, pm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(projectLine(*m_task), rowProjectFont(), textWidth));
}

} // namespace vr
