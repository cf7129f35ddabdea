#pragma once

#include "ui/kit/AgendaCalendarModel.h"
#include "ui/kit/DateBinding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace vr {

class Clock;
class ModelContext;
class SpringAnimation;

// The month grid of the planner: a header with the month and its two step buttons
// (the previous one marked when open tasks lie before the displayed month), the
// weekday initials, six weeks of days with their dots and fills, and the legend.
// A tap on a day writes that day's start into the bound date; the displayed month
// starts on the current month whatever the date holds. With showBackground it
// draws its own glass card (the agenda's popover); without, nothing behind it.
//
// From the keyboard: the grid is one Tab stop whose arrows move the chosen day by a
// day or a week and Page Up / Page Down by a month (the displayed month follows the
// day), Return or Enter emits activated(); the two month steps are Tab stops of
// their own. Assistive technology sees the grid named by its month, each of the 42
// days named by its date with its selected state and a press action, and the steps
// as buttons.
class AgendaCalendarPopover final : public QWidget
{
    Q_OBJECT
public:
    AgendaCalendarPopover(const DateBinding &selectedDate, bool showBackground,
                          const Clock &clock, QWidget *parent = nullptr);

    // Where the tasks come from; read again by refreshTasks(), which the owner calls
    // whenever the store changes (see watch()).
    void setTaskSource(std::function<QList<CalendarTask>()> source);
    void refreshTasks();
    // Re-reads the tasks each time sender emits signal (the store's change signal).
    template<typename Sender, typename Signal>
    void watch(Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &AgendaCalendarPopover::refreshTasks);
    }

    // Shows every task of the store (done ones and subtasks included) and follows
    // its changes. The calendar never writes to the store.
    void showTasksOf(ModelContext *context);
    static QList<CalendarTask> calendarTasks(const ModelContext &context);

    const AgendaCalendarModel &model() const { return m_model; }
    bool showsBackground() const { return m_showBackground; }

    void previousMonth();
    void nextMonth();
    // A tap on the cell of that day.
    void pickDay(const QDateTime &day);
    // The keyboard's move: the chosen day (today when none) moved by days, then by
    // months, written into the bound date, its month displayed.
    void moveDay(int days, int months = 0);

    // The month step buttons (drawn by the calendar, reached with Tab).
    QAbstractButton *previousButton() const { return m_previousButton; }
    QAbstractButton *nextButton() const { return m_nextButton; }
    // The accessible name of a day: its date written out in the interface language.
    static QString dayName(const QDateTime &day);

    // Geometry, for hit testing and tests.
    QRectF previousButtonRect() const;
    QRectF nextButtonRect() const;
    QRectF cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void daySelected(const QDateTime &day);
    void monthChanged();
    // Return or Enter on the grid: the chosen day is the one wanted.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void announceChosenDay();
    int cellIndexAt(const QPointF &pos) const;
    qreal gridTop() const;
    qreal rowHeight() const;
    void paintHeader(QPainter &p);
    void paintWeekdays(QPainter &p);
    void paintCell(QPainter &p, const CalendarDayCell &cell, const QRectF &rect);
    void paintLegend(QPainter &p);
    void animateMonth();

    DateBinding m_selectedDate;
    const bool m_showBackground;
    AgendaCalendarModel m_model;
    const Clock &m_clock;
    std::function<QList<CalendarTask>()> m_taskSource;
    int m_pressedTarget = -100; // cell index, or -1 previous, -2 next
    qreal m_gridOpacity = 1.0;
    qreal m_selectionScale = 1.0;
    QVariantAnimation *m_monthAnimation = nullptr;
    SpringAnimation *m_selectionAnimation = nullptr;
    QAbstractButton *m_previousButton = nullptr;
    QAbstractButton *m_nextButton = nullptr;
};

} // namespace vr
