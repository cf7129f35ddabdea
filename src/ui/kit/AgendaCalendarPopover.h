#pragma once

#include "ui/kit/AgendaCalendarModel.h"
#include "ui/kit/DateBinding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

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

    // Geometry, for hit testing and tests.
    QRectF previousButtonRect() const;
    QRectF nextButtonRect() const;
    QRectF cellRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void daySelected(const QDateTime &day);
    void monthChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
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
    std::function<QList<CalendarTask>()> m_taskSource;
    int m_pressedTarget = -100; // cell index, or -1 previous, -2 next
    qreal m_gridOpacity = 1.0;
    qreal m_selectionScale = 1.0;
    QVariantAnimation *m_monthAnimation = nullptr;
    SpringAnimation *m_selectionAnimation = nullptr;
};

} // namespace vr
