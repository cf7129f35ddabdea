// The statistics' charts come from the chart module, opened when the statistics
// first show a chart, so Qt Charts and the OpenGL libraries it links are not in the
// process before. The module calls back into the program (its palette, fonts and
// texts), as it does in the program. Without the module the statistics show all the
// same, without their charts, and the log says why.
#include "AppFixture.h"

#include "core/Log.h"
#include "core/Session.h"
#include "services/PomodoroTimerService.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"
#include "ui/stats/Charts.h"
#include "ui/stats/HistoryStatsView.h"
#include "ui/stats/StatisticsView.h"
#include "ui/stats/StatsSection.h"
#include "ui/stats/TodayStatsView.h"

#include "support/StatsFixtures.h"

#include <QFile>
#include <QImage>
#include <QtTest>

using namespace vr;

namespace {

QStringList chartLibrariesMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    const QByteArray mapped = maps.readAll();
    QStringList found;
    for (const char *library : {"libQt6Charts.so", "libQt6OpenGL.so", "vosken-charts.so"})
        if (mapped.contains(library))
            found << QString::fromLatin1(library);
    return found;
}

// The widgets of a section's body (the body included) of that class, by its name:
// this program does not link the charts' classes.
QList<QWidget *> ofClass(StatsSection *section, const char *className)
{
    QList<QWidget *> found;
    if (!section || !section->body())
        return found;
    QList<QWidget *> all = section->body()->findChildren<QWidget *>();
    all.prepend(section->body());
    for (QWidget *w : all)
        if (qstrcmp(w->metaObject()->className(), className) == 0)
            found << w;
    return found;
}

bool anyPixelDrawn(QWidget *widget)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

// The application on the platform doubles, with a session and some usage today, on
// its statistics screen.
struct Screen : test::AppFixture
{
    Screen()
    {
        ModelContext &store = app->modelContext();
        const QDateTime start = clock.now().addSecs(-3600);
        store.insert(new Session(QUuid::createUuid(), start, 25, true, nullptr, 8.0, 0, 0, 0, 1500, 0));
        store.insert(test::usageAt(start.addSecs(60), 600, QStringLiteral("code"), QStringLiteral("category_development"),
                                   QStringLiteral("Code")));
        Q_ASSERT(store.save());
        app->mainWindow().resize(1200, 800);
        app->mainWindow().show();
        selection().select(NavigationItem::statistics());
    }
    StatisticsView *view() { return qobject_cast<StatisticsView *>(shell().currentScreen()); }
    TodayStatsView *today() { return view() ? view()->todayView() : nullptr; }
    HistoryStatsView *history() { return view() ? view()->historyView() : nullptr; }
};

} // namespace

class TestChartModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs first: nothing before it has opened a chart module.
    void missingModuleLeavesTheChartsOut()
    {
        useChartModule(QStringLiteral("vosken-missing.so"));
        auto back = qScopeGuard([] { useChartModule(chartModuleName()); });
        LogCapture log;
        Screen f;
        QVERIFY(f.view());
        QTRY_VERIFY(f.today() && f.today()->hasStats() && f.today()->isUpToDate());
        // Every section is there, the figures too; the charts' places are left blank.
        QVERIFY(f.today()->hourlySection()->body());
        QVERIFY(ofClass(f.today()->hourlySection(), "vr::HourlyBarChart").isEmpty());
        QVERIFY(ofClass(f.today()->scoreSection(), "vr::ScoreLineChart").isEmpty());
        QVERIFY(ofClass(f.today()->usageSection(), "vr::StatDonutChart").isEmpty());
        f.view()->selectTab(StatsTab::history);
        QTRY_VERIFY(f.history() && f.history()->hasStats() && f.history()->isUpToDate());
        QVERIFY(f.history()->evolutionSection()->body());
        QVERIFY(!f.history()->evolutionChart());
        QVERIFY(ofClass(f.history()->usageSection(), "vr::CategoryBarChart").isEmpty());

        const QStringList said = log.linesStartingWith(QStringLiteral("❌ No charts: the chart module cannot be opened: "));
        QCOMPARE(said.size(), 1); // once, not at every chart
        QVERIFY2(said.first().contains(QLatin1String("vosken-missing.so")), qPrintable(said.first()));
        QCOMPARE(chartLibrariesMapped(), QStringList());
    }

    void chartLibrariesComeWithTheFirstChart()
    {
        QCOMPARE(chartLibrariesMapped(), QStringList());
        Screen f;
        QTRY_VERIFY(f.today() && f.today()->hasStats() && f.today()->isUpToDate());
        const QStringList all = {"libQt6Charts.so", "libQt6OpenGL.so", "vosken-charts.so"};
        QCOMPARE(chartLibrariesMapped(), all);

        const QList<QWidget *> hourly = ofClass(f.today()->hourlySection(), "vr::HourlyBarChart");
        QCOMPARE(hourly.size(), 1);
        QCOMPARE(hourly.first()->height(), 180);
        QCOMPARE(ofClass(f.today()->scoreSection(), "vr::ScoreLineChart").size(), 1);
        QCOMPARE(ofClass(f.today()->usageSection(), "vr::StatDonutChart").size(), 1);
        // Drawn by the module, in the program's palette and fonts.
        QTRY_VERIFY(anyPixelDrawn(hourly.first()));

        f.view()->selectTab(StatsTab::history);
        QTRY_VERIFY(f.history() && f.history()->hasStats() && f.history()->isUpToDate());
        EvolutionChart *evolution = f.history()->evolutionChart();
        QVERIFY(evolution);
        QCOMPARE(evolution->widget()->metaObject()->className(), "vr::FocusEvolutionChart");
        evolution->setGrowth(0.5);
        QCOMPARE(evolution->growth(), 0.5);
        QCOMPARE(ofClass(f.history()->usageSection(), "vr::CategoryBarChart").size(), 1);
    }
};

QTEST_MAIN(TestChartModule)
#include "TestChartModule.moc"
