#include "ui/agenda/AgendaTaskCard.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/TaskItem.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/TaskColors.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace vr {

namespace {

constexpr int kPadX = 16;
constexpr int kPadY = 12;
constexpr int kGap = 14;
constexpr int kHoverButton = 28;

QFont titleFont() { return appFont(14, QFont::DemiBold); }
QFont projectFont() { return appFont(11, QFont::Medium); }
QFont overdueFont() { return appFont(10, QFont::Bold); }
QFont lateFont() { return appFont(11, QFont::DemiBold); }
QFont badgeFont() { return appFont(11, QFont::Bold); }

QSizeF badgeSize(const QString &text)
{
    const QFontMetricsF fm(badgeFont());
    return {fm.horizontalAdvance(text) + 20, fm.height() + 8};
}

} // namespace

AgendaTaskCard::Look AgendaTaskCard::lookOf(const TaskItem &task, const Clock &clock)
{
    Look look;
    look.title = task.title();
    if (task.project())
        look.projectName = task.project()->name();
    if (task.isOverdue(clock))
        look.overdueText = task.formattedDueDate(clock).value_or(QString());
    if (task.isPlannedLate(clock))
        look.plannedLateText = task.formattedPlannedDate(clock).value_or(QString());
    look.priorityLabel = task.priorityLabel();
    look.priorityColor = priorityColor(task.priority());
    return look;
}

AgendaTaskCard::AgendaTaskCard(TaskItem *task, int index, const Clock &clock, std::function<void()> onUnschedule,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_task(task)
    , m_index(index)
    , m_clock(clock)
    , m_onUnschedule(std::move(onUnschedule))
{
    setObjectName(QStringLiteral("agendaTaskCard"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    m_unschedule = new SymbolButton(QStringLiteral("calendar.badge.minus"), 13, Palette::textMuted(),
                                    QSize(kHoverButton, kHoverButton), this);
    m_unschedule->setObjectName(QStringLiteral("unscheduleButton"));
    m_unschedule->setCircleFill(withAlpha(Qt::white, 0.05));
    m_unschedule->setCircularHitArea(true);
    m_unschedule->setProperty("focusRingRadius", -1);
    m_unschedule->setCursor(Qt::PointingHandCursor);
    // Off until the pointer comes over the card; the keyboard reaches the same action
    // through the card's context menu (Menu key or Shift+F10).
    m_unschedule->hide();
    connect(m_unschedule, &QAbstractButton::clicked, this, [this] {
        Q_EMIT unscheduleRequested();
        if (m_onUnschedule)
            m_onUnschedule();
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AgendaTaskCard::retranslate);
    refresh();
}

void AgendaTaskCard::refresh()
{
    if (m_task)
        m_look = lookOf(*m_task, m_clock);
    retranslate();
    updateGeometry();
    update();
}

void AgendaTaskCard::retranslate()
{
    if (m_task)
        m_look.priorityLabel = m_task->priorityLabel();
    const QString unschedule = localized(QStringLiteral("unschedule_task"));
    m_unschedule->setToolTip(unschedule);
    AccessibleControl::setName(m_unschedule, unschedule);
    QStringList parts{m_look.title};
    if (m_look.projectName)
        parts << *m_look.projectName;
    parts << m_look.priorityLabel;
    if (m_look.overdueText)
        parts << *m_look.overdueText;
    if (m_look.plannedLateText)
        parts << *m_look.plannedLateText;
    setAccessibleName(parts.join(QStringLiteral(", ")));
    update();
}

void AgendaTaskCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_unschedule->setVisible(hovered);
    update();
}

void AgendaTaskCard::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    setHovered(true);
}

void AgendaTaskCard::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    setHovered(false);
}

void AgendaTaskCard::contextMenuEvent(QContextMenuEvent *event)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *action = menu->addAction(IconMap::icon(QStringLiteral("calendar.badge.minus"), Palette::error()),
                                      localized(QStringLiteral("unschedule_task")));
    action->setObjectName(QStringLiteral("unscheduleAction"));
    connect(action, &QAction::triggered, this, [this] {
        Q_EMIT unscheduleRequested();
        if (m_onUnschedule)
            m_onUnschedule();
    });
    menu->popup(event->globalPos());
}

namespace {

int contentHeightOf(bool project, bool late)
{
    qreal h = QFontMetricsF(titleFont()).height();
    if (project)
        h += 4 + QFontMetricsF(projectFont()).height();
    if (late)
        h += 4 + 2 + QFontMetricsF(overdueFont()).height() + 6;
    return int(std::ceil(std::max<qreal>(36, h)));
}

} // namespace

int AgendaTaskCard::heightFor(bool project, bool late)
{
    return contentHeightOf(project, late) + 2 * kPadY;
}

int AgendaTaskCard::heightFor(const TaskItem &task, const Clock &clock)
{
    return heightFor(task.project() != nullptr, task.isOverdue(clock) || task.isPlannedLate(clock));
}

int AgendaTaskCard::contentHeight() const
{
    return contentHeightOf(m_look.projectName.has_value(), m_look.overdueText || m_look.plannedLateText);
}

QSize AgendaTaskCard::sizeHint() const
{
    return {320, contentHeight() + 2 * kPadY};
}

QSize AgendaTaskCard::minimumSizeHint() const
{
    return {200, contentHeight() + 2 * kPadY};
}

void AgendaTaskCard::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    m_unschedule->move(width() - kPadX - kHoverButton, (height() - kHoverButton) / 2);
}

void AgendaTaskCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Shapes::continuousRoundedRect(area, 14);
    p.fillPath(shape, withAlpha(Palette::bgElevated(), m_hovered ? 0.9 : 0.5));
    p.setPen(QPen(m_hovered ? Palette::borderBrand() : Palette::borderSubtle(), 1));
    p.drawPath(shape);

    // The priority bar.
    const qreal midY = area.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(m_look.priorityColor);
    p.drawRoundedRect(QRectF(kPadX, midY - 18, 3, 36), 2, 2);

    // The badge, then the hover button, at the trailing end.
    qreal right = width() - kPadX;
    if (m_hovered)
        right -= kHoverButton + kGap;
    const QSizeF badge = badgeSize(m_look.priorityLabel);
    const QRectF badgeRect(right - badge.width(), midY - badge.height() / 2, badge.width(), badge.height());
    p.setBrush(withAlpha(m_look.priorityColor, 0.15));
    p.setPen(QPen(withAlpha(m_look.priorityColor, 0.3), 1));
    p.drawPath(Shapes::capsule(badgeRect));
    p.setFont(badgeFont());
    p.setPen(m_look.priorityColor);
    p.drawText(badgeRect, Qt::AlignCenter, m_look.priorityLabel);

    // The text column.
    const qreal left = kPadX + 3 + kGap;
    const qreal textWidth = std::max<qreal>(0, badgeRect.left() - kGap - left);
    qreal y = (height() - contentHeight()) / 2.0;
    if (contentHeight() == 36) {
        qreal h = QFontMetricsF(titleFont()).height();
        if (m_look.projectName)
            h += 4 + QFontMetricsF(projectFont()).height();
        y = midY - h / 2;
    }
    const QFontMetricsF titleMetrics(titleFont());
    p.setFont(titleFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               ElidedText::line(m_look.title, titleFont(), textWidth));
    y += titleMetrics.height();
    if (m_look.projectName) {
        y += 4;
        const QFontMetricsF fm(projectFont());
        IconMap::paint(p, QRectF(left, y + (fm.height() - 11) / 2, 11, 11), QStringLiteral("folder"),
                       Palette::textMuted());
        p.setFont(projectFont());
        p.setPen(Palette::textMuted());
        const qreal x = left + 15;
        p.drawText(QRectF(x, y, std::max<qreal>(0, textWidth - 15), fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ElidedText::line(*m_look.projectName, projectFont(), std::max<qreal>(0, textWidth - 15)));
        y += fm.height();
    }
    if (m_look.overdueText || m_look.plannedLateText) {
        y += 4 + 2;
        qreal x = left;
        const qreal rowHeight = QFontMetricsF(overdueFont()).height() + 6;
        if (m_look.overdueText) {
            const QFontMetricsF fm(overdueFont());
            const qreal w = 8 + 9 + 4 + fm.horizontalAdvance(*m_look.overdueText) + 8;
            const QRectF capsule(x, y, w, rowHeight);
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(Palette::error(), 0.3));
            p.drawPath(Shapes::capsule(capsule.translated(0, 2)));
            p.setBrush(Palette::error());
            p.drawPath(Shapes::capsule(capsule));
            IconMap::paint(p, QRectF(x + 8, capsule.center().y() - 4.5, 9, 9), QStringLiteral("clock.fill"),
                           Qt::white);
            p.setFont(overdueFont());
            p.setPen(Qt::white);
            p.drawText(QRectF(x + 8 + 9 + 4, y, w, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, *m_look.overdueText);
            x += w + 8;
        }
        if (m_look.plannedLateText) {
            const QFontMetricsF fm(lateFont());
            IconMap::paint(p, QRectF(x, y + (rowHeight - 11) / 2, 11, 11),
                           QStringLiteral("calendar.badge.exclamationmark"), Palette::warning());
            p.setFont(lateFont());
            p.setPen(Palette::warning());
            p.drawText(QRectF(x + 15, y, fm.horizontalAdvance(*m_look.plannedLateText) + 2, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, *m_look.plannedLateText);
        }
    }
    if (isDown())
        p.fillPath(shape, withAlpha(Qt::black, 0.08));
}

} // namespace vr
