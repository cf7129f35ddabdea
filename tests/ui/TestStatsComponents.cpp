// The statistics' pieces: weekday bars (heights, maximum, texts, stagger), the
// application rows (share, growth delay, placeholder icon), the key-figure card's
// entry, the donut's slices and colours, the charts' helpers, every chart's labels
// and marks inside its view at a narrow and a wide size, a chart drawn again only
// when it changes, and the two session rows with and without a task or a score.
#include "core/Palette.h"
#include "support/StatsFixtures.h"
#include "support/TestEnvironment.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Motion.h"
#include "ui/kit/ScoreBadge.h"
#include "ui/stats/AppProgressRow.h"
#include "ui/stats/CategoryBarChart.h"
#include "ui/stats/DurationCapsule.h"
#include "ui/stats/EmptyStateBlock.h"
#include "ui/stats/FocusEvolutionChart.h"
#include "ui/stats/HistorySessionRow.h"
#include "ui/stats/HourlyBarChart.h"
#include "ui/stats/KPIHeroCard.h"
#include "ui/stats/ScoreLineChart.h"
#include "ui/stats/StatDonutChart.h"
#include "ui/stats/TimelineSessionRow.h"
#include "ui/stats/WeekdayBar.h"

#include <QCategoryAxis>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtTest>

#include <functional>

using namespace vr;
using namespace vr::test;

class TestStatsComponents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void weekdayBar_data();
    void weekdayBar();
    void weekdayBarGrowsWhenAnimated();
    void appRowShare_data();
    void appRowShare();
    void appRowIconAndGrowth();
    void kpiCardEntry();
    void kpiFigureFitsItsCard_data();
    void kpiFigureFitsItsCard();
    void donutSlices();
    void chartHelpers();
    void chartLabelsInside_data();
    void chartLabelsInside();
    void chartDrawnOnlyOnChange();
    void chartsDrawnOnePerTurn();
    void categoryBars();
    void emptyStateRepaintedInParts_data();
    void emptyStateRepaintedInParts();
    void curveTakesAnotherPeriodInPlace();
    void sessionRows();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

void TestStatsComponents::initTestCase()
{
    m_environment = std::make_unique<TestEnvironment>();
    m_environment->preferences().setValue(QStringLiteral("app_language"), QStringLiteral("en"));
    Motion::setInstant(true);
}

void TestStatsComponents::weekdayBar_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("maximum");
    QTest::addColumn<QString>("value");

    QTest::newRow("nothing") << qint64(0) << qint64(600) << 0.0 << false << "–";
    QTest::newRow("1 of 600: floor") << qint64(1) << qint64(600) << 0.06 << false << "1m";
    QTest::newRow("59") << qint64(59) << qint64(600) << 59.0 / 600 << false << "59m";
    QTest::newRow("60") << qint64(60) << qint64(600) << 0.1 << false << "1h";
    QTest::newRow("119") << qint64(119) << qint64(119) << 1.0 << true << "1h";
    QTest::newRow("125") << qint64(125) << qint64(125) << 1.0 << true << "2h";
    QTest::newRow("max 0") << qint64(0) << qint64(0) << 0.0 << false << "–";
    QTest::newRow("minutes over a max below 1") << qint64(5) << qint64(0) << 0.06 << false << "5m";
}

void TestStatsComponents::weekdayBar()
{
    QFETCH(qint64, minutes);
    QFETCH(qint64, max);
    QFETCH(double, ratio);
    QFETCH(bool, maximum);
    QFETCH(QString, value);
    QCOMPARE(WeekdayBar::ratio(minutes, max), ratio);
    QCOMPARE(WeekdayBar::isMaximum(minutes, max), maximum);
    QCOMPARE(WeekdayBar::valueText(minutes), value);
}

void TestStatsComponents::weekdayBarGrowsWhenAnimated()
{
    // The stagger follows the French short names exactly; any other text starts at once.
    QCOMPARE(WeekdayBar::growDelayMs(QStringLiteral("Lun")), 0);
    QCOMPARE(WeekdayBar::growDelayMs(QStringLiteral("Mer")), 100);
    QCOMPARE(WeekdayBar::growDelayMs(QStringLiteral("Dim")), 300);
    for (const char *other : {"Wed", "mer", "Mer.", ""})
        QCOMPARE(WeekdayBar::growDelayMs(QString::fromUtf8(other)), 0);

    Motion::setInstant(false);
    WeekdayBar bar(QStringLiteral("Mer"), 30, 60, false);
    bar.resize(40, 100);
    QCOMPARE(bar.shownRatio(), 0.0);
    QElapsedTimer clock;
    clock.start();
    bar.setAnimate(true);
    QTRY_VERIFY(bar.shownRatio() > 0.0);
    QVERIFY2(clock.elapsed() >= 90, "the Wednesday bar waits for its place in the week");
    QTRY_COMPARE(bar.shownRatio(), 0.5);
    bar.setAnimate(false);
    QTRY_COMPARE(bar.shownRatio(), 0.0);
    Motion::setInstant(true);
}

void TestStatsComponents::appRowShare_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("share");
    QTest::newRow("half") << qint64(30) << qint64(60) << 0.5;
    QTest::newRow("no total") << qint64(30) << qint64(0) << 0.0;
    QTest::newRow("over its total") << qint64(90) << qint64(60) << 1.5;
}

void TestStatsComponents::appRowShare()
{
    QFETCH(qint64, duration);
    QFETCH(qint64, total);
    QFETCH(double, share);
    QCOMPARE(AppProgressRow::shareOf(duration, total), share);
    AppProgressRow row(1, QStringLiteral("org.example.app"), QStringLiteral("App"), duration, total,
                       QStringLiteral("category_other"), {});
    row.show();
    QTRY_COMPARE(row.barWidth(), share);
}

void TestStatsComponents::appRowIconAndGrowth()
{
    QCOMPARE(AppProgressRow::growDelayMs(1), 50);
    QCOMPARE(AppProgressRow::growDelayMs(3), 150);
    // Unknown to the catalogue: the placeholder square, the name and time all the same.
    QStringList asked;
    const AppIconLookup lookup = [&asked](const QString &id) {
        asked << id;
        return id == QStringLiteral("known") ? IconMap::icon(QStringLiteral("timer"), Qt::white) : QIcon();
    };
    AppProgressRow unknown(2, QStringLiteral("gone"), QStringLiteral("Gone App"), 120, 600,
                           QStringLiteral("category_other"), lookup);
    unknown.show();
    QVERIFY(!unknown.hasIcon());
    QCOMPARE(unknown.accessibleName(), QStringLiteral("2. Gone App: 2 min"));
    AppProgressRow known(1, QStringLiteral("known"), QStringLiteral("Known"), 60, 600, QStringLiteral("category_other"),
                         lookup);
    known.show();
    QVERIFY(known.hasIcon());
    // Looked up again each time the row shows.
    known.hide();
    known.show();
    QCOMPARE(asked, (QStringList{"gone", "known", "known"}));
}

void TestStatsComponents::kpiCardEntry()
{
    Motion::setInstant(false);
    KPIHeroCard card(QStringLiteral("timer"), QStringLiteral("Focus"), QStringLiteral("25 min"),
                     QStringLiteral("total"), Palette::brand());
    QCOMPARE(card.appearance(), 0.0);
    card.show();
    QTest::qWait(50);
    QCOMPARE(card.appearance(), 0.0); // held 0.1 s
    QTRY_COMPARE(card.appearance(), 1.0);
    card.setValue(QStringLiteral("26 min"));
    QCOMPARE(card.appearance(), 1.0); // a moving figure does not replay
    QCOMPARE(card.accessibleName(), QStringLiteral("Focus: 26 min"));
    card.replayEntry();
    QCOMPARE(card.appearance(), 0.0);
    QTRY_COMPARE(card.appearance(), 1.0);
    Motion::setInstant(true);
}

void TestStatsComponents::kpiFigureFitsItsCard_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("smaller"); // drawn smaller than its full size
    QTest::newRow("short, full size") << QStringLiteral("25 min") << 170 << false;
    QTest::newRow("German duration") << QStringLiteral("3 Std. 55 Min.") << 170 << true;
    QTest::newRow("German duration, narrow") << QStringLiteral("13 Std. 55 Min.") << 150 << true;
}

// A figure wider than its card at the full size (a duration in German) is drawn
// smaller, whole, rather than cut.
void TestStatsComponents::kpiFigureFitsItsCard()
{
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(bool, smaller);
    KPIHeroCard card(QStringLiteral("timer"), QStringLiteral("Temps total"), value, QStringLiteral("heute"),
                     Palette::brand());
    card.resize(width, card.sizeHint().height());
    QCOMPARE(card.shownValue(), value);
    QCOMPARE(card.shownValueSize() < 26, smaller);
}

void TestStatsComponents::donutSlices()
{
    QList<CategoryTotal> nine;
    for (int i = 0; i < 9; ++i)
        nine.append({QStringLiteral("category_%1").arg(i), 100 - i});
    StatDonutChart full(nine);
    QCOMPARE(full.sliceCount(), 6);
    QCOMPARE(StatDonutChart::colors().first(), Palette::brand());
    QCOMPARE(StatDonutChart::colors().at(1), Palette::accentCyan());
    StatDonutChart empty({});
    QCOMPARE(empty.sliceCount(), 0);
}

void TestStatsComponents::chartHelpers()
{
    QCOMPARE(CategoryBarChart::heightFor(1), 120);
    QCOMPARE(CategoryBarChart::heightFor(5), 210);
    // Two hours tie for the peak: both carry a flame; an empty day none.
    QList<HourlyPoint> hours;
    for (int h = 0; h < 24; ++h)
        hours.append({h, h == 9 || h == 15 ? 40 : h == 11 ? 10 : 0});
    QCOMPARE(HourlyBarChart::flameHours(hours), (QList<int>{9, 15}));
    for (HourlyPoint &h : hours)
        h.minutes = 0;
    QCOMPARE(HourlyBarChart::flameHours(hours), QList<int>{});
    QCOMPARE(FocusEvolutionChart::peakOf({}), qint64(1));
    QCOMPARE(FocusEvolutionChart::peakOf({{at(2026, 3, 1), 0}, {at(2026, 3, 2), 0}}), qint64(0));
    QCOMPARE(FocusEvolutionChart::markStride(StatsPeriod::month), 5);
    QCOMPARE(FocusEvolutionChart::markStride(StatsPeriod::year), 1);
    QCOMPARE(FocusEvolutionChart::minuteMarks(0), (QList<qint64>{0, 1}));
    QCOMPARE(FocusEvolutionChart::minuteMarks(55), (QList<qint64>{0, 15, 30, 45, 60}));
    const QList<qint64> big = FocusEvolutionChart::minuteMarks(5000);
    QVERIFY(big.size() <= 6 && big.last() >= 5000);
    // The score chart spans whole four-hour marks around the sessions.
    const auto span = ScoreLineChart::timeSpan({sessionAt(at(2026, 3, 10, 9, 10), 25), sessionAt(at(2026, 3, 10, 14, 50), 25)});
    QCOMPARE(span.first, at(2026, 3, 10, 8, 0));
    QCOMPARE(span.second, at(2026, 3, 10, 16, 0));
    QCOMPARE(ScoreLineChart::timeSpan({sessionAt(at(2026, 3, 10, 22, 0), 25)}).second, at(2026, 3, 11, 0, 0));
}

namespace {

using ChartMaker = std::function<StatsChartView *()>;

QList<ChartPoint> daysOf(int count, qint64 lastMinutes)
{
    QList<ChartPoint> points;
    for (int i = 0; i < count; ++i)
        points.append({at(2026, 3, 1 + i), i + 1 == count ? lastMinutes : 30 + 20 * (i % 3)});
    return points;
}

// Where a horizontal axis writes its labels: the value each one is centred on.
QList<QPair<QString, qreal>> horizontalLabels(QChart *chart)
{
    QList<QPair<QString, qreal>> out;
    for (QAbstractAxis *axis : chart->axes(Qt::Horizontal)) {
        if (auto *categories = qobject_cast<QCategoryAxis *>(axis)) {
            for (const QString &label : categories->categoriesLabels())
                out.append({label, categories->endValue(label)});
        } else if (auto *values = qobject_cast<QValueAxis *>(axis)) {
            out.append({values->labelFormat().replace(QStringLiteral("%d"), QString::number(int(values->max()))),
                        values->max()});
        }
    }
    return out;
}

} // namespace

void TestStatsComponents::chartLabelsInside_data()
{
    QTest::addColumn<ChartMaker>("make");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("marksAbove");
    // The peak (5 h on the last day) at the top right corner of the plot.
    const ChartMaker week = [] { return new FocusEvolutionChart(daysOf(7, 300), StatsPeriod::week); };
    const ChartMaker month = [] { return new FocusEvolutionChart(daysOf(30, 300), StatsPeriod::month); };
    const ChartMaker score = [] {
        return new ScoreLineChart({sessionAt(at(2026, 3, 10, 8, 30), 25, 10.0), sessionAt(at(2026, 3, 10, 15, 50), 25, 6.0)});
    };
    const ChartMaker hourly = [] {
        QList<HourlyPoint> hours;
        for (int h = 0; h < 24; ++h)
            hours.append({h, h == 23 ? 50 : h == 9 ? 20 : 0});
        return new HourlyBarChart(hours);
    };
    const ChartMaker categories = [] {
        return new CategoryBarChart({{QStringLiteral("category_development"), 9 * 3600},
                                     {QStringLiteral("category_navigation"), 3600}});
    };
    for (int width : {320, 1100}) {
        QTest::addRow("evolution, week, %d", width) << week << width << 8.0;
        QTest::addRow("evolution, month, %d", width) << month << width << 8.0;
        QTest::addRow("score, %d", width) << score << width << 3.0;
        QTest::addRow("hourly, %d", width) << hourly << width << 16.0;
        QTest::addRow("categories, %d", width) << categories << width << 0.0;
    }
}

// Half of a label centred on the plot's top edge or right end lies past it, and the
// marks drawn on the plot (the peak's glow, the flames, the score dots) rise above
// its top: all of it stays inside the view.
void TestStatsComponents::chartLabelsInside()
{
    QFETCH(ChartMaker, make);
    QFETCH(int, width);
    QFETCH(qreal, marksAbove);
    std::unique_ptr<StatsChartView> view(make());
    view->resize(width, 200);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QChart *chart = view->chart();
    QTRY_VERIFY(chart->plotArea().width() > 0);
    const QRectF plot = chart->plotArea();
    const QRectF inside = view->viewport()->rect();
    for (QAbstractAxis *axis : chart->axes(Qt::Vertical)) {
        const qreal half = QFontMetricsF(axis->labelsFont()).height() / 2;
        QVERIFY2(plot.top() - half >= inside.top(), qPrintable(QStringLiteral("top label cut: plot at %1, half a label %2")
                                                                   .arg(plot.top())
                                                                   .arg(half)));
    }
    QVERIFY2(plot.top() - marksAbove >= inside.top(), qPrintable(QString::number(plot.top())));
    const QList<QAbstractSeries *> series = chart->series();
    QVERIFY(!series.isEmpty());
    for (const auto &[label, value] : horizontalLabels(chart)) {
        const QPointF atValue = chart->mapToPosition(QPointF(value, 0), series.first());
        const qreal half = QFontMetricsF(chart->axes(Qt::Horizontal).first()->labelsFont()).horizontalAdvance(label) / 2;
        if (atValue.x() > plot.right() + 0.5)
            continue; // past the axis's end: not written
        QVERIFY2(atValue.x() + half <= inside.right() + 1,
                 qPrintable(QStringLiteral("label %1 cut: ends at %2 of %3").arg(label).arg(atValue.x() + half).arg(inside.right())));
    }
}

// The chart is drawn into a picture that a repaint of the page reuses, and drawn
// again once its points change: once each time, its own layout settled first (news
// of it coming after the drawing would throw the drawing away).
void TestStatsComponents::chartDrawnOnlyOnChange()
{
    FocusEvolutionChart chart(daysOf(7, 120), StatsPeriod::week);
    chart.resize(600, 220);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QTRY_VERIFY(chart.drawCount() > 0);
    QTest::qWait(50);
    QCOMPARE(chart.drawCount(), 1);
    const QImage before = chart.grab().toImage();
    chart.viewport()->update();
    chart.viewport()->repaint();
    QCOMPARE(chart.drawCount(), 1);
    chart.setPoints(daysOf(7, 30));
    QTRY_VERIFY(chart.drawCount() > 1);
    QTest::qWait(50);
    QCOMPARE(chart.drawCount(), 2);
    QVERIFY(chart.grab().toImage() != before);
    // A running phase hands the same points every second: nothing is drawn again.
    chart.setPoints(daysOf(7, 30));
    QTest::qWait(50);
    QCOMPARE(chart.drawCount(), 2);
}

// The category chart draws one bar per category, longest at the top, each in its
// own colour and as long as its duration: the chart grows by a few items per
// category (its label), not by a bar per category and row.
void TestStatsComponents::categoryBars()
{
    auto chartOf = [](int count) {
        QList<CategoryTotal> categories;
        for (int i = 0; i < count; ++i)
            categories.append({QStringLiteral("category_%1").arg(i), qint64(count - i) * 3600});
        auto chart = std::make_unique<CategoryBarChart>(categories);
        chart->resize(600, CategoryBarChart::heightFor(count));
        chart->show();
        return std::make_pair(std::move(chart), categories);
    };
    auto [three, threeCategories] = chartOf(3);
    auto [nine, nineCategories] = chartOf(9);
    QVERIFY(QTest::qWaitForWindowExposed(three.get()));
    QVERIFY(QTest::qWaitForWindowExposed(nine.get()));
    QTRY_VERIFY(three->drawCount() > 0 && nine->drawCount() > 0);
    const qsizetype added = nine->scene()->items().size() - three->scene()->items().size();
    QVERIFY2(added <= 6 * 4, qPrintable(QStringLiteral("%1 items for 6 more categories").arg(added)));

    const QImage picture = nine->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    QChart *chart = nine->chart();
    QVERIFY(!chart->series().isEmpty());
    auto pixelAt = [&](qreal hours, qreal row, qreal dx) {
        const QPointF at = nine->mapFromScene(chart->mapToPosition(QPointF(hours, row), chart->series().first()));
        return picture.pixelColor(QPoint(int((at.x() + dx) * ratio), int(at.y() * ratio)));
    };
    auto close = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
               && std::abs(a.blue() - b.blue()) <= 3 && a.alpha() == 255;
    };
    for (qsizetype i = 0; i < nineCategories.size(); ++i) {
        const qreal hours = double(nineCategories.at(i).duration) / 3600.0;
        const qreal row = double(nineCategories.size() - 1 - i);
        const QColor color = CategoryBarChart::colorAt(i);
        const QString where = QStringLiteral("category %1").arg(i);
        QVERIFY2(close(pixelAt(hours / 2, row, 0), color), qPrintable(where + QStringLiteral(": not its colour")));
        QVERIFY2(close(pixelAt(hours, row, -2), color), qPrintable(where + QStringLiteral(": shorter than its time")));
        QVERIFY2(!close(pixelAt(hours, row, 3), color), qPrintable(where + QStringLiteral(": longer than its time")));
    }
    QVERIFY(!close(CategoryBarChart::colorAt(0), CategoryBarChart::colorAt(1)));
}

// Charts that change together are drawn one per turn of the event loop, not all in
// the paint that finds them changed; the one that waits keeps showing its previous
// picture meanwhile, and ends up as a chart of its new points drawn on its own.
void TestStatsComponents::chartsDrawnOnePerTurn()
{
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    QList<FocusEvolutionChart *> charts;
    for (int i = 0; i < 3; ++i) {
        charts.append(new FocusEvolutionChart(daysOf(7, 60 + 30 * i), StatsPeriod::week, &page));
        charts.last()->setFixedHeight(160);
        column->addWidget(charts.last());
    }
    page.resize(500, 540);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto drawn = [&] {
        int sum = 0;
        for (FocusEvolutionChart *chart : std::as_const(charts))
            sum += chart->drawCount();
        return sum;
    };
    QTRY_COMPARE(drawn(), 3);
    QTRY_COMPARE(StatsChartView::drawsWaiting(), 0);
    QCoreApplication::processEvents();

    for (int i = 0; i < 3; ++i)
        charts.at(i)->setPoints(daysOf(7, 200 + 40 * i));
    page.repaint();
    QCOMPARE(drawn(), 4);
    QCOMPARE(StatsChartView::drawsWaiting(), 2);
    QTRY_COMPARE(drawn(), 6);
    QCOMPARE(StatsChartView::drawsWaiting(), 0);
    for (int i = 0; i < 3; ++i) {
        FocusEvolutionChart alone(daysOf(7, 200 + 40 * i), StatsPeriod::week);
        alone.resize(charts.at(i)->size());
        QCOMPARE(charts.at(i)->grab().toImage(), alone.grab().toImage());
    }
}

// A curve given another period's buckets looks as one made for them: its date
// marks, its minute marks and its margins follow (the month's labels are wider
// than the week's, the year's are fewer).
void TestStatsComponents::curveTakesAnotherPeriodInPlace()
{
    QList<ChartPoint> year;
    for (int m = 0; m < 12; ++m)
        year.append({at(2025, 4 + m > 12 ? m - 8 : 4 + m, 1), 600 + 40 * m});
    const QList<QPair<QList<ChartPoint>, StatsPeriod>> shown = {
        {daysOf(30, 300), StatsPeriod::month}, {year, StatsPeriod::year}, {daysOf(7, 20), StatsPeriod::week}};
    FocusEvolutionChart reused(daysOf(7, 120), StatsPeriod::week);
    reused.resize(600, 220);
    for (const auto &[points, period] : shown) {
        reused.setPoints(points, period);
        FocusEvolutionChart made(points, period);
        made.resize(600, 220);
        QCOMPARE(horizontalLabels(reused.chart()), horizontalLabels(made.chart()));
        QCOMPARE(reused.chart()->margins(), made.chart()->margins());
        QCOMPARE(reused.grab().toImage(), made.grab().toImage());
    }
}

void TestStatsComponents::emptyStateRepaintedInParts_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("width");
    QTest::addRow("one line") << QStringLiteral("Aucune session aujourd'hui") << 600;
    QTest::addRow("wrapped") << QStringLiteral("Aucune donnée d'application pour cette période, revenez après une session")
                             << 180;
}

// The block repaints under every bubble rising over it and then draws only what lies
// in the part repainted: painted a small square at a time, it looks as painted whole.
void TestStatsComponents::emptyStateRepaintedInParts()
{
    QFETCH(QString, message);
    QFETCH(int, width);
    EmptyStateBlock block(QStringLiteral("star.slash"), message);
    block.resize(width, block.heightForWidth(width));
    QImage whole(block.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    block.render(&whole, QPoint(), QRegion(), QWidget::DrawChildren);
    QImage parts(block.size(), QImage::Format_ARGB32_Premultiplied);
    parts.fill(Qt::transparent);
    constexpr int kTile = 23;
    for (int y = 0; y < block.height(); y += kTile) {
        for (int x = 0; x < block.width(); x += kTile) {
            const QRect tile(x, y, kTile, kTile);
            block.render(&parts, tile.topLeft(), QRegion(tile), QWidget::DrawChildren);
        }
    }
    QCOMPARE(parts, whole);
    // The message is there at all: the middle of the block is not the bare card.
    EmptyStateBlock bare(QStringLiteral("star.slash"), QString());
    bare.resize(block.size());
    QImage card(block.size(), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    bare.render(&card, QPoint(), QRegion(), QWidget::DrawChildren);
    QVERIFY(card != whole);
}

void TestStatsComponents::sessionRows()
{
    // No task: the timeline says it was a free session; the history row has no second line.
    const SessionRecord free = sessionAt(at(2026, 3, 10, 14, 5), 60);
    TimelineSessionRow timeline(free, true);
    QCOMPARE(timeline.timeText(), QStringLiteral("2:05 PM"));
    QCOMPARE(timeline.taskText(), QStringLiteral("Free session"));
    QVERIFY(timeline.findChildren<ScoreBadge *>().isEmpty());
    QCOMPARE(timeline.findChild<DurationCapsule *>()->text(), QStringLiteral("1 h"));
    HistorySessionRow history(free);
    QCOMPARE(history.findChildren<ElidedLabel *>().size(), 5); // day, month, weekday, dot, time

    // A score of 0 is a score: it shows a badge.
    const SessionRecord scored = sessionAt(at(2026, 3, 10, 9, 0), 61, 0.0, true, QStringLiteral("Write the report"));
    TimelineSessionRow withTask(scored, false);
    QCOMPARE(withTask.taskText(), QStringLiteral("Write the report"));
    QCOMPARE(withTask.findChildren<ScoreBadge *>().size(), 1);
    QCOMPARE(withTask.findChild<DurationCapsule *>()->text(), QStringLiteral("1 h 1 min"));
    HistorySessionRow historyWithTask(scored);
    QStringList texts;
    for (const ElidedLabel *label : historyWithTask.findChildren<ElidedLabel *>())
        texts << label->text();
    QCOMPARE(texts, (QStringList{"10", "Mar", "Tuesday", "·", "9:00 AM", "Write the report"}));
    QCOMPARE(historyWithTask.findChildren<ScoreBadge *>().size(), 1);
}

QTEST_MAIN(TestStatsComponents)
#include "TestStatsComponents.moc"
