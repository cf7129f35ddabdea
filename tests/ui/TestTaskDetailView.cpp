// The task detail sheet: every edit saved at once, the status applied only when it
// changed, the date flows, subtasks ticked down the tree and edited, attached files
// added from the file dialog, opened and removed, deleting, and the wrapping layout
// of the file chips.
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "core/TaskResource.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/PopoverFrame.h"
#include "ui/kit/SymbolButton.h"
#include "ui/sheets/ResourceBadge.h"
#include "ui/sheets/SubtaskRow.h"
#include "ui/sheets/TaskDetailView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

using DateKind = TaskDetailView::DateKind;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 30));

QDateTime day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(0, 0));
}

QStringList statuses(const QList<TaskItem *> &tasks)
{
    QStringList out;
    for (const TaskItem *t : tasks)
        out << t->statusValue();
    return out;
}

QString writeFile(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("content");
    return path;
}

QDialog *confirmation(const QString &name)
{
    QDialog *dialog = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == name && w->isVisible())
                    dialog = qobject_cast<QDialog *>(w);
            return dialog != nullptr;
        },
        2000);
    return dialog;
}

} // namespace

class TestTaskDetailView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    // The project's name above the title, longer than the header's width, goes on
    // over more lines, all of it shown, none of it under the delete button.
    void longProjectNameShownWhole()
    {
        TestEnvironment env;
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = test::addProject(
            store.context(), {.name = "Refonte complète du site de la boulangerie du quartier et de sa boutique"});
        TaskItem *task = test::addTask(store.context(), {.title = "Relire", .project = project});
        TaskDetailView sheet(store.context(), task);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *name = sheet.findChild<QLabel *>(QStringLiteral("projectName"));
        QVERIFY(name);
        const QRect wrapped = name->fontMetrics().boundingRect(QRect(0, 0, name->width(), 10000), Qt::TextWordWrap,
                                                               name->text());
        QVERIFY2(wrapped.height() <= name->height(), qPrintable(QString::number(wrapped.height())));
        QVERIFY(wrapped.height() > name->fontMetrics().height()); // more than one line here
        auto *remove = sheet.findChild<QWidget *>(QStringLiteral("deleteTaskButton"));
        QVERIFY(name->mapTo(&sheet, QPoint(name->width(), 0)).x() <= remove->mapTo(&sheet, QPoint(0, 0)).x());
    }

    void everyEditIsSaved_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::newRow("title, untrimmed") << "title" << "title" << " New ";
        QTest::newRow("empty title") << "title-empty" << "title" << "";
        QTest::newRow("description") << "description" << "description" << "Line one\nline two";
        QTest::newRow("status") << "status" << "status" << "In Progress";
        QTest::newRow("priority") << "priority" << "priority" << "2";
        QTest::newRow("planning, validated at once") << "plan-now" << "planned" << "2026-03-10T09:30:00";
        QTest::newRow("planning, a day clicked") << "plan-day" << "planned" << "2026-03-14T00:00:00";
        QTest::newRow("deadline cleared") << "due-clear" << "due" << "";
    }

    void everyEditIsSaved()
    {
        QFETCH(QString, edit);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Old", .dueDate = day(20)});
        QVERIFY(store->save());
        const QUuid id = task->id();
        {
            TaskDetailView sheet(store.context(), task);
            if (edit == "title")
                sheet.setTitle(QStringLiteral(" New "));
            else if (edit == "title-empty")
                sheet.setTitle(QString());
            else if (edit == "description")
                sheet.setTaskDescription(QStringLiteral("Line one\nline two"));
            else if (edit == "status")
                sheet.findChildren<QAbstractButton *>(QStringLiteral("statusButton")).at(1)->click();
            else if (edit == "priority")
                sheet.findChildren<QAbstractButton *>(QStringLiteral("priorityButton")).at(2)->click();
            else if (edit.startsWith("plan")) {
                PopoverFrame *popover = sheet.openPicker(DateKind::planning);
                if (edit == "plan-day")
                    sheet.pickDate(DateKind::planning, day(14));
                popover->findChild<QAbstractButton *>(QStringLiteral("validateButton"))->click();
                QTRY_VERIFY(!sheet.picker());
            } else if (edit == "due-clear") {
                sheet.dateBox(DateKind::deadline)->clearButton()->click();
                QCOMPARE(sheet.dateText(DateKind::deadline), localized(QStringLiteral("no_deadline")));
            }
            QVERIFY(!store->hasChanges());
        }
        store.reopen();
        const TaskItem *saved = store->find<TaskItem>(id);
        QString value;
        if (field == "title")
            value = saved->title();
        else if (field == "description")
            value = saved->taskDescription();
        else if (field == "status")
            value = saved->statusValue();
        else if (field == "priority")
            value = QString::number(saved->priorityValue());
        else if (field == "planned")
            value = saved->plannedDate() ? saved->plannedDate()->toString(Qt::ISODate) : QString();
        else if (field == "due")
            value = saved->dueDate() ? saved->dueDate()->toString(Qt::ISODate) : QString();
        QCOMPARE(value, stored);
    }

    void statusReachesSubtasksOnlyWhenChanged()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Parent"});
        TaskItem *a = test::addTask(store.context(), {.title = "a", .parent = task});
        TaskItem *b = test::addTask(store.context(), {.title = "b", .status = TaskStatus::inProgress, .parent = task});
        TaskDetailView sheet(store.context(), task);

        // Done ticks every subtask; back to to do unticks them all.
        sheet.chooseStatus(TaskStatus::done);
        QCOMPARE(statuses({a, b}), (QStringList{"Done", "Done"}));
        // A subtask unticked under the done task stays unticked through later saves.
        sheet.subtaskRows().first()->toggle();
        QCOMPARE(a->statusValue(), QStringLiteral("To Do"));
        sheet.setTitle(QStringLiteral("Parent, renamed"));
        sheet.setTaskDescription(QStringLiteral("Some words"));
        sheet.chooseStatus(TaskStatus::done);
        QCOMPARE(statuses({a, b}), (QStringList{"To Do", "Done"}));
        sheet.chooseStatus(TaskStatus::todo);
        QCOMPARE(statuses({a, b}), (QStringList{"To Do", "To Do"}));
        QVERIFY(!store->hasChanges());
    }

    void tickingGoesDownTheTreeNeverUp()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Parent"});
        TaskItem *child = test::addTask(store.context(), {.title = "child", .status = TaskStatus::inProgress,
                                                          .parent = task});
        TaskItem *grandchild = test::addTask(store.context(), {.title = "grandchild", .parent = child});
        TaskDetailView sheet(store.context(), task);
        SubtaskRow *row = sheet.subtaskRows().first();
        QCOMPARE(row->subtask(), child);

        // In progress becomes done, with its own subtask; the parent stays as it was.
        row->toggle();
        QCOMPARE(statuses({task, child, grandchild}), (QStringList{"To Do", "Done", "Done"}));
        QCOMPARE(row->checkButton()->symbol(), QStringLiteral("checkmark.circle.fill"));
        QVERIFY(row->checkButton()->property("selected").toBool());
        // Done goes back to to do, not in progress; its subtask follows.
        row->checkButton()->click();
        QCOMPARE(statuses({task, child, grandchild}), (QStringList{"To Do", "To Do", "To Do"}));
        QCOMPARE(row->checkButton()->symbol(), QStringLiteral("circle"));
        QVERIFY(!store->hasChanges());
    }

    void subtaskRowEditsAreSaved()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Parent"});
        TaskItem *sub = test::addTask(store.context(), {.title = "sub", .parent = task});
        QVERIFY(store->save());
        const QUuid subId = sub->id();
        TaskDetailView sheet(store.context(), task);
        SubtaskRow *row = sheet.subtaskRows().first();

        // Without a deadline the row offers the calendar button; the picker starts today
        // and validating at once changes nothing.
        QVERIFY(!row->deadlineButton()->isHidden());
        QVERIFY(row->deadlineChip()->isHidden());
        PopoverFrame *popover = row->openDeadlinePicker();
        popover->findChild<QAbstractButton *>(QStringLiteral("validateButton"))->click();
        QTRY_VERIFY(!row->deadlinePicker());
        QVERIFY(!sub->dueDate());

        // A day clicked is the deadline at once; the chip shows day and month.
        row->openDeadlinePicker();
        row->pickDeadline(day(2));
        QCOMPARE(sub->dueDate(), std::optional<QDateTime>(day(2)));
        QVERIFY(!row->deadlineChip()->isHidden());
        QCOMPARE(row->deadlineChip()->text(), SubtaskRow::deadlineText(day(2)));
        row->deadlinePicker()->findChild<QAbstractButton *>(QStringLiteral("removeDeadlineButton"))->click();
        QTRY_VERIFY(!row->deadlinePicker());
        QVERIFY(!sub->dueDate());

        // The title is written as typed, an empty one included.
        row->titleField()->setText(QString());
        row->setTitle(QStringLiteral("renamed "));
        QCOMPARE(sub->title(), QStringLiteral("renamed "));
        QVERIFY(!store->hasChanges());

        // Deleting needs no confirmation and reaches the file.
        row->findChild<QAbstractButton *>(QStringLiteral("deleteSubtaskButton"))->click();
        QVERIFY(!store->hasChanges());
        QTRY_VERIFY(sheet.subtaskRows().isEmpty());
        QVERIFY(sheet.findChild<QWidget *>(QStringLiteral("subtaskList"))->isHidden());
        store.reopen();
        QVERIFY(!store->find<TaskItem>(subId));
    }

    void addingSubtasks()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.name = "Site", .phases = {"A"}});
        TaskItem *task = test::addTask(store.context(), {.title = "Parent", .priority = TaskPriority::high,
                                                         .project = project, .phase = project->sortedPhases().first()});
        TaskItem *older = test::addTask(store.context(), {.title = "older", .project = project, .parent = task});
        TaskDetailView sheet(store.context(), task);
        auto *add = sheet.findChild<QAbstractButton *>(QStringLiteral("addSubtaskButton"));
        QVERIFY(!add->isEnabled());

        // Spaces enable the button but add nothing, and stay.
        sheet.setNewSubtaskTitle(QStringLiteral("   "));
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(task->subtasks().size(), 1);
        QCOMPARE(sheet.newSubtaskTitle(), QStringLiteral("   "));

        clock.advance(1000);
        sheet.setNewSubtaskTitle(QStringLiteral("\tNewer "));
        QTest::keyClick(sheet.findChild<MacTextField *>(QStringLiteral("newSubtaskField")), Qt::Key_Return);
        QCOMPARE(sheet.newSubtaskTitle(), QString());
        QCOMPARE(task->subtasks().size(), 2);
        TaskItem *added = TaskDetailView::sortedSubtasks(*task).last();
        QCOMPARE(added->title(), QStringLiteral("Newer"));
        QCOMPARE(added->project(), project);
        QVERIFY(!added->phase());
        QCOMPARE(added->priority(), TaskPriority::medium);
        QCOMPARE(added->statusValue(), QStringLiteral("To Do"));
        QVERIFY(!added->dueDate() && !added->plannedDate());
        QTRY_COMPARE(sheet.subtaskRows().size(), 2);
        QCOMPARE(sheet.subtaskRows().first()->subtask(), older);
        QCOMPARE(sheet.subtaskRows().last()->subtask(), added);
        QVERIFY(!store->hasChanges());
    }

    void dateFlows()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Task", .plannedDate = day(12)});
        TaskDetailView sheet(store.context(), task);
        QCOMPARE(sheet.dateText(DateKind::planning), QStringLiteral("12 mars 2026"));
        QCOMPARE(sheet.dateText(DateKind::deadline), localized(QStringLiteral("no_deadline")));

        // A day clicked, the popover dismissed: shown, not stored, until the next save.
        sheet.openPicker(DateKind::planning)->close();
        sheet.pickDate(DateKind::planning, day(15));
        QCOMPARE(sheet.dateText(DateKind::planning), QStringLiteral("15 mars 2026"));
        QCOMPARE(task->plannedDate(), std::optional<QDateTime>(day(12)));
        sheet.setTitle(QStringLiteral("Task!"));
        QCOMPARE(task->plannedDate(), std::optional<QDateTime>(day(15)));

        // Cleared, then validated without a day: the day the picker showed is stored.
        sheet.clearDate(DateKind::planning);
        QVERIFY(!task->plannedDate());
        PopoverFrame *popover = sheet.openPicker(DateKind::planning);
        popover->findChild<QAbstractButton *>(QStringLiteral("validateButton"))->click();
        QCOMPARE(task->plannedDate(), std::optional<QDateTime>(kNow));
        QCOMPARE(sheet.dateText(DateKind::planning), QStringLiteral("10 mars 2026"));

        // The same for the deadline.
        sheet.clearDate(DateKind::deadline);
        sheet.openPicker(DateKind::deadline);
        sheet.validateDate(DateKind::deadline);
        QCOMPARE(task->dueDate(), std::optional<QDateTime>(kNow));
        QVERIFY(!store->hasChanges());
    }

    void lateDatesAreColouredUntilDone()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Late", .dueDate = day(8), .plannedDate = day(9)});
        TaskDetailView sheet(store.context(), task);
        QCOMPARE(sheet.dateBox(DateKind::deadline)->look().fill, Palette::error());
        QCOMPARE(sheet.dateBox(DateKind::deadline)->look().textColor, QColor(Qt::white));
        QCOMPARE(sheet.dateBox(DateKind::planning)->look().textColor, Palette::warning());
        sheet.chooseStatus(TaskStatus::done);
        QTRY_COMPARE(sheet.dateBox(DateKind::deadline)->look().textColor, Palette::textPrimary());
        QCOMPARE(sheet.dateBox(DateKind::planning)->look().textColor, Palette::textPrimary());
    }

    void attachingFiles()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        QTemporaryDir files;
        const QString report = writeFile(files, QStringLiteral("Report.PDF"));
        const QString photo = writeFile(files, QStringLiteral("Photo.JPG"));
        const QString notes = writeFile(files, QStringLiteral("notes"));
        TaskItem *task = test::addTask(store.context(), {.title = "Task"});
        QVERIFY(store->save());
        TaskDetailView sheet(store.context(), task);
        QVERIFY(sheet.findChild<QWidget *>(QStringLiteral("resourceFlow"))->isHidden());

        std::optional<QList<QUrl>> answer;
        int asked = 0;
        sheet.setFileChooser([&](QWidget *) {
            ++asked;
            return answer;
        });
        QList<QUrl> opened;
        sheet.setFileOpener([&](const QUrl &url) {
            opened << url;
            return true;
        });

        // Cancelled: nothing, not even a save of the sheet's edits.
        sheet.setTitle(QStringLiteral("Task")); // saved
        answer = std::nullopt;
        sheet.findChild<QAbstractButton *>(QStringLiteral("addFileButton"))->click();
        QCOMPARE(asked, 1);
        QVERIFY(task->resources().isEmpty());

        // Three files, in the dialog's order, then the same one again.
        answer = QList<QUrl>{QUrl::fromLocalFile(report), QUrl::fromLocalFile(photo), QUrl::fromLocalFile(notes)};
        sheet.addResource();
        clock.advance(1000);
        answer = QList<QUrl>{QUrl::fromLocalFile(report)};
        sheet.addResource();
        QVERIFY(!store->hasChanges());
        QTRY_COMPARE(sheet.resourceBadges().size(), 4);
        QStringList names;
        QStringList types;
        QStringList symbols;
        for (ResourceBadge *badge : sheet.resourceBadges()) {
            names << badge->resource()->name();
            types << badge->resource()->fileType();
            symbols << ResourceBadge::symbolFor(*badge->resource());
        }
        QCOMPARE(names, (QStringList{"Report.PDF", "Photo.JPG", "notes", "Report.PDF"}));
        QCOMPARE(types, (QStringList{"PDF", "JPG", "", "PDF"}));
        QCOMPARE(symbols, (QStringList{"doc.fill", "photo", "doc.fill", "doc.fill"}));

        // A click opens the file; one that is gone opens nothing.
        sheet.resourceBadges().at(1)->click();
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(photo)});
        QFile::remove(notes);
        sheet.resourceBadges().at(2)->click();
        QCOMPARE(opened.size(), 1);

        // Hovering shows the remove button, which removes the record only, saved.
        ResourceBadge *first = sheet.resourceBadges().first();
        const int narrow = first->sizeHint().width();
        first->setHovered(true);
        QVERIFY(!first->removeButton()->isHidden());
        QCOMPARE(first->sizeHint().width(), narrow + 8 + 14);
        first->removeButton()->click();
        QVERIFY(!store->hasChanges());
        QTRY_COMPARE(sheet.resourceBadges().size(), 3);
        QVERIFY(QFile::exists(report));
        store.reopen();
        QCOMPARE(store->resources().size(), 3);
    }

    // A chip whose name is wider than its section is narrowed to the section, its
    // name shortened in the middle; hovering or focusing it widens nothing else, and
    // the description, the subtasks and the add button stay where they are.
    void longFileChipStaysInItsSection()
    {
        TestEnvironment env;
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        QTemporaryDir files;
        const QString path = writeFile(files, QString(150, QLatin1Char('n')) + QStringLiteral(".pdf"));
        TaskItem *task = test::addTask(store.context(), {.title = "Task"});
        task->setTaskDescription(QStringLiteral("A description"));
        test::addTask(store.context(), {.title = "sub", .parent = task});
        QVERIFY(store->save());
        TaskDetailView sheet(store.context(), task);
        sheet.setFileChooser([&](QWidget *) { return std::optional<QList<QUrl>>({QUrl::fromLocalFile(path)}); });
        sheet.addResource();
        QTRY_COMPARE(sheet.resourceBadges().size(), 1);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *scroll = sheet.findChild<QScrollArea *>(QStringLiteral("detailScroll"));
        QWidget *content = scroll->widget();
        QWidget *flow = sheet.findChild<QWidget *>(QStringLiteral("resourceFlow"));
        QWidget *description = sheet.findChild<QWidget *>(QStringLiteral("descriptionEditor"));
        QVERIFY(description);
        auto *add = sheet.findChild<QWidget *>(QStringLiteral("addSubtaskButton"));
        ResourceBadge *chip = sheet.resourceBadges().first();
        auto inContent = [content](QWidget *w) { return QRect(w->mapTo(content, QPoint(0, 0)), w->size()); };
        QTRY_COMPARE(content->width(), scroll->viewport()->width());
        const QRect descriptionBefore = inContent(description);
        for (const char *how : {"still", "hovered", "focused"}) {
            if (qstrcmp(how, "hovered") == 0)
                chip->setHovered(true);
            if (qstrcmp(how, "focused") == 0) {
                chip->setHovered(false);
                chip->setFocus(Qt::TabFocusReason);
            }
            QTRY_VERIFY2(chip->geometry().right() < flow->width(), how);
            QCOMPARE(content->width(), scroll->viewport()->width());
            QCOMPARE(inContent(description), descriptionBefore);
            QVERIFY2(inContent(add).right() < scroll->viewport()->width(), how);
            QVERIFY2(chip->shownName().endsWith(QStringLiteral(".pdf")), how);
            QVERIFY2(chip->shownName().contains(QChar(0x2026)), how);
            QVERIFY2(chip->removeButton()->geometry().right() < chip->width(), how);
        }
        // Its least width still leaves room in the section.
        QVERIFY(chip->minimumSizeHint().width() < flow->width());
    }

    // After each subtask added from the keyboard the field keeps the focus and stays
    // in view as the list above it grows.
    void addingSubtasksKeepsTheFieldInView()
    {
        TestEnvironment env;
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Task"});
        QVERIFY(store->save());
        TaskDetailView sheet(store.context(), task);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto *scroll = sheet.findChild<QScrollArea *>(QStringLiteral("detailScroll"));
        auto *field = sheet.findChild<MacTextField *>(QStringLiteral("newSubtaskField"));
        field->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasFocus());
        auto inView = [&] {
            QWidget *box = field->parentWidget();
            const QRect shown(box->mapTo(scroll->viewport(), QPoint(0, 0)), box->size());
            return scroll->viewport()->rect().contains(shown);
        };
        for (int i = 0; i < 14; ++i) {
            clock.advance(1000);
            QTest::keyClicks(field, QStringLiteral("Step %1").arg(i));
            QTest::keyClick(field, Qt::Key_Return);
            QTRY_COMPARE(sheet.subtaskRows().size(), i + 1);
            QTRY_VERIFY2(inView(), qPrintable(QString::number(i)));
            QVERIFY(field->hasFocus());
        }
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    // The title is not focused on its own: a long one shows from its start, and the
    // keyboard reaches it with Tab.
    void titleIsNotFocusedOnOpening()
    {
        TestEnvironment env;
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(
            store.context(), {.title = "Relire le chapitre trois et reprendre toutes les notes de bas de page"});
        QVERIFY(store->save());
        QMainWindow window;
        window.resize(900, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *sheet = new TaskDetailView(store.context(), task, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(sheet));
        QTest::qWait(300); // past the key-window fix's delay
        auto *title = sheet->findChild<MacTextField *>(QStringLiteral("titleField"));
        QVERIFY(!title->hasFocus());
        QVERIFY(title->displayedText().startsWith(QStringLiteral("Relire le chapitre")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() && sheet->isAncestorOf(QApplication::focusWidget()));
        sheet->close();
    }

    void deleting_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancel") << false;
        QTest::newRow("delete") << true;
    }

    void deleting()
    {
        QFETCH(bool, confirm);
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Task"});
        test::addTask(store.context(), {.title = "sub", .parent = task});
        QVERIFY(store->save());
        QWidget window;
        window.resize(900, 800);
        window.show();
        auto *sheet = new TaskDetailView(store.context(), task, &window);
        sheet->open();
        sheet->findChild<QAbstractButton *>(QStringLiteral("deleteTaskButton"))->click();
        QDialog *dialog = confirmation(QStringLiteral("deleteTaskConfirmation"));
        QVERIFY(dialog);
        dialog->findChild<QAbstractButton *>(confirm ? QStringLiteral("deleteButton") : QStringLiteral("cancelButton"))
            ->click();
        QCOMPARE(sheet->isPresented(), !confirm);
        QCOMPARE(store->tasks().size(), confirm ? 0 : 2);
        QVERIFY(!store->hasChanges());
    }

    void deletedElsewhereCloses()
    {
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(kNow);
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = "Task"});
        TaskDetailView sheet(store.context(), task);
        QSignalSpy closed(&sheet, &TaskDetailView::isPresentedChanged);
        store->deleteRecord(task);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!sheet.task());
        sheet.saveChanges(); // nothing left to write to
    }

    void flowMeasuring_data()
    {
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("proposed"); // < 0: none
        QTest::addColumn<QSizeF>("measured");
        const QList<QSizeF> two{{100, 20}, {100, 20}};
        QTest::newRow("nothing") << QList<QSizeF>{} << 8.0 << 100.0 << QSizeF(0, 0);
        QTest::newRow("216 fits one row") << two << 8.0 << 216.0 << QSizeF(216, 20);
        QTest::newRow("215 makes two rows") << two << 8.0 << 215.0 << QSizeF(108, 48);
        QTest::newRow("no width: one row") << QList<QSizeF>{{50, 10}, {70, 30}, {20, 20}} << 8.0 << -1.0
                                           << QSizeF(164, 30);
        QTest::newRow("zero width: a row each") << QList<QSizeF>{{50, 10}, {70, 30}} << 8.0 << 0.0 << QSizeF(78, 56);
    }

    void flowMeasuring()
    {
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(qreal, spacing);
        QFETCH(qreal, proposed);
        QFETCH(QSizeF, measured);
        QCOMPARE(FlowLayout::measure(sizes, spacing, proposed < 0 ? std::nullopt : std::optional<qreal>(proposed)),
                 measured);
    }

    void flowPlacing_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QPointF>("second");
        QTest::newRow("208 wide: side by side") << 208.0 << QPointF(108, 0);
        QTest::newRow("207 wide: second row") << 207.0 << QPointF(0, 28);
    }

    void flowPlacing()
    {
        QFETCH(qreal, width);
        QFETCH(QPointF, second);
        const QList<QPointF> corners =
            FlowLayout::place({{100, 20}, {100, 20}}, 8, QRectF(0, 0, width, 100));
        QCOMPARE(corners, (QList<QPointF>{QPointF(0, 0), second}));
    }
};

QTEST_MAIN(TestTaskDetailView)
#include "TestTaskDetailView.moc"
