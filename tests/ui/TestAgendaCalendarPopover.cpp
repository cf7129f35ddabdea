#include "support/ManualClock.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "core/TaskItem.h"
#include "ui/kit/AgendaCalendarPopover.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ModernDateTimePicker.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PopoverFrame.h"

#include <QAccessible>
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

    // The keyboard alone picks any day, past ones and other months included: the
    // arrows by a day and a week, Page Up / Page Down by a month; the displayed month
    // follows the chosen day; without a date the moves start from today.
    void keysMoveTheChosenDay_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("left, a past day") << at(2026, 3, 10, 9) << QList<int>{Qt::Key_Left} << QDate(2026, 3, 9);
        QTest::newRow("right twice") << at(2026, 3, 10, 9) << QList<int>{Qt::Key_Right, Qt::Key_Right}
                                     << QDate(2026, 3, 12);
        QTest::newRow("up, a week back") << at(2026, 3, 10) << QList<int>{Qt::Key_Up} << QDate(2026, 3, 3);
        QTest::newRow("down across the month's end") << at(2026, 3, 28) << QList<int>{Qt::Key_Down}
                                                     << QDate(2026, 4, 4);
        QTest::newRow("page up, the month before, last day kept in it")
            << at(2026, 3, 31) << QList<int>{Qt::Key_PageUp} << QDate(2026, 2, 28);
        QTest::newRow("page down twice across the year") << at(2026, 11, 15)
                                                         << QList<int>{Qt::Key_PageDown, Qt::Key_PageDown}
                                                         << QDate(2027, 1, 15);
        QTest::newRow("no date: from today") << QDateTime() << QList<int>{Qt::Key_Left} << QDate(2026, 3, 9);
    }
    void keysMoveTheChosenDay()
    {
        QFETCH(QDateTime, start);
        QFETCH(QList<int>, keys);
        QFETCH(QDate, expected);
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{start};
        AgendaCalendarPopover calendar(date.binding(), false, clock);
        calendar.resize(calendar.sizeHint());
        calendar.show();
        QCOMPARE(calendar.focusPolicy(), Qt::StrongFocus);
        for (int key : keys)
            QTest::keyClick(&calendar, Qt::Key(key));
        QCOMPARE(date.value, expected.startOfDay());
        QCOMPARE(date.writes, keys.size());
        const QDate shown = calendar.model().currentMonth().date();
        QCOMPARE(QDate(shown.year(), shown.month(), 1), QDate(expected.year(), expected.month(), 1));
        QVERIFY(indexOf(calendar, expected) >= 0);
    }

    // What a screen reader reads of the grid: the month as its name, the two month
    // steps as buttons that step, then the 42 days named by their dates, the chosen
    // one selected, each picked by its press action.
    void daysForAssistiveTechnology()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        test::ManualClock clock(at(2026, 12, 16, 9));
        BoundDate date{at(2026, 12, 17, 10)};
        AgendaCalendarPopover calendar(date.binding(), false, clock);
        calendar.resize(calendar.sizeHint());
        calendar.show();
        calendar.grab(); // reads the bound date
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&calendar);
        QVERIFY(grid);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("décembre 2026"));
        QCOMPARE(grid->childCount(), 2 + 42);
        QAccessibleInterface *previous = grid->child(0);
        QCOMPARE(previous->role(), QAccessible::Button);
        QCOMPARE(previous->text(QAccessible::Name), QStringLiteral("Mois précédent"));
        QCOMPARE(grid->child(1)->text(QAccessible::Name), QStringLiteral("Mois suivant"));

        QStringList selected;
        QAccessibleInterface *fifth = nullptr;
        for (int i = 2; i < grid->childCount(); ++i) {
            QAccessibleInterface *day = grid->child(i);
            QCOMPARE(day->role(), QAccessible::ListItem);
            QCOMPARE(grid->indexOfChild(day), i);
            QCOMPARE(day->parent(), grid);
            if (day->state().selected)
                selected << day->text(QAccessible::Name);
            if (day->text(QAccessible::Name) == QStringLiteral("5 décembre 2026"))
                fifth = day;
        }
        QCOMPARE(selected, QStringList{QStringLiteral("17 décembre 2026")});
        QVERIFY(fifth);
        QVERIFY(fifth->actionInterface());
        fifth->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(date.value, at(2026, 12, 5));
        QVERIFY(fifth->state().selected);

        previous->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(grid->text(QAccessible::Name), QStringLiteral("novembre 2026"));
        QCOMPARE(grid->child(2 + indexOf(calendar, QDate(2026, 11, 20)))->text(QAccessible::Name),
                 QStringLiteral("20 novembre 2026"));
    }

    // In the popover the keyboard starts on the days; Return, or the keypad's Enter,
    // validates the chosen one as the button does, Escape closes without validating.
    void popoverFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void popoverFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        test::TestEnvironment env;
        test::ManualClock clock(at(2026, 3, 10, 9));
        BoundDate date{at(2026, 3, 10)};
        QList<QDateTime> saved;
        QWidget anchor;
        anchor.resize(100, 30);
        anchor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&anchor));
        test::TemporaryStore store(clock);
        QPointer<PopoverFrame> frame = ModernDateTimePicker::popup(
            &anchor, date.binding(), [&saved](const QDateTime &d) { saved << d; }, &store.context());
        auto *picker = qobject_cast<ModernDateTimePicker *>(frame->content());
        QVERIFY(picker);
        QTRY_COMPARE(QApplication::focusWidget(), picker->calendar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(saved, QList<QDateTime>{at(2026, 3, 3)});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(frame.isNull());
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
        // Room neither below nor above (a low screen): beside its date box, which it
        // never covers, on the right where it fits, else on the left.
        const QRect low(0, 0, 1000, 560);
        const QRect box(300, 250, 200, 30);
        const QPoint beside = PopoverFrame::placement(box, QSize(320, 420), low);
        QVERIFY(!QRect(beside, QSize(320, 420)).intersects(box));
        QCOMPARE(beside.x(), box.right() + 1 + 6);
        QVERIFY(low.contains(QRect(beside, QSize(320, 420))));
        const QRect nearRight(640, 250, 200, 30);
        const QPoint left = PopoverFrame::placement(nearRight, QSize(320, 420), low);
        QVERIFY(!QRect(left, QSize(320, 420)).intersects(nearRight));
        QVERIFY(low.contains(QRect(left, QSize(320, 420))));
    }
};

QTEST_MAIN(TestAgendaCalendarPopover)
#include "TestAgendaCalendarPopover.moc"
