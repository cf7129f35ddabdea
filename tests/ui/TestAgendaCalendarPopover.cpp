#include "support/ManualClock.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "core/TaskItem.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ModernDateTimePicker.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PopoverFrame.h"

#include <QtTest>

using namespace vr;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A screen's date, bound to the calendar.
struct BoundDate
{
    QDateTime value;
    int writes = 0;
    DateBinding binding()
    {
        return {[this] { return value; }, [this](const QDateTime &d) { value = d; ++writes; }};
    }
};

int indexOf(const AgendaCalendarPopover &calendar, const QDate &day)
{
    const QList<QDateTime> days = calendar.model().generateDays();
    for (int i = 0; i < days.size(); ++i)
        if (days[i].date() == day)
            return i;
    return -1;
}

void tap(AgendaCalendarPopover &calendar, const QRectF &rect)
{
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, rect.center().toPoint());
}

} // namespace

class TestAgendaCalendarPopover : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { Motion::setInstant(true); }
    void cleanup() { Motion::setInstant(false); }

    void tapOnANextMonthDayKeepsTheMonth()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{at(2025, 11, 3, 14, 45)};
        AgendaCalendarPopover calendar(date.binding(), true, clock);
        calendar.resize(calendar.sizeHint());
        calendar.show();
        QCOMPARE(calendar.model().currentMonth().date().month(), 3);
        QSignalSpy selected(&calendar, &AgendaCalendarPopover::daySelected);

        const int april2 = indexOf(calendar, QDate(2026, 4, 2));
        QVERIFY(april2 > 30);
        tap(calendar, calendar.cellRect(april2));
        QCOMPARE(date.value, at(2026, 4, 2)); // the day's start, the time dropped
        QCOMPARE(date.writes, 1);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(calendar.model().currentMonth().date().month(), 3);

        // A caller changing its date is shown at the next drawing.
        date.value = at(2026, 3, 20, 8);
        calendar.grab();
        QCOMPARE(calendar.model().selectedDate(), at(2026, 3, 20, 8));
    }

    void monthButtonsAndMarker()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{clock.now()};
        QList<CalendarTask> tasks{{QStringLiteral("To Do"), std::nullopt, at(2026, 3, 25)}};
        AgendaCalendarPopover calendar(date.binding(), false, clock);
        calendar.setTaskSource([&tasks] { return tasks; });
        calendar.resize(calendar.sizeHint());
        calendar.show();
        QSignalSpy monthChanged(&calendar, &AgendaCalendarPopover::monthChanged);
        QVERIFY(!calendar.model().hasLateTasksInPreviousMonths());
        tap(calendar, calendar.nextButtonRect());
        QCOMPARE(calendar.model().currentMonth().date().month(), 4);
        QVERIFY(calendar.model().hasLateTasksInPreviousMonths());
        tap(calendar, calendar.previousButtonRect());
        tap(calendar, calendar.previousButtonRect());
        QCOMPARE(calendar.model().currentMonth().date().month(), 2);
        QCOMPARE(monthChanged.count(), 3);
        QCOMPARE(date.writes, 0); // stepping months never picks a day
    }

    // The calendar re-reads the tasks when its source announces a change.
    void followsTheStore()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{clock.now()};
        QList<CalendarTask> tasks;
        AgendaCalendarPopover calendar(date.binding(), true, clock);
        QObject store;
        calendar.setTaskSource([&tasks] { return tasks; });
        calendar.watch(&store, &QObject::objectNameChanged);
        QVERIFY(calendar.model().getIndicators(at(2026, 3, 12)).isEmpty());
        tasks.append({QStringLiteral("To Do"), at(2026, 3, 12, 9), std::nullopt});
        store.setObjectName(QStringLiteral("changed"));
        QCOMPARE(calendar.model().getIndicators(at(2026, 3, 12)), QList{CalendarIndicator::planned});
    }

    // Every task of the store counts, done ones and subtasks too, and a change made
    // anywhere redraws the marks.
    void readsTheStore()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        test::TemporaryStore store(clock);
        auto *parent = new TaskItem(QUuid::createUuid(), QStringLiteral("Parent"), QString(),
                                    TaskStatus::done, TaskPriority::medium, at(2026, 3, 3, 18),
                                    std::nullopt, clock.now());
        auto *child = new TaskItem(QUuid::createUuid(), QStringLiteral("Child"), QString(),
                                   TaskStatus::todo, TaskPriority::low, std::nullopt,
                                   at(2026, 3, 4, 9), clock.now());
        QVERIFY(child->setParentTask(parent));
        QVERIFY(store->insert(parent));
        BoundDate date{clock.now()};
        AgendaCalendarPopover calendar(date.binding(), true, clock);
        calendar.showTasksOf(&store.context());
        const AgendaCalendarModel &model = calendar.model();
        QCOMPARE(model.getIndicators(at(2026, 3, 3)), QList{CalendarIndicator::deadline});
        QCOMPARE(model.getDayStatus(at(2026, 3, 3)), (DayStatus{false, false})); // done
        QCOMPARE(model.getDayStatus(at(2026, 3, 4)), (DayStatus{false, true}));  // open subtask
        child->setPlannedDate(at(2026, 3, 6, 9));
        QTRY_COMPARE(model.getIndicators(at(2026, 3, 6)), QList{CalendarIndicator::planned});
        QVERIFY(model.getIndicators(at(2026, 3, 4)).isEmpty());
        store->deleteRecord(parent);
        QTRY_VERIFY(model.tasks().isEmpty());
    }

    void pickerHandsBackTheBoundValue_data()
    {
        QTest::addColumn<QList<QDate>>("taps");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("no tap: the initial value with its time")
            << QList<QDate>{} << at(2026, 5, 17, 16, 20);
        QTest::newRow("one tap: 00:00 of that day")
            << QList<QDate>{QDate(2026, 3, 12)} << at(2026, 3, 12);
        QTest::newRow("several taps: the last")
            << QList<QDate>{QDate(2026, 3, 12), QDate(2026, 3, 3), QDate(2026, 3, 27)}
            << at(2026, 3, 27);
    }
    void pickerHandsBackTheBoundValue()
    {
        QFETCH(QList<QDate>, taps);
        QFETCH(QDateTime, expected);
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{at(2026, 5, 17, 16, 20)};
        QList<QDateTime> saved;
        ModernDateTimePicker picker(date.binding(), [&saved](const QDateTime &d) { saved << d; }, clock);
        picker.resize(picker.sizeHint());
        picker.show();
        QCOMPARE(picker.width(), 320);
        QVERIFY(!picker.calendar()->showsBackground());
        // Opening on a date in another month shows the current month first.
        QCOMPARE(picker.calendar()->model().currentMonth().date().month(), 3);
        for (const QDate &day : taps)
            tap(*picker.calendar(), picker.calendar()->cellRect(indexOf(*picker.calendar(), day)));
        QCOMPARE(saved.size(), 0);
        QTest::mouseClick(picker.saveButton(), Qt::LeftButton);
        QCOMPARE(saved, QList<QDateTime>{expected});
        QCOMPARE(date.value, expected);
    }

    // Closing without the button keeps the tapped day in the bound value.
    void tapWithoutConfirming()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{at(2026, 3, 1, 7)};
        int saves = 0;
        QWidget anchor;
        anchor.resize(100, 30);
        anchor.show();
        test::TemporaryStore store(clock);
        PopoverFrame *frame = ModernDateTimePicker::popup(&anchor, date.binding(),
                                                          [&saves](const QDateTime &) { ++saves; },
                                                          &store.context());
        QVERIFY(frame->isVisible());
        QCOMPARE(frame->windowType(), Qt::Popup);
        auto *picker = qobject_cast<ModernDateTimePicker *>(frame->content());
        QVERIFY(picker);
        tap(*picker->calendar(), picker->calendar()->cellRect(indexOf(*picker->calendar(), QDate(2026, 3, 18))));
        QPointer<PopoverFrame> guard(frame);
        frame->close();
        QTRY_VERIFY(guard.isNull()); // deleted on close
        QCOMPARE(date.value, at(2026, 3, 18));
        QCOMPARE(saves, 0);
    }

    void popoverPlacement()
    {
        const QRect screen(0, 0, 1000, 800);
        // Below the anchor, centred on it.
        QCOMPARE(PopoverFrame::placement(QRect(400, 100, 200, 30), QSize(320, 400), screen),
                 QPoint(340, 136));
        // No room below: above it.
        QCOMPARE(PopoverFrame::placement(QRect(400, 600, 200, 30), QSize(320, 400), screen),
                 QPoint(340, 194));
        // Kept on the screen at its edges.
        QCOMPARE(PopoverFrame::placement(QRect(0, 100, 40, 30), QSize(320, 400), screen).x(), 0);
        QCOMPARE(PopoverFrame::placement(QRect(960, 100, 40, 30), QSize(320, 400), screen).x(), 680);
    }
};

QTEST_MAIN(TestAgendaCalendarPopover)
#include "TestAgendaCalendarPopover.moc"
