#include "ui/deepwork/TaskSection.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/PomodoroTimerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr int kMaxWidth = 360;
constexpr int kAgendaSide = 26; // a 10 px symbol with 8 px around it

QFont rowFont()
{
    return appFont(12, QFont::Medium, FontDesign::rounded);
}

} // namespace

QString TaskSection::queueText(qsizetype count)
{
    if (count == 0)
        return localized(QStringLiteral("associate_tasks_optional"));
    return localized(count < 2 ? VR_KEY("task_selected") : VR_KEY("tasks_selected"),
                     {QVariant::fromValue(qlonglong(count))});
}

TaskSection::TaskSection(PomodoroTimerService &timer, std::function<void()> openPicker,
                         std::function<void()> syncWithAgenda, QWidget *parent)
    : DeepWorkButton(parent)
    , m_timer(timer)
{
    setObjectName(QStringLiteral("taskSection"));
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_agenda = new SymbolButton(QStringLiteral("sparkles"), 10, Palette::brand(), QSize(kAgendaSide, kAgendaSide),
                                this);
    m_agenda->setObjectName(QStringLiteral("syncWithAgendaButton"));
    m_agenda->setCircleFill(withAlpha(Palette::brand(), 0.1));
    m_agenda->setCircularHitArea(true);
    m_agenda->setCursor(Qt::PointingHandCursor);
    m_agenda->setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, std::move(openPicker));
    connect(m_agenda, &QAbstractButton::clicked, this, std::move(syncWithAgenda));
    connect(&m_timer, &PomodoroTimerService::taskQueueChanged, this, &TaskSection::refresh);
    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &TaskSection::refresh);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TaskSection::refresh);
    refresh();
}

void TaskSection::refresh()
{
    const qsizetype count = m_timer.taskQueue().size();
    m_empty = count == 0;
    m_text = queueText(count);
    setText(m_text);
    const QString sync = localized(QStringLiteral("sync_with_agenda"));
    m_agenda->setToolTip(sync);
    m_agenda->setText(sync);
    m_agenda->setAccessibleName(sync);
    m_agenda->setVisible(m_timer.state() == PomodoroTimerService::TimerState::idle);
    updateGeometry();
    update();
}

QSize TaskSection::sizeHint() const
{
    const QFontMetricsF fm(rowFont());
    return {kMaxWidth, int(std::ceil(std::max<qreal>(fm.height(), 16) + 20))};
}

QSize TaskSection::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

QPainterPath TaskSection::outline() const
{
    return Shapes::continuousRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10);
}

void TaskSection::resizeEvent(QResizeEvent *event)
{
    DeepWorkButton::resizeEvent(event);
    m_agenda->move(width() - 8 - kAgendaSide, (height() - kAgendaSide) / 2);
}

void TaskSection::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    const QPainterPath shape = Shapes::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(shape, withAlpha(Qt::white, isHovered() ? 0.06 : 0.04));
    p.setPen(QPen(Palette::borderSubtle(), 1));
    p.drawPath(shape);

    const qreal cy = box.center().y();
    IconMap::paint(p, QRectF(16, cy - 6.5, 13, 13), QStringLiteral("checkmark.circle"),
                   m_empty ? Palette::textMuted() : Palette::brandLight());
    qreal right = box.right() - 16;
    if (m_empty) {
        // The plus sits at the row's end, under the agenda button while that shows.
        IconMap::paint(p, QRectF(right - 10, cy - 5, 10, 10), QStringLiteral("plus"), Palette::textMuted());
        right -= 10 + 8;
    }
    if (m_agenda->isVisible())
        right = std::min(right, qreal(m_agenda->x() - 8));
    const QFontMetricsF fm(rowFont());
    p.setFont(rowFont());
    p.setPen(m_empty ? Palette::textMuted() : Palette::textSecondary());
    const qreal left = 16 + 13 + 8;
    const qreal width = std::max<qreal>(0, right - left);
    p.drawText(QRectF(left, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(m_text, Qt::ElideRight, width));
    paintFocusRing(p);
}

} // namespace vr
