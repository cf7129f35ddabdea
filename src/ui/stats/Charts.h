#pragma once

#include "core/HistoryFigures.h"
#include "core/SessionRecord.h"
#include "core/StatsPeriod.h"
#include "core/TodayFigures.h"
#include "core/UsageAggregates.h"

#include <QColor>
#include <QList>

class QWidget;

namespace vr {

// The statistics' charts come from the chart module (lib/vosken-rarar/
// vosken-charts.so), opened when the statistics first show a chart: Qt Charts, with
// Qt OpenGL and Qt OpenGL Widgets which it links, take about 1.2 MB of resident
// memory in every running copy, and most starts never show a chart. The module's
// charts call back into the program for the palette, the fonts and the texts: the
// program exports its own functions to it (src/app/exported-symbols.list).

// The History tab's evolution chart, which stays while its figures change.
class EvolutionChart
{
public:
    virtual ~EvolutionChart() = default;

    virtual QWidget *widget() = 0;
    // New minutes for the same buckets (the running phase moving the last one).
    virtual void setPoints(const QList<ChartPoint> &points) = 0;
    // The buckets of another period, or of the same period on other dates.
    virtual void setPoints(const QList<ChartPoint> &points, StatsPeriod period) = 0;
    virtual StatsPeriod period() const = 0;
    virtual qreal growth() const = 0;
    // The curve is drawn at growth × its values, so it can grow from the baseline.
    virtual void setGrowth(qreal growth) = 0;
};

// What the module makes; every chart is a widget owned by its parent (or the caller).
struct ChartMakers
{
    QWidget *(*hourly)(const QList<HourlyPoint> &hours, QWidget *parent);
    QWidget *(*scoreLine)(const QList<SessionRecord> &sessions, QWidget *parent);
    QWidget *(*donut)(const QList<CategoryTotal> &categories, QWidget *parent);
    QWidget *(*categoryBars)(const QList<CategoryTotal> &categories, QWidget *parent);
    EvolutionChart *(*evolution)(const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent);
};

// The module's file name in the program's module folder.
inline QString chartModuleName()
{
    return QStringLiteral("vosken-charts.so");
}

// The makers in use: the module's, opened at the first call, or the ones a program
// that links the charts itself set (setChartMakers). Null, the reason logged once,
// when the module cannot be opened: the statistics then show no charts.
const ChartMakers *chartMakers();
// For a program that links the charts itself (tests, benchmarks).
void setChartMakers(const ChartMakers *makers);
// The makers of the module of that file name in the module folder from the next
// call on (chartModuleName() unless told otherwise).
void useChartModule(const QString &fileName);
// Opens `module` from the program's module folder (GUI thread); null, with *why set,
// when it cannot be opened or lacks a symbol the charts need.
const ChartMakers *openChartModule(const QString &module, QString *why);

// Each chart by its makers; a blank widget of the same height where there are none.
QWidget *makeHourlyChart(const QList<HourlyPoint> &hours, QWidget *parent = nullptr);
QWidget *makeScoreLineChart(const QList<SessionRecord> &sessions, QWidget *parent = nullptr);
QWidget *makeDonutChart(const QList<CategoryTotal> &categories, QWidget *parent = nullptr);
QWidget *makeCategoryBarChart(const QList<CategoryTotal> &categories, QWidget *parent = nullptr);
// Null where there are no makers (the caller shows a blank in its place).
EvolutionChart *makeEvolutionChart(const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent = nullptr);

// The donut's slice colours, in order (also the legend's beside it).
const QList<QColor> &donutColors();
// The height of the History tab's category bars for that many categories.
int categoryBarsHeight(qsizetype categories);

} // namespace vr

// What the chart module exports: its makers, which live as long as the process.
extern "C" {
using VoskenChartMakers = const vr::ChartMakers *(*)();
}
