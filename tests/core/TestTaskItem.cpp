// Tasks: status read and write with its propagation down the subtree, the priority
// read, subtask figures, date texts and the late tests on a manual clock.
#include "core/Localizer.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QtTest>

using namespace vr;
using vr::test::ManualClock;

namespace {

std::unique_ptr<TaskItem> makeTask(const QString &title = QStringLiteral("t"), TaskStatus status = TaskStatus::todo)
{
    return std::make_unique<TaskItem>(QUuid::createUuid(), title, QString(), status, TaskPriority::medium,
                                      std::nullopt, std::nullopt, QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
}

QChar letter(TaskStatus s)
{
    switch (s) {
    case TaskStatus::todo: return QLatin1Char('t');
    case TaskStatus::inProgress: return QLatin1Char('i');
    case TaskStatus::done: return QLatin1Char('d');
    }
    return QLatin1Char('?');
}

TaskStatus fromLetter(QChar c)
{
    return c == QLatin1Char('d') ? TaskStatus::done : c == QLatin1Char('i') ? TaskStatus::inProgress : TaskStatus::todo;
}

} // namespace

class TestTaskItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void enumerations();
    void statusRead_data();
    void statusRead();
    void statusSetter_data();
    void statusSetter();
    void priorityFallback_data();
    void priorityFallback();
    void subtaskFigures();
    void dateTexts_data();
    void dateTexts();
    void lateTests_data();
    void lateTests();

private:
    std::unique_ptr<vr::test::TestEnvironment> m_environment;
};

void TestTaskItem::initTestCase()
{
    m_environment = std::make_unique<vr::test::TestEnvironment>();
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
}

void TestTaskItem::enumerations()
{
    QCOMPARE(allTaskStatuses(), (QList<TaskStatus>{TaskStatus::todo, TaskStatus::inProgress, TaskStatus::done}));
    QCOMPARE(rawValue(TaskStatus::todo), QStringLiteral("To Do"));
    QCOMPARE(rawValue(TaskStatus::inProgress), QStringLiteral("In Progress"));
    QCOMPARE(rawValue(TaskStatus::done), QStringLiteral("Done"));
    QCOMPARE(allTaskPriorities(), (QList<TaskPriority>{TaskPriority::low, TaskPriority::medium, TaskPriority::high}));
    QCOMPARE(rawValue(TaskPriority::low), 0);
    QCOMPARE(rawValue(TaskPriority::high), 2);
    QCOMPARE(taskPriorityFromRawValue(3), std::nullopt);
    QCOMPARE(localizedTitle(TaskStatus::done), Localizer::instance().text(QStringLiteral("status_done_title")));
    QCOMPARE(localizedShort(TaskStatus::inProgress), Localizer::instance().text(QStringLiteral("status_in_progress")));
    QVERIFY(localizedShort(TaskStatus::inProgress) != QStringLiteral("status_in_progress"));

    // The initialiser stores the raw values and leaves the links empty.
    TaskItem task(QUuid::createUuid(), QStringLiteral("T"), QStringLiteral("D"), TaskStatus::inProgress,
                  TaskPriority::high, std::nullopt, std::nullopt, QDateTime::currentDateTime());
    QCOMPARE(task.statusValue(), QStringLiteral("In Progress"));
    QCOMPARE(task.priorityValue(), 2);
    QVERIFY(!task.parentTask() && task.subtasks().isEmpty() && task.sessions().isEmpty() && task.resources().isEmpty());
}

void TestTaskItem::statusRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<TaskStatus>("expected");
    QTest::newRow("To Do") << "To Do" << TaskStatus::todo;
    QTest::newRow("In Progress") << "In Progress" << TaskStatus::inProgress;
    QTest::newRow("Done") << "Done" << TaskStatus::done;
    QTest::newRow("lower-case done") << "done" << TaskStatus::todo;
    QTest::newRow("DONE") << "DONE" << TaskStatus::todo;
    QTest::newRow("trailing space") << "Done " << TaskStatus::todo;
    QTest::newRow("empty") << "" << TaskStatus::todo;
}

void TestTaskItem::statusRead()
{
    QFETCH(QString, stored);
    QFETCH(TaskStatus, expected);
    auto task = makeTask();
    task->setStatusValue(stored);
    QCOMPARE(task->status(), expected);
    // An unreadable text is replaced by a valid one on the next write.
    task->setStatus(task->status());
    QVERIFY(taskStatusFromRawValue(task->statusValue()).has_value());
}

// The tree: root R with children A and B; A has A1; A1 has A1a. Statuses are given
// in the order R, A, A1, A1a, B as t (todo), i (in progress), d (done).
void TestTaskItem::statusSetter_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("target"); // which task is set
    QTest::addColumn<TaskStatus>("status");
    QTest::addColumn<QString>("after");

    QTest::newRow("three-level subtree to done") << "ttttt" << "R" << TaskStatus::done << "ddddd";
    QTest::newRow("done subtree back to in progress") << "ddddd" << "R" << TaskStatus::inProgress << "itttt";
    QTest::newRow("done subtree back to todo") << "ddddd" << "R" << TaskStatus::todo << "ttttt";
    // A was reopened on its own: reopening R sets A to todo, A's own subtasks stay.
    QTest::newRow("reopened parent with in-progress child") << "diddd" << "R" << TaskStatus::todo << "ttddt";
    QTest::newRow("todo on an in-progress task") << "iddti" << "R" << TaskStatus::todo << "tddti";
    QTest::newRow("in progress on a todo task") << "ttdti" << "R" << TaskStatus::inProgress << "itdti";
    QTest::newRow("done again on a done task") << "dtitt" << "R" << TaskStatus::done << "ddddd";
    QTest::newRow("a subtask never changes its parent") << "ttttt" << "A1" << TaskStatus::done << "ttddt";
    QTest::newRow("a subtask leaving done leaves its parent done") << "ddddd" << "A" << TaskStatus::inProgress << "dittd";
}

void TestTaskItem::statusSetter()
{
    QFETCH(QString, before);
    QFETCH(QString, target);
    QFETCH(TaskStatus, status);
    QFETCH(QString, after);

    auto r = makeTask(QStringLiteral("R")), a = makeTask(QStringLiteral("A")), b = makeTask(QStringLiteral("B"));
    auto a1 = makeTask(QStringLiteral("A1")), a1a = makeTask(QStringLiteral("A1a"));
    QVERIFY(a->setParentTask(r.get()));
    QVERIFY(b->setParentTask(r.get()));
    QVERIFY(a1->setParentTask(a.get()));
    QVERIFY(a1a->setParentTask(a1.get()));
    const QList<TaskItem *> order = {r.get(), a.get(), a1.get(), a1a.get(), b.get()};
    for (int i = 0; i < order.size(); ++i)
        order[i]->setStatusValue(rawValue(fromLetter(before.at(i))));

    const QHash<QString, TaskItem *> byName = {{"R", r.get()}, {"A", a.get()}, {"A1", a1.get()}};
    byName.value(target)->setStatus(status);

    QString actual;
    for (TaskItem *t : order)
        actual += letter(t->status());
    QCOMPARE(actual, after);
}

void TestTaskItem::priorityFallback_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<TaskPriority>("expected");
    QTest::addColumn<QString>("labelKey");
    QTest::newRow("0") << qint64(0) << TaskPriority::low << "low";
    QTest::newRow("1") << qint64(1) << TaskPriority::medium << "medium";
    QTest::newRow("2") << qint64(2) << TaskPriority::high << "high";
    QTest::newRow("3") << qint64(3) << TaskPriority::medium << "medium";
    QTest::newRow("-1") << qint64(-1) << TaskPriority::medium << "medium";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << TaskPriority::medium << "medium";
}

void TestTaskItem::priorityFallback()
{
    QFETCH(qint64, stored);
    QFETCH(TaskPriority, expected);
    QFETCH(QString, labelKey);
    auto task = makeTask();
    task->setPriorityValue(stored);
    QCOMPARE(task->priority(), expected);
    QCOMPARE(task->priorityLabel(), Localizer::instance().text(labelKey));
    QCOMPARE(task->priorityValue(), stored); // the stored number stays as it was
}

void TestTaskItem::subtaskFigures()
{
    auto parent = makeTask();
    QCOMPARE(parent->completedSubtasksCount(), 0);
    QCOMPARE(parent->subtasksProgress(), 0.0);

    auto s1 = makeTask(), s2 = makeTask(), s3 = makeTask(), deep1 = makeTask(), deep2 = makeTask();
    for (auto *s : {s1.get(), s2.get(), s3.get()})
        QVERIFY(s->setParentTask(parent.get()));
    s2->setStatus(TaskStatus::done);
    // Subtasks of subtasks do not count.
    QVERIFY(deep1->setParentTask(s1.get()));
    QVERIFY(deep2->setParentTask(s1.get()));
    deep1->setStatus(TaskStatus::done);
    deep2->setStatus(TaskStatus::done);
    QCOMPARE(parent->completedSubtasksCount(), 1);
    QCOMPARE(parent->subtasksProgress(), 1.0 / 3.0);
    s1->setStatus(TaskStatus::done);
    s3->setStatus(TaskStatus::done);
    QCOMPARE(parent->completedSubtasksCount(), 3);
    QCOMPARE(parent->subtasksProgress(), 1.0);
}

void TestTaskItem::dateTexts_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("date"); // invalid: none
    QTest::addColumn<QString>("key");    // empty: the formatted date

    const QDateTime now(QDate(2026, 3, 10), QTime(9, 0));
    QTest::newRow("no date") << now << QDateTime() << "none";
    QTest::newRow("today 00:00") << now << QDateTime(QDate(2026, 3, 10), QTime(0, 0)) << "today";
    QTest::newRow("today 23:59") << now << QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59)) << "today";
    QTest::newRow("tomorrow 00:00") << now << QDateTime(QDate(2026, 3, 11), QTime(0, 0)) << "tomorrow";
    QTest::newRow("day after tomorrow") << now << QDateTime(QDate(2026, 3, 12), QTime(0, 0)) << "";
    QTest::newRow("yesterday") << now << QDateTime(QDate(2026, 3, 9), QTime(23, 59)) << "";
    QTest::newRow("next year") << now << QDateTime(QDate(2027, 3, 10), QTime(9, 0)) << "";
    // Across the spring clock change (29 March 2026 in Paris): still tomorrow.
    QTest::newRow("tomorrow over DST") << QDateTime(QDate(2026, 3, 28), QTime(23, 30))
                                       << QDateTime(QDate(2026, 3, 29), QTime(23, 0)) << "tomorrow";
}

void TestTaskItem::dateTexts()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(QString, key);
    ManualClock clock(now);
    auto task = makeTask();
    task->setDueDate(date.isValid() ? std::optional<QDateTime>(date) : std::nullopt);
    task->setPlannedDate(task->dueDate());
    const std::optional<QString> due = task->formattedDueDate(clock);
    QCOMPARE(task->formattedPlannedDate(clock), due);
    if (key == QLatin1String("none")) {
        QVERIFY(!due.has_value());
    } else if (!key.isEmpty()) {
        QCOMPARE(*due, Localizer::instance().text(key));
    } else {
        // Day, abbreviated month and year in the app locale (English here), no time.
        QVERIFY(due.has_value());
        QVERIFY2(due->contains(QString::number(date.date().day())), qPrintable(*due));
        QVERIFY2(due->contains(QString::number(date.date().year())), qPrintable(*due));
        QVERIFY2(due->contains(QLocale(QLocale::English).monthName(date.date().month(), QLocale::ShortFormat)),
                 qPrintable(*due));
        QVERIFY2(!due->contains(QLatin1Char(':')), qPrintable(*due));
    }
}

void TestTaskItem::lateTests_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<TaskStatus>("status");
    QTest::addColumn<bool>("late");

    const QDateTime justAfterMidnight(QDate(2026, 3, 11), QTime(0, 1));
    const QDateTime justBeforeMidnight(QDate(2026, 3, 10), QTime(23, 59));
    QTest::newRow("today 23:59 at 00:01") << justAfterMidnight << QDateTime(QDate(2026, 3, 11), QTime(23, 59))
                                          << TaskStatus::todo << false;
    QTest::newRow("yesterday 23:59 at 00:01") << justAfterMidnight << QDateTime(QDate(2026, 3, 10), QTime(23, 59))
                                              << TaskStatus::todo << true;
    QTest::newRow("today 00:00 at 23:59") << justBeforeMidnight << QDateTime(QDate(2026, 3, 10), QTime(0, 0))
                                          << TaskStatus::inProgress << false;
    QTest::newRow("yesterday 00:00 at 00:00") << QDateTime(QDate(2026, 3, 11), QTime(0, 0))
                                              << QDateTime(QDate(2026, 3, 10), QTime(0, 0)) << TaskStatus::todo << true;
    QTest::newRow("done, due last year") << justAfterMidnight << QDateTime(QDate(2025, 3, 11), QTime(9, 0))
                                         << TaskStatus::done << false;
    QTest::newRow("in progress, last year") << justAfterMidnight << QDateTime(QDate(2025, 3, 11), QTime(9, 0))
                                            << TaskStatus::inProgress << true;
    QTest::newRow("tomorrow") << justAfterMidnight << QDateTime(QDate(2026, 3, 12), QTime(0, 0)) << TaskStatus::todo
                              << false;
    // A date kept in UTC counts by its local day.
    QTest::newRow("yesterday 23:59 in UTC at 00:01")
        << justAfterMidnight << QDateTime(QDate(2026, 3, 10), QTime(23, 59)).toUTC() << TaskStatus::todo << true;
    QTest::newRow("today 00:00 in UTC at 00:01")
        << justAfterMidnight << QDateTime(QDate(2026, 3, 11), QTime(0, 0)).toUTC() << TaskStatus::todo << false;
    QTest::newRow("no date") << justAfterMidnight << QDateTime() << TaskStatus::todo << false;
}

void TestTaskItem::lateTests()
{
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(TaskStatus, status);
    QFETCH(bool, late);
    ManualClock clock(now);
    auto task = makeTask(QStringLiteral("t"), status);
    const auto value = date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
    // The badge's count of a list agrees with the tests of each task, one count for a
    // task late both ways.
    TaskItem *const other = nullptr;
    const QList<TaskItem *> list{task.get(), other};
    QCOMPARE(TaskItem::lateCount(list, clock), 0);
    task->setDueDate(value);
    QCOMPARE(task->isOverdue(clock), late);
    QVERIFY(!task->isPlannedLate(clock));
    QCOMPARE(TaskItem::lateCount(list, clock), late ? 1 : 0);
    task->setPlannedDate(value);
    QCOMPARE(task->isPlannedLate(clock), late);
    QCOMPARE(TaskItem::lateCount(list, clock), late ? 1 : 0);
    task->setDueDate(std::nullopt);
    QCOMPARE(TaskItem::lateCount(list, clock), late ? 1 : 0);
    task->setDueDate(value);

    // The same test a minute later, on the clock moved by hand.
    clock.advance(60 * 1000);
    const bool stillSameDay = clock.now().date() == now.date();
    if (stillSameDay)
        QCOMPARE(task->isOverdue(clock), late);
}

QTEST_GUILESS_MAIN(TestTaskItem)
#include "TestTaskItem.moc"
