// A user's text of any length (a megabyte pasted into a name) is shown cut to what
// fits, and showing it lays out only what fits: nothing freezes.
#include "core/Project.h"
#include "support/ManualClock.h"
#include "support/Records.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"
#include "support/TimeBudget.h"
#include "support/TimerFixture.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/MacTextEditor.h"
#include "ui/kit/Motion.h"
#include "ui/shell/MenuBarView.h"
#include "ui/shell/PomodoroTimerView.h"
#include "ui/shell/ScreenPlaceholder.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/shell/SidebarView.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QtTest>

using namespace vr;
using vr::test::ManualClock;
using vr::test::TemporaryStore;

namespace {

const QChar kEllipsis(0x2026);

QString megabyteOf(const QString &piece)
{
    QString text;
    text.reserve(1 << 20);
    while (text.size() < (1 << 20))
        text += piece;
    return text;
}

bool isWhole(const QString &text)
{
    // No surrogate left without its pair by a cut.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return false;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return false;
    }
    return true;
}

} // namespace

class TestLongText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void oneLine_data();
    void oneLine();
    void severalLines_data();
    void severalLines();
    void projectNameOfAMegabyte();
    void everyPlaceShowingATitle_data();
    void everyPlaceShowingATitle();
    void projectSheetEditsAMegabyte();
};

void TestLongText::initTestCase()
{
    // The first measure of a font loads it: that is start-up, not the cost of a
    // cut, so it is paid before anything is timed.
    ElidedText::line(QStringLiteral("warm"), appFont(13, QFont::Medium), 180);
}

void TestLongText::oneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("Thesis") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("line breaks read as spaces") << QStringLiteral("one\ntwo\tthree") << false;
    QTest::newRow("a long sentence") << QStringLiteral("A rather long project name that cannot fit in the row at all") << true;
    QTest::newRow("a megabyte of words") << megabyteOf(QStringLiteral("lorem ipsum été ")) << true;
    QTest::newRow("a megabyte without a space") << megabyteOf(QStringLiteral("x")) << true;
    QTest::newRow("a megabyte of emoji") << megabyteOf(QStringLiteral("🦊")) << true;
    QTest::newRow("a megabyte of line breaks") << megabyteOf(QStringLiteral("a\n")) << true;
}

void TestLongText::oneLine()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    const QFont font = appFont(13, QFont::Medium);
    const qreal width = 180;
    QElapsedTimer timer;
    timer.start();
    const QString shown = ElidedText::line(text, font, width);
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(250), qPrintable(QString::number(timer.elapsed())));
    QVERIFY(QFontMetricsF(font).horizontalAdvance(shown) <= width + 0.5);
    QVERIFY(!shown.contains(QLatin1Char('\n')) && !shown.contains(QLatin1Char('\t')));
    QVERIFY(isWhole(shown));
    QCOMPARE(shown.endsWith(kEllipsis), cut);
    if (!cut)
        QCOMPARE(shown, QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    else // the start of the text, as far as it goes
        QVERIFY(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).startsWith(shown.chopped(1)));
}

void TestLongText::severalLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("fits on one") << QStringLiteral("Thesis") << 1 << false;
    QTest::newRow("wraps on two") << QStringLiteral("Write the second chapter of the thesis") << 2 << false;
    QTest::newRow("a megabyte of words") << megabyteOf(QStringLiteral("lorem ipsum été ")) << 3 << true;
    QTest::newRow("a megabyte without a space") << megabyteOf(QStringLiteral("x")) << 3 << true;
}

void TestLongText::severalLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    const QFont font = appFont(22, QFont::DemiBold);
    const qreal width = 260;
    QElapsedTimer timer;
    timer.start();
    const QString shown = ElidedText::lines(text, font, width, 3);
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(250), qPrintable(QString::number(timer.elapsed())));
    const QStringList shownLines = shown.split(QLatin1Char('\n'));
    QCOMPARE(shownLines.size(), lines);
    for (const QString &line : shownLines)
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(line) <= width + 0.5, qPrintable(line));
    QCOMPARE(shown.endsWith(kEllipsis), cut);
}

void TestLongText::projectNameOfAMegabyte()
{
    // Selecting such a project laid its whole name out in the main area: over 90 s.
    vr::test::TestEnvironment environment;
    ManualClock clock;
    TemporaryStore store(clock);
    const QString name = megabyteOf(QStringLiteral("lorem ipsum "));
    auto *project = new Project(QUuid::createUuid(), name, {}, {}, QStringLiteral("📚"), clock.now());
    store->insert(project);
    QVERIFY(store->save());

    QElapsedTimer timer;
    timer.start();
    ProjectBoardPlaceholder board(project);
    board.resize(900, 700);
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    board.grab();
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(3000), qPrintable(QString::number(timer.elapsed())));
    const QStringList lines = board.text().split(QLatin1Char('\n'));
    QVERIFY(lines.size() <= ProjectBoardPlaceholder::kMaxLines);
    QVERIFY(lines.first().startsWith(QStringLiteral("📚 lorem ipsum")));
    QVERIFY(board.text().endsWith(kEllipsis));

    // The whole name is still the project's, stored and read back.
    const QUuid id = project->id();
    store.reopen();
    QCOMPARE(store->find<Project>(id)->name(), name);
}

void TestLongText::everyPlaceShowingATitle_data()
{
    QTest::addColumn<QString>("place");
    QTest::newRow("the sidebar's project row") << "sidebar";
    QTest::newRow("the mini timer's task title") << "mini timer";
    QTest::newRow("the panel's task row") << "panel";
}

void TestLongText::everyPlaceShowingATitle()
{
    // Each of these painted the whole text through Qt's elision, which shapes all
    // of it first: a second or more at every paint, and a paint at every tick.
    QFETCH(QString, place);
    Motion::setInstant(true);
    auto instant = qScopeGuard([] { Motion::setInstant(false); });
    test::TimerFixture f;
    const QString text = megabyteOf(QStringLiteral("lorem ipsum "));
    QWidget window;
    window.resize(1000, 800);
    QWidget *view = nullptr;
    std::unique_ptr<MenuBarView> panel; // a window of its own
    if (place == QLatin1String("sidebar")) {
        test::ProjectSpec spec;
        spec.name = text;
        test::addProject(f.store.context(), spec);
        view = new SidebarView(f.store.context(), f.clock, &window);
        view->setGeometry(0, 0, 228, 800);
    } else {
        f.timer.startSession(f.newTask(text), PomodoroTimerService::PomodoroPhase::work, 600);
        if (place == QLatin1String("mini timer"))
            view = new PomodoroTimerView(f.timer, &f.ticks, &window);
        else
            view = (panel = std::make_unique<MenuBarView>(f.timer, &window)).get();
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->show();

    // Shown, then painted again a few times (hover, ticks): no paint lays it all out.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 4; ++i) {
        view->grab();
        f.runSeconds(1);
    }
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(2000), qPrintable(QString::number(timer.elapsed())));
    if (panel) {
        QVERIFY(panel->showsTaskRow());
        QVERIFY(panel->taskTitle().startsWith(QStringLiteral("lorem ipsum")));
        QVERIFY(panel->taskTitle().endsWith(kEllipsis));
        QVERIFY(panel->taskTitle().size() < 200);
        // Its tooltip holds a few lines, not the megabyte.
        const QLabel *title = panel->findChild<QLabel *>(QStringLiteral("taskTitle"));
        QVERIFY(title);
        QVERIFY(title->toolTip().startsWith(QStringLiteral("lorem ipsum")));
        QVERIFY(title->toolTip().size() < 2000);
    }
}

void TestLongText::projectSheetEditsAMegabyte()
{
    // The editor laid its whole paragraph out again at every key: two seconds to
    // open the sheet on a description of a megabyte, more than one per key typed.
    vr::test::TestEnvironment environment;
    ManualClock clock;
    TemporaryStore store(clock);
    const QString name = megabyteOf(QStringLiteral("lorem ipsum ")).trimmed();
    const QString description = megabyteOf(QStringLiteral("dolor sit amet ")).trimmed();
    test::ProjectSpec spec;
    spec.name = name;
    spec.description = description;
    Project *project = test::addProject(store.context(), spec);
    QVERIFY(store->save());

    QElapsedTimer timer;
    timer.start();
    auto sheet = std::make_unique<ProjectSheet>(store.context(), project, ProjectSheet::ProjectAction(),
                                                ProjectSheet::ProjectAction());
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
    sheet->grab();
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(1500), qPrintable(QString::number(timer.elapsed())));
    // Saved untouched, both stay whole.
    sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->click();
    QCOMPARE(project->name(), name);
    QCOMPARE(project->projectDescription(), description);

    // A new project: a megabyte pasted into each input, then typed after.
    sheet = std::make_unique<ProjectSheet>(store.context(), nullptr, ProjectSheet::ProjectAction(),
                                           ProjectSheet::ProjectAction());
    sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(sheet.get()));
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("nameField"));
    auto *editor = sheet->findChild<MacTextEditor *>(QStringLiteral("descriptionEditor"));
    QVERIFY(field && editor);
    QGuiApplication::clipboard()->setText(description);
    timer.restart();
    field->setFocus();
    field->paste();
    editor->setFocus();
    editor->paste();
    sheet->grab();
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(1500), qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(editor->toPlainText(), description.left(MacTextEditor::kMaxLength));
    timer.restart();
    QTest::keyClicks(editor, QStringLiteral("abc")); // no room left
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    sheet->grab();
    QVERIFY2(timer.elapsed() < vr::test::timeBudgetMs(1500), qPrintable(QString::number(timer.elapsed())));
    const QString typed = description.left(MacTextEditor::kMaxLength - 1) + QLatin1Char('x');
    QCOMPARE(editor->toPlainText(), typed);
    sheet->findChild<QAbstractButton *>(QStringLiteral("saveButton"))->click();
    const QList<Project *> projects = store->projects();
    QCOMPARE(projects.size(), 2);
    Project *created = projects.first() == project ? projects.last() : projects.first();
    QCOMPARE(created->name(), description.left(field->maxLength()));
    QCOMPARE(created->projectDescription(), typed);
}

QTEST_MAIN(TestLongText)
#include "TestLongText.moc"
