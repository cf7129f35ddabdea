// The task card: which blocks it shows for a task and how they read (progress,
// dates and lateness, phase, priority), and its height following its blocks.
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "support/ManualClock.h"
#include "support/PaintedRegion.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "ui/board/KanbanCardView.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ClampedText.h"
#include "ui/kit/Motion.h"
#include "ui/kit/TaskColors.h"

#include <QApplication>
#include <QDrag>
#include <QPainter>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;
using vr::test::TestEnvironment;

class TestKanbanCardView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void subtaskProgress_data()
    {
        QTest::addColumn<int>("subtasks");
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("percent");
        QTest::newRow("no subtask") << 0 << 0 << false << "" << "";
        QTest::newRow("one of three") << 3 << 1 << true << "1/3" << "33%";
        QTest::newRow("two of three, truncated") << 3 << 2 << true << "2/3" << "66%";
        QTest::newRow("all done") << 2 << 2 << true << "2/2" << "100%";
        QTest::newRow("none done") << 4 << 0 << true << "0/4" << "0%";
    }

    void subtaskProgress()
    {
        QFETCH(int, subtasks);
        QFETCH(int, done);
        QFETCH(bool, shown);
        QFETCH(QString, count);
        QFETCH(QString, percent);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = QStringLiteral("Parent")});
        for (int i = 0; i < subtasks; ++i) {
            test::addTask(store.context(),
                          {.status = i < done ? TaskStatus::done : TaskStatus::todo, .parent = task});
        }
        const KanbanCardView::Content content = KanbanCardView::contentOf(*task);
        QCOMPARE(content.showsProgress, shown);
        QCOMPARE(content.progressText, count);
        QCOMPARE(content.percentText, percent);
    }

    void datesAndLateness_data()
    {
        QTest::addColumn<int>("plannedDays"); // from today; 99: none
        QTest::addColumn<int>("dueDays");
        QTest::addColumn<bool>("doneTask");
        QTest::addColumn<QString>("plannedText");
        QTest::addColumn<QString>("plannedSymbol");
        QTest::addColumn<QString>("dueText");
        QTest::addColumn<QString>("dueSymbol");
        QTest::newRow("no date") << 99 << 99 << false << "" << "" << "" << "";
        QTest::newRow("planned today only") << 0 << 99 << false << "Aujourd’hui" << "calendar" << "" << "";
        QTest::newRow("deadline tomorrow only") << 99 << 1 << false << "" << "" << "Demain" << "flag.fill";
        QTest::newRow("planned late, overdue") << -2 << -1 << false << "8 mars 2026"
                                               << "calendar.badge.exclamationmark" << "9 mars 2026" << "timer";
        QTest::newRow("the same, done") << -2 << -1 << true << "8 mars 2026" << "calendar" << "9 mars 2026"
                                        << "flag.fill";
    }

    void datesAndLateness()
    {
        QFETCH(int, plannedDays);
        QFETCH(int, dueDays);
        QFETCH(bool, doneTask);
        QFETCH(QString, plannedText);
        QFETCH(QString, plannedSymbol);
        QFETCH(QString, dueText);
        QFETCH(QString, dueSymbol);
        TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        ManualClock clock(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        TemporaryStore store(clock);
        auto day = [&](int days) -> std::optional<QDateTime> {
            if (days == 99)
                return std::nullopt;
            return QDateTime(QDate(2026, 3, 10).addDays(days), QTime(0, 0));
        };
        TaskItem *task = test::addTask(store.context(), {.status = doneTask ? TaskStatus::done : TaskStatus::todo,
                                                        .dueDate = day(dueDays),
                                                        .plannedDate = day(plannedDays)});
        const KanbanCardView::Content c = KanbanCardView::contentOf(*task);
        QCOMPARE(c.plannedText.value_or(QString()), plannedText);
        QCOMPARE(c.dueText.value_or(QString()), dueText);
        if (c.plannedText)
            QCOMPARE(KanbanCardView::plannedSymbol(c.plannedLate), plannedSymbol);
        if (c.dueText)
            QCOMPARE(KanbanCardView::dueSymbol(c.overdue), dueSymbol);
    }

    // A press followed by a move of the platform's drag distance drags the card; a
    // pixel less leaves it a press.
    void dragStartsAtTheDragDistance_data()
    {
        QTest::addColumn<int>("beyond");  // pixels past the drag distance
        QTest::addColumn<bool>("drags");
        QTest::newRow("a pixel short") << -1 << false;
        QTest::newRow("exactly the distance") << 0 << true;
        QTest::newRow("past it") << 5 << true;
    }

    void dragStartsAtTheDragDistance()
    {
        QFETCH(int, beyond);
        QFETCH(bool, drags);
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        TaskItem *task = test::addTask(store.context(), {.title = QStringLiteral("Title")});
        KanbanCardView card(store.context(), task);
        card.resize(260, card.heightForWidth(260));
        card.show();
        const QPoint press(40, 20);
        QTest::mousePress(&card, Qt::LeftButton, Qt::NoModifier, press);
        const QPoint to = press + QPoint(QApplication::startDragDistance() + beyond, 0);
        QMouseEvent move(QEvent::MouseMove, to, card.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&card, &move);
        // The drag object lives on, until the loop deletes it, after its drag ended.
        QCOMPARE(card.findChild<QDrag *>() != nullptr, drags);
        QCOMPARE(card.isDown(), !drags);
    }

    void blocksAndHeight()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.phases = {"Design"}});
        TaskItem *task = test::addTask(store.context(), {.title = QStringLiteral("Title"), .project = project});
        task->setPriorityValue(7);
        KanbanCardView card(store.context(), task);

        // A title only: the title and the priority, which reads medium for 7.
        KanbanCardView::Content c = card.content();
        QVERIFY(!c.description && !c.showsProgress && !c.plannedText && !c.dueText && !c.phaseName);
        QCOMPARE(c.priority, TaskPriority::medium);
        QCOMPARE(priorityColor(c.priority), Palette::warning());
        const int titleOnly = card.heightForWidth(260);

        // A description of spaces is not empty: one more block.
        task->setTaskDescription(QStringLiteral("   "));
        card.refresh();
        QCOMPARE(card.content().description, std::optional<QString>(QStringLiteral("   ")));
        const int withDescription = card.heightForWidth(260);
        QVERIFY(withDescription > titleOnly);

        // A phase, a subtask and both dates each add what they show; the height grows.
        task->setPhase(project->sortedPhases().first());
        test::addTask(store.context(), {.parent = task});
        task->setPlannedDate(clock.now());
        task->setDueDate(clock.now());
        card.refresh();
        c = card.content();
        QCOMPARE(c.phaseName, std::optional<QString>(QStringLiteral("Design")));
        QVERIFY(c.showsProgress && c.plannedText && c.dueText);
        QVERIFY(card.heightForWidth(260) > withDescription + 40);

        // A long title takes two lines at most.
        task->setTitle(QString(400, QLatin1Char('w')));
        card.refresh();
        const QStringList lines = ClampedText::lines(task->title(), appFont(13, QFont::DemiBold), 260 - 24, 2);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(QChar(0x2026)));
    }

    // A bubble rising over a card repaints only the corner it covered, and that
    // repaint copies the card's texts from its picture instead of laying them out
    // again; they are drawn anew when what the card shows, or its width, changes.
    void repaintUnderABubbleCopiesTheTexts()
    {
        TestEnvironment env;
        ManualClock clock;
        TemporaryStore store(clock);
        Project *project = test::addProject(store.context(), {.phases = {"Design"}});
        TaskItem *task = test::addTask(store.context(), {.title = QStringLiteral("Write the report"),
                                                         .dueDate = clock.now(),
                                                         .plannedDate = clock.now(),
                                                         .project = project,
                                                         .phase = project->sortedPhases().first()});
        task->setTaskDescription(QStringLiteral("Two pages, with the figures of the quarter"));
        QWidget window;
        window.setFixedSize(320, 320);
        auto *card = new KanbanCardView(store.context(), task, &window);
        card->setGeometry(20, 20, 260, card->heightForWidth(260));
        // Over the card, painting nothing of its own, as the bubbles' layer does.
        auto *overlay = new QWidget(&window);
        overlay->setGeometry(window.rect());
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(card->faceDraws(), 1);
        const QImage shown = window.grab(card->geometry()).toImage();

        test::PaintedRegion painted(card);
        QRegion bubbles;
        for (int i = 0; i < 12; ++i) {
            const QRect bubble(30 + 18 * i, 30 + 9 * i, 6, 6);
            overlay->repaint(bubble);
            bubbles += bubble.translated(-card->pos());
        }
        QCOMPARE(painted.paints, 12);
        QCOMPARE(painted.region, bubbles);
        QCOMPARE(card->faceDraws(), 1);
        QCOMPARE(window.grab(card->geometry()).toImage(), shown);

        // Read again unchanged, nothing is drawn anew; a new title is, and shows.
        card->refresh();
        card->repaint();
        QCOMPARE(card->faceDraws(), 1);
        task->setTitle(QStringLiteral("Write the summary"));
        card->refresh();
        card->repaint();
        QCOMPARE(card->faceDraws(), 2);
        QVERIFY(window.grab(card->geometry()).toImage() != shown);
        card->resize(200, card->heightForWidth(200));
        card->repaint();
        QCOMPARE(card->faceDraws(), 3);

        // The hover's chrome is part of the picture: taken once when the card rests
        // hovered, then copied under the bubbles like the rest.
        const QImage resting = window.grab(card->geometry()).toImage();
        const int looks = card->lookDraws();
        card->setHovered(true);
        card->repaint();
        QCOMPARE(card->lookDraws(), looks + 1);
        const QImage hovered = window.grab(card->geometry()).toImage();
        QVERIFY(hovered != resting);
        for (int i = 0; i < 5; ++i)
            overlay->repaint(QRect(30 + 18 * i, 30 + 9 * i, 6, 6));
        QCOMPARE(card->lookDraws(), looks + 1);
        QCOMPARE(window.grab(card->geometry()).toImage(), hovered);
        card->setHovered(false);
        card->repaint();
        QCOMPARE(window.grab(card->geometry()).toImage(), resting);
    }

    void clampedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("ellipsis");
        QTest::newRow("empty") << "" << 2 << 0 << false;
        QTest::newRow("short") << "Buy milk" << 2 << 1 << false;
        QTest::newRow("two short lines") << "one\ntwo" << 2 << 2 << false;
        QTest::newRow("three short lines, two allowed") << "one\ntwo\nthree" << 2 << 2 << true;
        QTest::newRow("a long word") << QString(300, 'x') << 2 << 2 << true;
        QTest::newRow("spaces") << "   " << 2 << 1 << false;
    }

    void clampedText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        QFETCH(int, lines);
        QFETCH(bool, ellipsis);
        const QFont font = appFont(13);
        const QStringList shown = ClampedText::lines(text, font, 200, maxLines);
        QCOMPARE(shown.size(), lines);
        if (!shown.isEmpty())
            QCOMPARE(shown.last().endsWith(QChar(0x2026)), ellipsis);
        for (const QString &line : shown)
            QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= 200.5);
    }

    void clampedEmojiKeptWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("flags, one line") << QStringLiteral("🇫🇷").repeated(40) << 1;
        QTest::newRow("flags, two lines") << QStringLiteral("🇩🇪🇮🇹").repeated(30) << 2;
        QTest::newRow("families") << QStringLiteral("👩‍👩‍👧‍👦").repeated(40) << 2;
        QTest::newRow("skin tones") << QStringLiteral("👍🏽").repeated(60) << 1;
        QTest::newRow("mixed") << QStringLiteral("🚀👩‍👩‍👧‍👦🏳️‍🌈🇫🇷").repeated(30) << 2;
    }

    // A text of emoji cut with an ellipsis at any width ends between two pictures:
    // never after half a flag (its first letter showed alone), inside a sequence
    // joined into one picture, or before its skin tone.
    void clampedEmojiKeptWhole()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        const QFont font = appFont(13);
        const auto regional = [](char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; };
        for (int width = 120; width <= 260; width += 7) {
            const QStringList shown = ClampedText::lines(text, font, width, maxLines);
            QCOMPARE(shown.size(), maxLines);
            QVERIFY(shown.last().endsWith(QChar(0x2026)));
            const QString before = shown.mid(0, maxLines - 1).join(QString());
            const QString kept = shown.last().chopped(1);
            QVERIFY2(text.mid(before.size()).startsWith(kept), qPrintable(shown.join(QLatin1Char('|'))));
            const qsizetype cut = before.size() + kept.size();
            int letters = 0;
            for (const char32_t c : text.left(cut).toUcs4())
                letters += regional(c) ? 1 : 0;
            const char32_t next = text.mid(cut).toUcs4().value(0);
            const QString where = QStringLiteral("width %1: %2").arg(width).arg(shown.join(QLatin1Char('|')));
            QVERIFY2(letters % 2 == 0, qPrintable(where));
            QVERIFY2(next != 0x200D && next != 0xFE0F && !(next >= 0x1F3FB && next <= 0x1F3FF), qPrintable(where));
            QVERIFY2(!kept.endsWith(QChar(0x200D)), qPrintable(where));
        }
    }

    void clampedTextPaintsAsShaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("two lines and an ellipsis") << QStringLiteral("Reprendre les notes de la réunion et vérifier chaque chiffre du rapport");
        QTest::newRow("a line break") << QStringLiteral("Relire\nles notes");
        QTest::newRow("one long word") << QString(300, QLatin1Char('w'));
        QTest::newRow("emoji") << QStringLiteral("🚀👩‍👩‍👧‍👦🏳️‍🌈🇫🇷 fusée").repeated(20);
        QTest::newRow("right to left") << QStringLiteral("مراجعة الفصل الثالث وإعادة كتابة جميع الملاحظات في أسفل الصفحات");
    }

    // The lines a cut laid out are painted from the glyphs it kept: the same pixels
    // as the lines shaped again, in the same places.
    void clampedTextPaintsAsShaped()
    {
        QFETCH(QString, text);
        const QFont font = appFont(13, QFont::DemiBold);
        const QStringList lines = ClampedText::lines(text, font, 230, 2);
        QVERIFY(!lines.isEmpty());
        const auto canvas = [] {
            QImage image(260, 60, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::black);
            return image;
        };
        QImage kept = canvas();
        {
            QPainter p(&kept);
            ClampedText::paint(p, QPointF(10, 8), lines, font, Qt::white);
        }
        QImage shaped = canvas();
        {
            QPainter p(&shaped);
            p.setFont(font);
            p.setPen(Qt::white);
            const QFontMetricsF fm(font);
            for (int i = 0; i < lines.size(); ++i)
                p.drawText(QPointF(10, 8 + fm.ascent() + i * fm.height()), lines.at(i));
        }
        QVERIFY(kept != canvas()); // something was drawn
        QCOMPARE(kept, shaped);
    }
};

QTEST_MAIN(TestKanbanCardView)
#include "TestKanbanCardView.moc"
