// The day list: which tasks are on a day (the plan decides, else the due date; open
// top-level tasks only), its order, and how a session queue follows it.
#include "core/DayList.h"
#include "core/TaskItem.h"

#include <QtTest>

#include <memory>

using namespace vr;

namespace {

const QDate kToday(2026, 3, 10);

QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kToday.addDays(dayOffset), QTime(hour, minute));
}

std::unique_ptr<TaskItem> task(const QString &title, qint64 priority = 1,
                               const std::optional<QDateTime> &planned = std::nullopt,
                               const std::optional<QDateTime> &due = std::nullopt)
{
    auto t = std::make_unique<TaskItem>(QUuid::createUuid(), title, QString(), TaskStatus::todo,
                                        TaskPriority::medium, due, planned, at(-5, 8));
    t->setPriorityValue(priority);
    return t;
}

QStringList titles(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->title();
    return out;
}

} // namespace

using OptDate = std::optional<QDateTime>;
Q_DECLARE_METATYPE(OptDate)

class TestDayList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contains_data()
    {
        QTest::addColumn<OptDate>("planned");
        QTest::addColumn<OptDate>("due");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("subtask");
        QTest::addColumn<bool>("in");
        const QString todo = QStringLiteral("To Do");
        QTest::newRow("planned today, due tomorrow") << OptDate(at(0, 10)) << OptDate(at(1, 10)) << todo << false
                                                     << true;
        QTest::newRow("planned tomorrow, due today") << OptDate(at(1, 10)) << OptDate(at(0, 10)) << todo << false
                                                     << false;
        QTest::newRow("due today only") << OptDate() << OptDate(at(0, 18)) << todo << false << true;
        QTest::newRow("planned yesterday, due today") << OptDate(at(-1, 9)) << OptDate(at(0, 9)) << todo << false
                                                      << false;
        QTest::newRow("planned 00:00 today") << OptDate(at(0, 0)) << OptDate() << todo << false << true;
        QTest::newRow("planned 23:59 today") << OptDate(at(0, 23, 59)) << OptDate() << todo << false << true;
        QTest::newRow("planned 00:00 tomorrow") << OptDate(at(1, 0)) << OptDate() << todo << false << false;
        QTest::newRow("no dates") << OptDate() << OptDate() << todo << false << false;
        QTest::newRow("done") << OptDate(at(0, 10)) << OptDate() << QStringLiteral("Done") << false << false;
        QTest::newRow("in progress") << OptDate(at(0, 10)) << OptDate() << QStringLiteral("In Progress") << false
                                     << true;
        QTest::newRow("unknown status counts as open")
            << OptDate(at(0, 10)) << OptDate() << QStringLiteral("Waiting") << false << true;
        QTest::newRow("subtask") << OptDate(at(0, 10)) << OptDate() << todo << true << false;
    }
    void contains()
    {
        QFETCH(OptDate, planned);
        QFETCH(OptDate, due);
        QFETCH(QString, status);
        QFETCH(bool, subtask);
        QFETCH(bool, in);
        auto parent = task(QStringLiteral("parent"));
        auto t = task(QStringLiteral("t"), 1, planned, due);
        t->setStatusValue(status);
        if (subtask)
            QVERIFY(t->setParentTask(parent.get()));
        QCOMPARE(DayList::contains(*t, DayList::boundsOf(kToday)), in);
        if (subtask)
            t->setParentTask(nullptr);
    }

    void orderByPriorityThenSource()
    {
        auto a = task(QStringLiteral("a low"), 0, at(0, 9));
        auto b = task(QStringLiteral("b medium"), 1, at(0, 9));
        auto c = task(QStringLiteral("c high"), 2, at(0, 9));
        auto d = task(QStringLiteral("d medium"), 1, std::nullopt, at(0, 12));
        auto e = task(QStringLiteral("e odd priority"), 7, at(0, 9));
        auto f = task(QStringLiteral("f tomorrow"), 2, at(1, 9));
        const QList<TaskItem *> source{a.get(), b.get(), c.get(), d.get(), e.get(), f.get()};
        QCOMPARE(titles(DayList::tasksOn(source, DayList::boundsOf(kToday))),
                 QStringList({"e odd priority", "c high", "b medium", "d medium", "a low"}));
    }

    void queueFollowsTheList()
    {
        auto kept = task(QStringLiteral("kept"));
        auto gone = task(QStringLiteral("gone"));
        auto active = task(QStringLiteral("active"));
        auto fresh1 = task(QStringLiteral("fresh 1"));
        auto fresh2 = task(QStringLiteral("fresh 2"));
        const QList<TaskItem *> queue{gone.get(), active.get(), kept.get()};
        const QList<TaskItem *> list{fresh1.get(), kept.get(), fresh2.get()};
        const DayList::QueueFollow follow = DayList::followDayList(queue, list, active.get());
        QCOMPARE(titles(follow.queue), QStringList({"active", "kept", "fresh 1", "fresh 2"}));
        QCOMPARE(titles(follow.added), QStringList({"fresh 1", "fresh 2"}));

        // Following the same list again changes nothing.
        const DayList::QueueFollow again = DayList::followDayList(follow.queue, list, active.get());
        QCOMPARE(again.queue, follow.queue);
        QVERIFY(again.added.isEmpty());

        // Without an active task it leaves too.
        QCOMPARE(titles(DayList::followDayList(queue, list, nullptr).queue),
                 QStringList({"kept", "fresh 1", "fresh 2"}));
    }

    // Only queued tasks planned within the day and off its list leave; one without a
    // plan, planned on another day, or still listed stays.
    void plannedOffTheList()
    {
        auto listed = task(QStringLiteral("listed"), 1, at(0, 9));
        auto doneToday = task(QStringLiteral("done today"), 1, at(0, 10));
        doneToday->setStatusValue(QStringLiteral("Done"));
        auto lateToday = task(QStringLiteral("late today"), 1, at(0, 23, 59));
        auto unplanned = task(QStringLiteral("unplanned"), 1, std::nullopt, at(0, 9));
        auto tomorrow = task(QStringLiteral("tomorrow"), 1, at(1, 0));
        auto yesterday = task(QStringLiteral("yesterday"), 1, at(-1, 23, 59));
        const QList<TaskItem *> queue{tomorrow.get(), doneToday.get(), listed.get(), unplanned.get(),
                                      yesterday.get(), lateToday.get()};
        const QList<TaskItem *> list{listed.get()};
        QCOMPARE(titles(DayList::plannedOffList(queue, list, DayList::boundsOf(kToday))),
                 QStringList({"done today", "late today"}));
    }

    void dayBoundsFollowTheCalendar()
    {
        const DayList::Bounds day = DayList::boundsOf(kToday);
        QCOMPARE(day.start, at(0, 0));
        QCOMPARE(day.end, at(1, 0));
    }
};

QTEST_GUILESS_MAIN(TestDayList)
#include "TestDayList.moc"
