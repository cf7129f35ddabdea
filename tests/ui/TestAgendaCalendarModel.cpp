#include "support/ManualClock.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AgendaCalendarModel.h"

#include <QtTest>

using namespace vr;

namespace {

QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

CalendarTask open(std::optional<QDateTime> planned, std::optional<QDateTime> due = std::nullopt)
{
    return {QStringLiteral("To Do"), planned, due};
}

CalendarTask done(std::optional<QDateTime> planned, std::optional<QDateTime> due = std::nullopt)
{
    return {QStringLiteral("Done"), planned, due};
}

} // namespace

class TestAgendaCalendarModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // March 2026 begins on a Sunday.
    void gridAlwaysHas42Days_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QDate>("firstCell");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QDate>("lastCell");
        QTest::newRow("Monday first, month on a Sunday")
            << "fr" << QDate(2026, 3, 14) << QDate(2026, 2, 23) << 6 << QDate(2026, 4, 5);
        QTest::newRow("Sunday first, same month")
            << "en" << QDate(2026, 3, 14) << QDate(2026, 3, 1) << 0 << QDate(2026, 4, 11);
        QTest::newRow("Sunday first, 28 days from the first column")
            << "en" << QDate(2026, 2, 10) << QDate(2026, 2, 1) << 0 << QDate(2026, 3, 14);
        QTest::newRow("Monday first, month on a Thursday")
            << "de" << QDate(2026, 1, 31) << QDate(2025, 12, 29) << 3 << QDate(2026, 2, 8);
    }
    void gridAlwaysHas42Days()
    {
        QFETCH(QString, language);
        QFETCH(QDate, month);
        QFETCH(QDate, firstCell);
        QFETCH(int, offset);
        QFETCH(QDate, lastCell);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(language);
        test::ManualClock clock(QDateTime(month, QTime(15, 30)));
        AgendaCalendarModel model(clock);
        const QList<QDateTime> days = model.generateDays();
        QCOMPARE(days.size(), 42);
        QCOMPARE(days.first().date(), firstCell);
        QCOMPARE(days.last().date(), lastCell);
        QCOMPARE(int(firstCell.daysTo(QDate(month.year(), month.month(), 1))), offset);
        for (int i = 0; i < days.size(); ++i) {
            QCOMPARE(days[i].time(), QTime(0, 0));
            QCOMPARE(days[i].date(), firstCell.addDays(i));
        }
        const QList<WeekdayHeader> headers = model.weekdayHeaders();
        QCOMPARE(headers.size(), 7);
        QCOMPARE(headers.first().id, 0);
        QCOMPARE(headers.last().id, 6);
        const QLocale locale = AgendaCalendarModel::locale();
        QCOMPARE(headers.first().name,
                 locale.standaloneDayName(firstCell.dayOfWeek(), QLocale::NarrowFormat));
        QCOMPARE(headers.at(1).name,
                 locale.standaloneDayName(firstCell.addDays(1).dayOfWeek(), QLocale::NarrowFormat));
    }

    void invalidMonthGivesNoGridAndNoMarker()
    {
        test::TestEnvironment env;
        test::ManualClock clock;
        AgendaCalendarModel model(clock);
        model.setTasks({open(at(2000, 1, 1))});
        model.setCurrentMonth(QDateTime());
        QVERIFY(model.generateDays().isEmpty());
        QVERIFY(!model.hasLateTasksInPreviousMonths());
        model.nextMonth(); // cannot be formed: the month stays
        QVERIFY(!model.currentMonth().isValid());
    }

    // A task due at 23:59 marks its day; one due at 00:00 the next day marks the next.
    void indicatorsFollowDayBounds()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        AgendaCalendarModel model(clock);
        model.setTasks({open(std::nullopt, at(2026, 3, 12, 23, 59)),
                        open(std::nullopt, at(2026, 3, 14, 0, 0)),
                        open(at(2026, 3, 12, 8), std::nullopt),
                        open(at(2026, 3, 12, 9), at(2026, 3, 12, 10)),
                        open(std::nullopt, std::nullopt)});
        const QList<CalendarIndicator> both{CalendarIndicator::planned, CalendarIndicator::deadline};
        QCOMPARE(model.getIndicators(at(2026, 3, 12)), both);
        QCOMPARE(model.getIndicators(at(2026, 3, 12, 17)), both); // any time of the day
        QVERIFY(model.getIndicators(at(2026, 3, 13)).isEmpty());
        QCOMPARE(model.getIndicators(at(2026, 3, 14)), QList{CalendarIndicator::deadline});
    }

    // A done task keeps its dot but never fills the day; overdue wins over late.
    void pastDayStatuses()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 20, 0, 1));
        AgendaCalendarModel model(clock);
        model.setTasks({done(at(2026, 3, 5), at(2026, 3, 5, 12)),
                        open(at(2026, 3, 6), std::nullopt),
                        open(at(2026, 3, 7, 9), at(2026, 3, 7, 18)),
                        open(std::nullopt, at(2026, 3, 19, 23, 59)),
                        open(at(2026, 3, 20, 0, 0), at(2026, 3, 20, 0, 0))});
        QCOMPARE(model.getIndicators(at(2026, 3, 5)).size(), 2);
        QCOMPARE(model.getDayStatus(at(2026, 3, 5)), (DayStatus{false, false}));
        QCOMPARE(model.getDayStatus(at(2026, 3, 6)), (DayStatus{false, true}));
        QCOMPARE(model.getDayStatus(at(2026, 3, 7)), (DayStatus{true, true}));
        QCOMPARE(model.getDayStatus(at(2026, 3, 19)), (DayStatus{true, false}));
        // Today and later: never a fill, even with open tasks due earlier today.
        QCOMPARE(model.getDayStatus(at(2026, 3, 20)), (DayStatus{false, false}));
        QCOMPARE(model.getDayStatus(at(2026, 3, 25)), (DayStatus{false, false}));

        model.setSelectedDate(at(2026, 1, 1));
        QHash<QDate, DayFill> fills;
        for (const CalendarDayCell &cell : model.cells())
            fills.insert(cell.date.date(), AgendaCalendarModel::fillFor(cell));
        QCOMPARE(fills.value(QDate(2026, 3, 5)), DayFill::none);
        QCOMPARE(fills.value(QDate(2026, 3, 6)), DayFill::late);
        QCOMPARE(fills.value(QDate(2026, 3, 7)), DayFill::overdue);
        QCOMPARE(fills.value(QDate(2026, 3, 20)), DayFill::todayRing);
        // A selected day shows the selection whatever its status, today included.
        model.setSelectedDate(at(2026, 3, 20, 15));
        for (const CalendarDayCell &cell : model.cells()) {
            if (cell.date.date() == QDate(2026, 3, 20)) {
                QVERIFY(cell.isToday);
                QCOMPARE(AgendaCalendarModel::fillFor(cell), DayFill::selected);
            }
        }
    }

    // A tap on a day of the next month selects its start and keeps the month shown.
    void pickingADayKeepsTheDisplayedMonth()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        test::ManualClock clock(at(2026, 3, 10, 9));
        AgendaCalendarModel model(clock);
        model.setSelectedDate(at(2025, 11, 3, 14, 45)); // in another month
        QCOMPARE(model.currentMonth().date().month(), 3); // the clock's month, not the selection's
        const QList<QDateTime> days = model.generateDays();
        const QDateTime nextMonthCell = days.last(); // April 5
        QCOMPARE(model.pick(nextMonthCell.addSecs(3600 * 13)), at(2026, 4, 5));
        QCOMPARE(model.selectedDate(), at(2026, 4, 5));
        QCOMPARE(model.currentMonth().date().month(), 3);
        int selected = 0;
        for (const CalendarDayCell &cell : model.cells()) {
            if (cell.isSelected) {
                ++selected;
                QCOMPARE(cell.date.date(), QDate(2026, 4, 5));
                QVERIFY(!cell.isCurrentMonth);
            }
        }
        QCOMPARE(selected, 1);
        // A selected day outside the 42 cells is shown nowhere.
        model.pick(at(2026, 6, 1));
        for (const CalendarDayCell &cell : model.cells())
            QVERIFY(!cell.isSelected);
    }

    // The marker compares with the start of the displayed month, not with today.
    void markerForOpenTasksBeforeTheMonth()
    {
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        AgendaCalendarModel model(clock);
        QVERIFY(!model.hasLateTasksInPreviousMonths()); // no tasks
        model.setTasks({done(at(2026, 2, 2)), open(std::nullopt, at(2026, 3, 12))});
        QVERIFY(!model.hasLateTasksInPreviousMonths());
        model.nextMonth(); // April: the open task due on 12 March now lies before it
        QVERIFY(model.hasLateTasksInPreviousMonths());
        model.previousMonth();
        model.previousMonth(); // February
        QCOMPARE(model.currentMonth().date(), QDate(2026, 2, 10));
        QVERIFY(!model.hasLateTasksInPreviousMonths());
        // Plain comparison of instants: one second before the month counts.
        model.setTasks({open(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)))});
        QVERIFY(model.hasLateTasksInPreviousMonths());
        model.setTasks({open(at(2026, 2, 1))});
        QVERIFY(!model.hasLateTasksInPreviousMonths());
    }

    void monthTitleInTheInterfaceLanguage()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        test::ManualClock clock(at(2026, 3, 10, 9));
        AgendaCalendarModel model(clock);
        QVERIFY2(model.monthTitle().contains(QStringLiteral("mars")), qPrintable(model.monthTitle()));
        QVERIFY(model.monthTitle().contains(QStringLiteral("2026")));
        env.preferences().setAppLanguage(QStringLiteral("en"));
        QVERIFY2(model.monthTitle().contains(QStringLiteral("March")), qPrintable(model.monthTitle()));
    }
};

QTEST_GUILESS_MAIN(TestAgendaCalendarModel)
#include "TestAgendaCalendarModel.moc"
