// The sheets on laptop screens: opened over a window on a screen lower than the
// sheet, a sheet is no taller than the screen's free area, frame counted, keeps its
// width, and every control in it can be scrolled into view; on a screen with room
// for it, it keeps its size and nothing scrolls.
//
// The screens are the offscreen platform's, set up before the application starts:
// 1920 x 1080 at 150 % (1280 x 720), 1280 x 720 at 125 % (1024 x 576) and a large
// 1600 x 1000, side by side, windows framed.
#include "core/AppInfo.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/TaskItem.h"
#include "services/AppBlockerService.h"
#include "support/DeepWorkFixture.h"
#include "support/Records.h"
#include "ui/agenda/AgendaPlanningSheet.h"
#include "ui/deepwork/SoundSheets.h"
#include "ui/deepwork/TaskPickerSheet.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/kit/SheetRoom.h"
#include "ui/settings/InstalledAppPickerSheet.h"
#include "ui/sheets/AddTaskSheet.h"
#include "ui/sheets/ProjectSheet.h"
#include "ui/sheets/TaskDetailView.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace vr;
using vr::test::DeepWorkFixture;

namespace {

const QString kLongText = QStringLiteral(
    "Rédiger l'introduction du rapport annuel, relire la conclusion avec l'équipe et reprendre les chiffres du "
    "trimestre avant la réunion du comité de pilotage de jeudi matin. ");

struct Sheets
{
    Sheets()
    {
        Project *project = test::addProject(
            f.store.context(),
            {.name = QStringLiteral("Refonte complète du site de l'association sportive"),
             .phases = {QStringLiteral("Découverte et entretiens"), QStringLiteral("Conception détaillée"),
                        QStringLiteral("Réalisation"), QStringLiteral("Recette et mise en ligne")}});
        task = test::addTask(f.store.context(), {.title = kLongText, .project = project,
                                                 .phase = project->sortedPhases().first()});
        task->setTaskDescription(kLongText.repeated(6));
        for (int i = 0; i < 6; ++i)
            test::addTask(f.store.context(), {.title = kLongText.left(40 + i), .project = project, .parent = task});
        this->project = project;
        for (int i = 0; i < 12; ++i)
            apps << AppInfo{QStringLiteral("app%1").arg(i), QStringLiteral("Application %1").arg(i), QIcon()};
    }

    QDialog *make(const QString &name, QWidget *parent)
    {
        if (name == QLatin1String("task details"))
            return new TaskDetailView(f.store.context(), task, parent);
        if (name == QLatin1String("new task"))
            return new AddTaskSheet(f.store.context(), project, nullptr, std::nullopt, parent);
        if (name == QLatin1String("project"))
            return new ProjectSheet(f.store.context(), project, {}, {}, parent);
        if (name == QLatin1String("agenda planning"))
            return new AgendaPlanningSheet(f.services, QDate(2026, 3, 10), PlanningTab::pickExisting, parent);
        if (name == QLatin1String("task picker"))
            return new TaskPickerSheet(f.timer, f.store.context(), parent);
        if (name == QLatin1String("ambient sounds"))
            return new AmbientSettingsSheet(f.ambient, parent);
        if (name == QLatin1String("installed applications")) {
            const QList<AppInfo> listed = apps;
            return new InstalledAppPickerSheet(f.appBlocker, [listed] { return QtFuture::makeReadyFuture<QList<AppInfo>>(QList<AppInfo>(listed)); },
                                               parent);
        }
        return nullptr;
    }

    DeepWorkFixture f;
    Project *project = nullptr;
    TaskItem *task = nullptr;
    QList<AppInfo> apps;
};

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The controls of the sheet a keyboard user reaches: shown, enabled, taking Tab.
QList<QWidget *> reachableControls(QDialog *sheet)
{
    QList<QWidget *> controls;
    for (QWidget *w : sheet->findChildren<QWidget *>())
        if (w->isVisibleTo(sheet) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QScrollBar *>(w))
            controls << w;
    return controls;
}

} // namespace

class TestSheetsOnLaptopScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
        QVERIFY(screenNamed(QStringLiteral("1280x720")));
    }

    // The size a sheet takes: its own where the free area, frame counted, holds it,
    // else as much of it as does, never less than nothing.
    void fittedSize_data()
    {
        QTest::addColumn<QSize>("design");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("fitted");
        QTest::newRow("room enough") << QSize(600, 700) << QSize(1600, 1000) << QSize(2, 30) << QSize(600, 700);
        QTest::newRow("exactly") << QSize(600, 700) << QSize(602, 730) << QSize(2, 30) << QSize(600, 700);
        QTest::newRow("720 high with a title bar")
            << QSize(600, 700) << QSize(1280, 720) << QSize(2, 37) << QSize(600, 683);
        QTest::newRow("768 high under a panel") << QSize(480, 620) << QSize(1366, 720) << QSize(2, 110)
                                                << QSize(480, 610);
        QTest::newRow("narrow and low") << QSize(500, 600) << QSize(400, 300) << QSize(0, 0) << QSize(400, 300);
        QTest::newRow("frame larger than the area") << QSize(500, 600) << QSize(10, 10) << QSize(20, 20)
                                                    << QSize(0, 0);
    }
    void fittedSize()
    {
        QFETCH(QSize, design);
        QFETCH(QSize, available);
        QFETCH(QSize, frame);
        QFETCH(QSize, fitted);
        QCOMPARE(SheetRoom::fitted(design, available, frame), fitted);
    }

    void sheetFitsItsScreen_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("design");
        const QList<std::pair<QString, QSize>> sheets = {
            {QStringLiteral("task details"), QSize(TaskDetailView::kWidth, TaskDetailView::kHeight)},
            {QStringLiteral("new task"), QSize(AddTaskSheet::kWidth, AddTaskSheet::kHeight)},
            {QStringLiteral("project"), QSize(ProjectSheet::kWidth, ProjectSheet::kHeight)},
            {QStringLiteral("agenda planning"), QSize(AgendaPlanningSheet::kWidth, AgendaPlanningSheet::kHeight)},
            {QStringLiteral("task picker"), QSize(460, 580)},
            {QStringLiteral("ambient sounds"), AmbientSettingsSheet::kSize},
            {QStringLiteral("installed applications"), QSize(500, 600)},
        };
        for (const QString &screen :
             {QStringLiteral("1280x720"), QStringLiteral("1024x576"), QStringLiteral("1600x1000")})
            for (const auto &[sheet, design] : sheets)
                QTest::addRow("%s on %s", qPrintable(sheet), qPrintable(screen)) << sheet << screen << design;
    }
    void sheetFitsItsScreen()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, screen);
        QFETCH(QSize, design);
        QScreen *shown = screenNamed(screen);
        QVERIFY(shown);
        const QRect area = shown->availableGeometry();

        QWidget window;
        window.setGeometry(area.adjusted(10, 40, -10, -10));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.screen(), shown);

        Sheets sheets;
        std::unique_ptr<QDialog> dialog(sheets.make(sheet, &window));
        QVERIFY(dialog);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

        // Within the screen's free area, frame and all; as wide as designed.
        QTRY_VERIFY2(area.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())));
        QCOMPARE(dialog->width(), design.width());
        const bool lower = area.height() - (dialog->frameGeometry().height() - dialog->height()) < design.height();
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("sheetScroll"));
        // The layouts settled (a scroll area's content follows its own a pass later).
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        if (!lower) {
            // Where the screen has room, nothing changes.
            QCOMPARE(dialog->size(), design);
            QVERIFY(!scroll);
            return;
        }
        QVERIFY(dialog->height() < design.height());
        QVERIFY(scroll);
        QCOMPARE(scroll->geometry(), dialog->rect());
        // Nothing of the content wider than the sheet.
        QVERIFY(scroll->widget()->width() <= scroll->viewport()->width());

        // Every control can be brought into the sheet's view, by scrolling.
        const QList<QWidget *> controls = reachableControls(dialog.get());
        QVERIFY(!controls.isEmpty());
        for (QWidget *control : controls) {
            // Through the sheet's own scroll areas first, then the sheet's.
            for (QWidget *w = control->parentWidget(); w && w != dialog.get(); w = w->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(w))
                    area->ensureWidgetVisible(control, 0, 0);
            const QRect at(control->mapTo(dialog.get(), QPoint(0, 0)), control->size());
            const QRect clipped = at.intersected(control->visibleRegion().boundingRect().translated(at.topLeft()));
            QVERIFY2(dialog->rect().intersects(at) && !clipped.isEmpty(),
                     qPrintable(control->objectName() + QLatin1String(" of ")
                                + QLatin1String(control->metaObject()->className())));
        }
        // Its last row is reached at the end of the scroll.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCOMPARE(scroll->widget()->mapTo(dialog.get(), QPoint(0, scroll->widget()->height())).y(),
                 scroll->viewport()->height());
    }
};

int main(int argc, char **argv)
{
    // Three screens side by side, on the offscreen platform the tests run on.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "1280x720", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "1024x576", "x": 1280, "y": 0, "width": 1024, "height": 576, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "1600x1000", "x": 2304, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestSheetsOnLaptopScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSheetsOnLaptopScreens.moc"
