#include "ui/stats/LinkedCharts.h"

#include "ui/stats/CategoryBarChart.h"
#include "ui/stats/FocusEvolutionChart.h"
#include "ui/stats/HourlyBarChart.h"
#include "ui/stats/ScoreLineChart.h"
#include "ui/stats/StatDonutChart.h"

namespace vr {

namespace {

const ChartMakers kMakers = {
    [](const QList<HourlyPoint> &hours, QWidget *parent) -> QWidget * { return new HourlyBarChart(hours, parent); },
    [](const QList<SessionRecord> &sessions, QWidget *parent) -> QWidget * {
        return new ScoreLineChart(sessions, parent);
    },
    [](const QList<CategoryTotal> &categories, QWidget *parent) -> QWidget * {
        return new StatDonutChart(categories, parent);
    },
    [](const QList<CategoryTotal> &categories, QWidget *parent) -> QWidget * {
        return new CategoryBarChart(categories, parent);
    },
    [](const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent) -> EvolutionChart * {
        return new FocusEvolutionChart(points, period, parent);
    },
};

} // namespace

const ChartMakers *linkedChartMakers()
{
    return &kMakers;
}

} // namespace vr
