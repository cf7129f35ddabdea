#include "ui/kit/AgendaCalendarPopover.h"

#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/ModelContext.h"
#include "core/TaskItem.h"
#include "core/Palette.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Shapes.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <array>

namespace vr {

namespace {

// Measures of the layout, in logical pixels.
constexpr qreal kWidth = 320;
constexpr qreal kHeaderTop = 16;
constexpr qreal kHeaderSide = 16;
constexpr qreal kHeaderBelow = 12;
constexpr qreal kButton = 28;
constexpr qreal kWeekdayBelow = 8;
constexpr qreal kGridSide = 8;
constexpr qreal kGridBelow = 16;
constexpr qreal kCellPad = 6;
constexpr qreal kDay = 28;
constexpr qreal kCellSpacing = 4;
constexpr qreal kDotRow = 4;
constexpr qreal kLegendPad = 12;

const Spring kPickSpring{0.3, 0.7};

// The system red of the dark appearance.
QColor systemRed()
{
    return QColor(255, 69, 58);
}

qreal weekdayRowHeight()
{
    return QFontMetricsF(appFont(10, QFont::Bold)).height();
}

qreal legendRowHeight()
{
    return std::max(6.0, QFontMetricsF(appFont(10, QFont::Medium)).height());
}

// A month step: the calendar draws it and takes the pointer's taps; the button gives
// it a Tab stop, a name and a press for the keyboard and assistive technology.
class MonthStepButton final : public QAbstractButton
{
public:
    MonthStepButton(const QString &nameKey, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("focusRingRadius", -1);
        AccessibleControl::setNameKey(this, nameKey);
    }

protected:
    void paintEvent(QPaintEvent *) override {}
};

// One day of the grid for assistive technology: named by its date, selected while
// it is the chosen day, focused while the grid has the keyboard and it is chosen;
// pressing it is a tap on it.
class CalendarDay final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CalendarDay(AgendaCalendarPopover *calendar, int index)
        : m_calendar(calendar)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_calendar; }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_calendar ? m_calendar->window()->windowHandle() : nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_calendar.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? AgendaCalendarPopover::dayName(day()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_calendar)
            return {};
        const QRect local = m_calendar->cellRect(m_index).toAlignedRect();
        return {m_calendar->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_calendar)
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = AgendaCalendarModel::sameDay(day(), m_calendar->model().selectedDate());
        s.focused = s.selected && m_calendar->hasFocus();
        s.invisible = !m_calendar->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (m_calendar && name == pressAction() && day().isValid())
            m_calendar->pickDay(day());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QDateTime day() const
    {
        if (!m_calendar)
            return {};
        const QList<QDateTime> days = m_calendar->model().generateDays();
        return m_index < days.size() ? days.at(m_index) : QDateTime();
    }

    QPointer<AgendaCalendarPopover> m_calendar;
    int m_index;
};

// The grid for assistive technology: named by the displayed month, its children the
// month steps (its child widgets) and then the 42 days.
class CalendarGrid final : public QAccessibleWidget
{
public:
    explicit CalendarGrid(AgendaCalendarPopover *calendar)
        : QAccessibleWidget(calendar, QAccessible::List)
    {
    }
    ~CalendarGrid() override
    {
        for (QAccessible::Id id : std::as_const(m_dayIds))
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return calendar()->model().monthTitle();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return QAccessibleWidget::childCount() + kDays; }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        return dayAt(index - widgets);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < kDays; ++i)
            if (m_dayIds[i] && QAccessible::accessibleInterface(m_dayIds[i]) == child)
                return QAccessibleWidget::childCount() + i;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (!calendar()->hasFocus())
            return QAccessibleWidget::focusChild();
        const int chosen = chosenIndex();
        return chosen >= 0 ? dayAt(chosen) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (QAccessibleInterface *widget = QAccessibleWidget::childAt(x, y))
            return widget;
        const QPointF local = calendar()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < kDays; ++i)
            if (calendar()->cellRect(i).contains(local))
                return dayAt(i);
        return nullptr;
    }

    // The index among the 42 of the chosen day, or -1 when another month shows.
    int chosenIndex() const
    {
        const QList<QDateTime> days = calendar()->model().generateDays();
        for (int i = 0; i < days.size(); ++i)
            if (AgendaCalendarModel::sameDay(days.at(i), calendar()->model().selectedDate()))
                return i;
        return -1;
    }
    QAccessibleInterface *dayAt(int index) const
    {
        if (index < 0 || index >= kDays)
            return nullptr;
        if (!m_dayIds[index])
            m_dayIds[index] = QAccessible::registerAccessibleInterface(new CalendarDay(calendar(), index));
        return QAccessible::accessibleInterface(m_dayIds[index]);
    }

private:
    static constexpr int kDays = 42;
    AgendaCalendarPopover *calendar() const { return static_cast<AgendaCalendarPopover *>(widget()); }

    mutable std::array<QAccessible::Id, kDays> m_dayIds{};
};

QAccessibleInterface *calendarFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(AgendaCalendarPopover::staticMetaObject.className()))
        if (auto *calendar = qobject_cast<AgendaCalendarPopover *>(object))
            return new CalendarGrid(calendar);
    return nullptr;
}

} // namespace

AgendaCalendarPopover::AgendaCalendarPopover(const DateBinding &selectedDate, bool showBackground,
                                             const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_selectedDate(selectedDate)
    , m_showBackground(showBackground)
    , m_model(clock)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("agendaCalendar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    if (m_selectedDate.get)
        m_model.setSelectedDate(m_selectedDate.get());

    m_previousButton = new MonthStepButton(VR_KEY("a11y_previous_month"), this);
    m_previousButton->setObjectName(QStringLiteral("previousMonthButton"));
    m_nextButton = new MonthStepButton(VR_KEY("a11y_next_month"), this);
    m_nextButton->setObjectName(QStringLiteral("nextMonthButton"));
    connect(m_previousButton, &QAbstractButton::clicked, this, &AgendaCalendarPopover::previousMonth);
    connect(m_nextButton, &QAbstractButton::clicked, this, &AgendaCalendarPopover::nextMonth);

    m_monthAnimation = new QVariantAnimation(this);
    m_monthAnimation->setStartValue(0.25);
    m_monthAnimation->setEndValue(1.0);
    connect(m_monthAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_gridOpacity = v.toReal();
        update();
    });
    m_selectionAnimation = new SpringAnimation(kPickSpring, this);
    connect(m_selectionAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_selectionScale = v.toReal();
        update();
    });
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] { update(); });
}

void AgendaCalendarPopover::setTaskSource(std::function<QList<CalendarTask>()> source)
{
    m_taskSource = std::move(source);
    refreshTasks();
}

QList<CalendarTask> AgendaCalendarPopover::calendarTasks(const ModelContext &context)
{
    QList<CalendarTask> tasks;
    const QList<TaskItem *> items = context.tasks();
    tasks.reserve(items.size());
    for (const TaskItem *task : items)
        tasks.append({task->statusValue(), task->plannedDate(), task->dueDate()});
    return tasks;
}

void AgendaCalendarPopover::showTasksOf(ModelContext *context)
{
    QPointer<ModelContext> guarded(context);
    setTaskSource([guarded] {
        return guarded ? calendarTasks(*guarded) : QList<CalendarTask>();
    });
    if (context)
        watch(context, &ModelContext::objectsChanged);
}

void AgendaCalendarPopover::refreshTasks()
{
    m_model.setTasks(m_taskSource ? m_taskSource() : QList<CalendarTask>());
    update();
}

void AgendaCalendarPopover::previousMonth()
{
    m_model.previousMonth();
    animateMonth();
}

void AgendaCalendarPopover::nextMonth()
{
    m_model.nextMonth();
    animateMonth();
}

void AgendaCalendarPopover::animateMonth()
{
    Motion::start(m_monthAnimation, 350, Motion::easeInOut());
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    Q_EMIT monthChanged();
}

QString AgendaCalendarPopover::dayName(const QDateTime &day)
{
    if (!day.isValid())
        return {};
    return Localizer::instance().formatDate(day, std::nullopt, Localizer::DayForm::defaultDigits,
                                            Localizer::MonthForm::wide, Localizer::YearForm::defaultDigits);
}

void AgendaCalendarPopover::moveDay(int days, int months)
{
    if (m_selectedDate.get)
        m_model.setSelectedDate(m_selectedDate.get());
    QDateTime from = m_model.selectedDate();
    if (!from.isValid())
        from = m_clock.startOfToday();
    const QDateTime to = from.addMonths(months).addDays(days);
    if (!to.isValid())
        return;
    pickDay(to);
    const QDate shown = m_model.currentMonth().date();
    if (shown.year() != to.date().year() || shown.month() != to.date().month()) {
        m_model.setCurrentMonth(to);
        animateMonth();
    }
    announceChosenDay();
}

void AgendaCalendarPopover::announceChosenDay()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    auto *grid = dynamic_cast<CalendarGrid *>(QAccessible::queryAccessibleInterface(this));
    const int chosen = grid ? grid->chosenIndex() : -1;
    if (chosen < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(grid->QAccessibleWidget::childCount() + chosen);
    QAccessible::updateAccessibility(&focus);
}

void AgendaCalendarPopover::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveDay(layoutDirection() == Qt::RightToLeft ? 1 : -1);
        break;
    case Qt::Key_Right:
        moveDay(layoutDirection() == Qt::RightToLeft ? -1 : 1);
        break;
    case Qt::Key_Up:
        moveDay(-7);
        break;
    case Qt::Key_Down:
        moveDay(7);
        break;
    case Qt::Key_PageUp:
        moveDay(0, -1);
        break;
    case Qt::Key_PageDown:
        moveDay(0, 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT activated();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void AgendaCalendarPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_previousButton->setGeometry(previousButtonRect().toAlignedRect());
    m_nextButton->setGeometry(nextButtonRect().toAlignedRect());
}

void AgendaCalendarPopover::pickDay(const QDateTime &day)
{
    const QDateTime picked = m_model.pick(day);
    if (m_selectedDate.set)
        m_selectedDate.set(picked);
    m_selectionAnimation->springTo(0.6, 1.0);
    update();
    Q_EMIT daySelected(picked);
}

QSize AgendaCalendarPopover::sizeHint() const
{
    const qreal legend = kLegendPad + legendRowHeight() + kLegendPad;
    const qreal height = gridTop() + 6 * rowHeight() + kGridBelow + 1 + legend;
    return {int(kWidth), int(std::ceil(height))};
}

QSize AgendaCalendarPopover::minimumSizeHint() const
{
    return {int(kGridSide * 2 + 7 * 10), sizeHint().height()};
}

qreal AgendaCalendarPopover::gridTop() const
{
    return kHeaderTop + kButton + kHeaderBelow + weekdayRowHeight() + kWeekdayBelow;
}

qreal AgendaCalendarPopover::rowHeight() const
{
    return kCellPad + kDay + kCellSpacing + kDotRow + kCellPad;
}

QRectF AgendaCalendarPopover::previousButtonRect() const
{
    return {kHeaderSide, kHeaderTop, kButton, kButton};
}

QRectF AgendaCalendarPopover::nextButtonRect() const
{
    return {width() - kHeaderSide - kButton, kHeaderTop, kButton, kButton};
}

QRectF AgendaCalendarPopover::cellRect(int index) const
{
    const qreal columnWidth = (width() - 2 * kGridSide) / 7.0;
    return {kGridSide + (index % 7) * columnWidth, gridTop() + (index / 7) * rowHeight(),
            columnWidth, rowHeight()};
}

int AgendaCalendarPopover::cellIndexAt(const QPointF &pos) const
{
    if (previousButtonRect().contains(pos))
        return -1;
    if (nextButtonRect().contains(pos))
        return -2;
    for (int i = 0; i < 42; ++i)
        if (cellRect(i).contains(pos))
            return i;
    return -100;
}

void AgendaCalendarPopover::mousePressEvent(QMouseEvent *event)
{
    m_pressedTarget = event->button() == Qt::LeftButton ? cellIndexAt(event->position()) : -100;
    event->accept();
}

void AgendaCalendarPopover::mouseReleaseEvent(QMouseEvent *event)
{
    const int target = cellIndexAt(event->position());
    if (event->button() != Qt::LeftButton || target != m_pressedTarget || target == -100)
        return;
    m_pressedTarget = -100;
    if (target == -1) {
        previousMonth();
    } else if (target == -2) {
        nextMonth();
    } else {
        const QList<QDateTime> days = m_model.generateDays();
        if (target < days.size())
            pickDay(days.at(target));
    }
}

void AgendaCalendarPopover::paintEvent(QPaintEvent *)
{
    // Everything is derived afresh: the bound date, the tasks' marks, today.
    if (m_selectedDate.get)
        m_model.setSelectedDate(m_selectedDate.get());

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_showBackground) {
        const QPainterPath card = Shapes::continuousRoundedRect(QRectF(rect()), 16);
        p.fillPath(card, withAlpha(Palette::bgSurface(), 0.8));
        GlassMorphism{16, Palette::borderSubtle()}.paint(p, QRectF(rect()));
    }

    paintHeader(p);
    paintWeekdays(p);

    p.save();
    p.setOpacity(m_gridOpacity);
    const QList<CalendarDayCell> cells = m_model.cells();
    for (int i = 0; i < cells.size(); ++i)
        paintCell(p, cells.at(i), cellRect(i));
    p.restore();

    const qreal dividerY = gridTop() + 6 * rowHeight() + kGridBelow;
    p.fillRect(QRectF(0, dividerY, width(), 1), withAlpha(Qt::white, 0.05));
    paintLegend(p);
}

void AgendaCalendarPopover::paintHeader(QPainter &p)
{
    const qreal glyph = 12;
    for (const bool previous : {true, false}) {
        const QRectF button = previous ? previousButtonRect() : nextButtonRect();
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(Palette::brand(), 0.1));
        p.drawEllipse(button);
        const QRectF icon(button.center().x() - glyph / 2, button.center().y() - glyph / 2, glyph, glyph);
        IconMap::paint(p, icon, previous ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"),
                       Palette::brand());
    }
    if (m_model.hasLateTasksInPreviousMonths()) {
        // Top-right corner of the button, moved 2 right and 2 up, ringed in bgSurface.
        const QRectF button = previousButtonRect();
        const QRectF dot(button.right() + 2 - 8, button.top() - 2, 8, 8);
        p.setBrush(Palette::error());
        p.setPen(QPen(Palette::bgSurface(), 1.5));
        p.drawEllipse(dot);
    }

    p.setFont(appFont(15, QFont::Bold));
    p.setPen(Palette::textPrimary());
    const QRectF titleBox(previousButtonRect().right() + 4, kHeaderTop,
                          nextButtonRect().left() - previousButtonRect().right() - 8, kButton);
    p.drawText(titleBox, Qt::AlignCenter | Qt::TextSingleLine,
               QFontMetricsF(p.font()).elidedText(m_model.monthTitle(), Qt::ElideRight, titleBox.width()));
}

void AgendaCalendarPopover::paintWeekdays(QPainter &p)
{
    p.setFont(appFont(10, QFont::Bold));
    p.setPen(Palette::textMuted());
    const qreal top = kHeaderTop + kButton + kHeaderBelow;
    const qreal columnWidth = (width() - 2 * kGridSide) / 7.0;
    for (const WeekdayHeader &header : m_model.weekdayHeaders()) {
        const QRectF box(kGridSide + header.id * columnWidth, top, columnWidth, weekdayRowHeight());
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, header.name);
    }
}

void AgendaCalendarPopover::paintCell(QPainter &p, const CalendarDayCell &cell, const QRectF &rect)
{
    const QRectF day(rect.center().x() - kDay / 2, rect.top() + kCellPad, kDay, kDay);
    const DayFill fill = AgendaCalendarModel::fillFor(cell);
    QColor number = cell.isCurrentMonth ? Palette::textPrimary() : withAlpha(Palette::textMuted(), 0.5);
    p.setPen(Qt::NoPen);
    switch (fill) {
    case DayFill::selected: {
        p.save();
        p.translate(day.center());
        p.scale(m_selectionScale, m_selectionScale);
        p.translate(-day.center());
        QPainterPath circle;
        circle.addEllipse(day);
        Shadows::paintShadow(p, circle, withAlpha(Palette::brand(), 0.3), 4, QPointF(0, 2));
        p.fillPath(circle, Palette::brandGradient(day));
        p.restore();
        number = Qt::white;
        break;
    }
    case DayFill::overdue:
        p.setBrush(Palette::error());
        p.drawEllipse(day);
        number = Qt::white;
        break;
    case DayFill::late:
        p.setBrush(Palette::warning());
        p.drawEllipse(day);
        number = Qt::black;
        break;
    case DayFill::todayRing:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(withAlpha(Palette::brand(), 0.5), 1));
        p.drawEllipse(day.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case DayFill::none:
        break;
    }

    const bool bold = cell.isSelected || cell.status.isOverdue || cell.status.isLate;
    p.setFont(appFont(13, bold ? QFont::Bold : QFont::Medium));
    p.setPen(number);
    p.drawText(day, Qt::AlignCenter | Qt::TextSingleLine, QString::number(cell.date.date().day()));

    if (!cell.indicators.isEmpty()) {
        const qreal count = cell.indicators.size();
        const qreal rowWidth = count * kDotRow + (count - 1) * 3;
        qreal x = rect.center().x() - rowWidth / 2;
        const qreal y = day.bottom() + kCellSpacing;
        p.setPen(Qt::NoPen);
        for (CalendarIndicator indicator : cell.indicators) {
            p.setBrush(indicator == CalendarIndicator::planned ? Palette::warning() : systemRed());
            p.drawEllipse(QRectF(x, y, kDotRow, kDotRow));
            x += kDotRow + 3;
        }
    }
}

void AgendaCalendarPopover::paintLegend(QPainter &p)
{
    const QFont font = appFont(10, QFont::Medium);
    const QFontMetricsF fm(font);
    const QString planned = localized(QStringLiteral("planned"));
    const QString deadlines = localized(QStringLiteral("deadlines"));
    constexpr qreal dot = 6;
    constexpr qreal inner = 6;
    const qreal plannedWidth = dot + inner + fm.horizontalAdvance(planned);
    const qreal deadlinesWidth = dot + inner + fm.horizontalAdvance(deadlines);
    const qreal total = plannedWidth + 16 + deadlinesWidth;
    const qreal top = gridTop() + 6 * rowHeight() + kGridBelow + 1 + kLegendPad;
    const qreal h = legendRowHeight();
    qreal x = (width() - total) / 2;
    p.setFont(font);
    for (int i = 0; i < 2; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == 0 ? Palette::warning() : systemRed());
        p.drawEllipse(QRectF(x, top + (h - dot) / 2, dot, dot));
        x += dot + inner;
        p.setPen(Palette::textSecondary());
        const QString &text = i == 0 ? planned : deadlines;
        p.drawText(QRectF(x, top, fm.horizontalAdvance(text) + 1, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += fm.horizontalAdvance(text) + 16;
    }
}

} // namespace vr
