#include "ui/agenda/DailyAgendaView.h"

#include "core/Clock.h"
#include "core/LiveQuery.h"
#include "core/HistoryFigures.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/TaskItem.h"
#include "ui/agenda/AgendaActionButton.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/agenda/FilteredTaskList.h"
#include "ui/agenda/HorizontalDatePicker.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/SheetPresentation.h"
#include "ui/kit/Shapes.h"
#include "ui/sheets/TaskDetailView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

// --- the calendar button -----------------------------------------------------------

AgendaCalendarButton::AgendaCalendarButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("agendaCalendarButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("focusRingRadius", 10);
    setFixedSize(sizeHint());
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AgendaCalendarButton::retranslate);
    retranslate();
}

QString AgendaCalendarButton::symbol() const
{
    return m_count > 0 ? QStringLiteral("calendar.badge.exclamationmark") : QStringLiteral("calendar");
}

void AgendaCalendarButton::setOverdueCount(int count)
{
    if (m_count == count)
        return;
    m_count = count;
    retranslate();
    update();
}

void AgendaCalendarButton::retranslate()
{
    QString name = localized(QStringLiteral("a11y_open_calendar"));
    if (m_count > 0)
        name += QStringLiteral(", ") + localizedArgs(QStringLiteral("a11y_overdue_count"), m_count);
    AccessibleControl::setName(this, name);
}

void AgendaCalendarButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 40-wide square sits at the bottom leading corner; the badge reaches 8 beyond it.
    const QRectF square(0.5, 8.5, 39, 39);
    const QColor color = m_count > 0 ? Palette::error() : Palette::brand();
    const QPainterPath shape = Shapes::continuousRoundedRect(square, 10);
    p.fillPath(shape, withAlpha(color, isDown() ? 0.18 : 0.1));
    p.setPen(QPen(withAlpha(color, 0.2), 1));
    p.drawPath(shape);
    IconMap::paint(p, QRectF(square.center().x() - 9, square.center().y() - 9, 18, 18), symbol(), color);
    if (m_count > 0) {
        const QString text = Localizer::instance().appLocale().toString(m_count);
        const QFont font = appFont(9, QFont::Bold, FontDesign::standard);
        const qreal w = std::max<qreal>(16, QFontMetricsF(font).horizontalAdvance(text) + 8);
        const QRectF badge(square.right() + 8 - w, square.top() - 8, w, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::error());
        p.drawPath(Shapes::capsule(badge));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, text);
    }
}

// --- the screen ------------------------------------------------------------------------

QString DailyAgendaView::dateTitle(const QDate &date)
{
    Localizer &l = Localizer::instance();
    return HistoryFigures::capitalized(l.formatDate(date.startOfDay(), Localizer::WeekdayWidth::wide,
                                         Localizer::DayForm::defaultDigits, Localizer::MonthForm::wide, std::nullopt),
                            l.appLocale());
}

DailyAgendaView::DailyAgendaView(const ScreenServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("agendaScreen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    const QDate today = clock.now().date();
    m_today = today;
    m_selectedDate = today.startOfDay();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1. The header: title row, then the strip.
    auto *header = new QVBoxLayout;
    header->setContentsMargins(0, 28, 0, 24);
    header->setSpacing(20);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(28, 0, 28, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("agendaTitle"));
    m_title->setFont(appFont(28, QFont::Bold));
    setTextColor(m_title, Palette::textPrimary());
    m_date = new QLabel(this);
    m_date->setObjectName(QStringLiteral("agendaDate"));
    m_date->setFont(appFont(14, QFont::Medium));
    setTextColor(m_date, Palette::brandLight());
    m_title->setTextFormat(Qt::PlainText);
    m_date->setTextFormat(Qt::PlainText);
    titles->addWidget(m_title);
    titles->addWidget(m_date);
    titleRow->addLayout(titles, 1);
    m_calendarButton = new AgendaCalendarButton(this);
    titleRow->addWidget(m_calendarButton, 0, Qt::AlignTop);
    connect(m_calendarButton, &QAbstractButton::clicked, this, &DailyAgendaView::toggleCalendar);
    header->addLayout(titleRow);
    m_strip = new HorizontalDatePicker(
        DateBinding{[this] { return m_selectedDate; }, [this](const QDateTime &d) { setSelectedDate(d); }}, today,
        this);
    header->addWidget(m_strip);
    column->addLayout(header);

    // 2. The divider.
    auto *rule = new QHBoxLayout;
    rule->setContentsMargins(20, 0, 20, 0);
    rule->addWidget(new HorizontalRule(Palette::borderSubtle(), this));
    column->addLayout(rule);

    // 3. The day's list.
    m_list = new FilteredTaskList(m_services, today, this);
    connect(m_list, &FilteredTaskList::planningSheetRequested, this, &DailyAgendaView::showPlanningSheet);
    connect(m_list, &FilteredTaskList::taskDetailRequested, this, &DailyAgendaView::showTaskDetail);
    column->addWidget(m_list, 1);

    if (m_services.context) {
        m_openTasks = std::make_unique<LiveQuery<TaskItem>>(
            m_services.context, [](const TaskItem &t) { return t.statusValue() != rawValue(TaskStatus::done); });
        connect(m_openTasks.get(), &LiveQueryBase::resultsChanged, this, &DailyAgendaView::refreshOverdue);
    }
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &DailyAgendaView::retranslate);

    m_midnightTimer = clock.createTimer();
    m_midnightTimer->setSingleShot(true);
    connect(m_midnightTimer.get(), &Timer::timeout, this, [this] {
        followToday();
        armMidnightTimer();
    });
    retranslate();
    refreshOverdue();
    armMidnightTimer();
}

DailyAgendaView::~DailyAgendaView()
{
    if (m_popover)
        delete m_popover.data();
}

void DailyAgendaView::retranslate()
{
    m_title->setText(localized(QStringLiteral("daily_agenda")));
    m_date->setText(dateText());
}

QString DailyAgendaView::dateText() const
{
    return dateTitle(m_selectedDate.date());
}

void DailyAgendaView::refreshOverdue()
{
    const Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    m_calendarButton->setOverdueCount(m_openTasks ? TaskItem::lateCount(m_openTasks->results(), clock) : 0);
}

void DailyAgendaView::armMidnightTimer()
{
    const Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    const QDateTime now = clock.now();
    const QDateTime midnight = now.date().addDays(1).startOfDay();
    // At most an hour at a time: a timer counts time awake, and the wall clock may
    // have been set since, so a sleep across midnight is noticed within the hour
    // after waking.
    const qint64 ms = std::clamp<qint64>(now.msecsTo(midnight), 1, 3600 * 1000);
    m_midnightTimer->start(int(ms));
}

void DailyAgendaView::followToday()
{
    const Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    const QDate today = clock.now().date();
    if (!today.isValid() || today == m_today)
        return;
    const bool wasOnToday = m_selectedDate.date() == m_today;
    m_today = today;
    if (wasOnToday)
        m_selectedDate = today.startOfDay();
    m_date->setText(dateText());
    m_strip->setToday(today);
    // The new day's list is its first content; another chosen day reads its
    // tasks' lateness again.
    m_list->turnToDay(m_selectedDate.date());
    refreshOverdue();
}

void DailyAgendaView::setSelectedDate(const QDateTime &date)
{
    const QDateTime day = date.date().startOfDay();
    if (!day.isValid())
        return;
    m_selectedDate = day;
    m_date->setText(dateText());
    m_strip->refresh();
    m_list->setSelectedDate(day.date());
}

void DailyAgendaView::toggleCalendar()
{
    if (m_popover) {
        m_popover->close();
        return;
    }
    const Clock &clock = m_services.clock ? *m_services.clock : Clock::system();
    auto *calendar = new AgendaCalendarPopover(
        DateBinding{[this] { return m_selectedDate; }, [this](const QDateTime &d) { setSelectedDate(d); }}, true,
        clock);
    calendar->setObjectName(QStringLiteral("agendaCalendar"));
    // 320 by 400, taller when the interface font needs it for the legend.
    calendar->setFixedSize(320, std::max(400, calendar->sizeHint().height()));
    if (m_services.context)
        calendar->showTasksOf(m_services.context);
    m_popover = new PopoverFrame(calendar, this);
    m_popover->setObjectName(QStringLiteral("agendaCalendarPopover"));
    AccessibleControl::setNameKey(m_popover, VR_KEY("a11y_calendar")); // the popup's name for a screen reader
    // A press on the calendar button closes the popover and is not replayed, so the
    // button does not open it again at once.
    m_popover->installEventFilter(this);
    // The keyboard starts on the days; Return keeps the chosen one and closes.
    connect(calendar, &AgendaCalendarPopover::activated, m_popover, &QWidget::close);
    calendar->setFocus(Qt::PopupFocusReason);
    m_popover->popup(m_calendarButton);
}

bool DailyAgendaView::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the popover sends events while it is being destroyed, when it
    // must no longer be read as a popover.
    if (event->type() == QEvent::MouseButtonPress && watched == m_popover.data()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const QRect button(m_calendarButton->mapToGlobal(QPoint(0, 0)), m_calendarButton->size());
        m_popover->setAttribute(Qt::WA_NoMouseReplay, button.contains(press->globalPosition().toPoint()));
    }
    return QWidget::eventFilter(watched, event);
}

void DailyAgendaView::showPlanningSheet(PlanningTab tab)
{
    m_planningTabToOpen = tab;
    if (m_planningSheet)
        return;
    auto *sheet = new AgendaPlanningSheet(m_services, m_selectedDate.date(), m_planningTabToOpen, this);
    // Opened from the empty day's buttons, which go once a task is planned: the
    // action bar's button that does the same stands for them.
    QPointer<FilteredTaskList> list(m_list);
    sheet->setFocusReturn([list, tab]() -> QWidget * {
        if (!list)
            return nullptr;
        return tab == PlanningTab::quickAdd ? static_cast<QWidget *>(list->addTaskButton()) : list->planTaskButton();
    });
    m_planningSheet = presentSheet(sheet);
}

TaskDetailView *DailyAgendaView::showTaskDetail(TaskItem *task)
{
    if (!task || task->isDeleted() || !m_services.context)
        return nullptr;
    if (TaskDetailView *open = taskDetail())
        return open;
    // The sheet edits and saves the task itself; the list follows through the store.
    auto *sheet = new TaskDetailView(*m_services.context, task, window());
    // Done there, the task leaves the list and its card with it: the focus comes back
    // to the card that took its place.
    const int row = int(m_list->filteredTasks().indexOf(task));
    QPointer<FilteredTaskList> list(m_list);
    sheet->setFocusReturn([list, row]() -> QWidget * { return list ? list->focusStandIn(row) : nullptr; });
    m_taskDetail = presentSheet(sheet);
    return taskDetail();
}

TaskDetailView *DailyAgendaView::taskDetail() const
{
    return qobject_cast<TaskDetailView *>(m_taskDetail.data());
}

void DailyAgendaView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Palette::bgBase());
}

} // namespace vr
