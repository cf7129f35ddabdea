#include "ui/stats/Charts.h"

#include "core/Log.h"
#include "core/Palette.h"
#include "platform/Modules.h"

#include <QWidget>

#include <algorithm>

namespace vr {

namespace {

// Constant-initialised: a program that links the charts sets it from a static
// initialiser, whatever the order of the others.
const ChartMakers *g_makers = nullptr;
bool g_moduleTried = false;

QString &moduleToOpen()
{
    static QString name = chartModuleName();
    return name;
}

// In a chart's place without the module: its caller sizes it as the chart.
QWidget *blank(QWidget *parent)
{
    return new QWidget(parent);
}

} // namespace

const ChartMakers *openChartModule(const QString &module, QString *why)
{
    // Every symbol bound at the opening: one the program lacks is a module that
    // cannot open (said), not a process ended by the dynamic loader at the call.
    const auto makers = reinterpret_cast<VoskenChartMakers>(
        moduleFunction(module, "vosken_chart_makers", why, QLibrary::ResolveAllSymbolsHint));
    return makers ? makers() : nullptr;
}

const ChartMakers *chartMakers()
{
    if (!g_makers && !g_moduleTried) {
        g_moduleTried = true;
        QString why;
        g_makers = openChartModule(moduleToOpen(), &why);
        if (!g_makers)
            Log::line(QStringLiteral("❌ No charts: the chart module cannot be opened: ") + why);
    }
    return g_makers;
}

void setChartMakers(const ChartMakers *makers)
{
    g_makers = makers;
}

void useChartModule(const QString &fileName)
{
    moduleToOpen() = fileName;
    g_makers = nullptr;
    g_moduleTried = false;
}

QWidget *makeHourlyChart(const QList<HourlyPoint> &hours, QWidget *parent)
{
    const ChartMakers *makers = chartMakers();
    return makers ? makers->hourly(hours, parent) : blank(parent);
}

QWidget *makeScoreLineChart(const QList<SessionRecord> &sessions, QWidget *parent)
{
    const ChartMakers *makers = chartMakers();
    return makers ? makers->scoreLine(sessions, parent) : blank(parent);
}

QWidget *makeDonutChart(const QList<CategoryTotal> &categories, QWidget *parent)
{
    const ChartMakers *makers = chartMakers();
    return makers ? makers->donut(categories, parent) : blank(parent);
}

QWidget *makeCategoryBarChart(const QList<CategoryTotal> &categories, QWidget *parent)
{
    const ChartMakers *makers = chartMakers();
    return makers ? makers->categoryBars(categories, parent) : blank(parent);
}

EvolutionChart *makeEvolutionChart(const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent)
{
    const ChartMakers *makers = chartMakers();
    return makers ? makers->evolution(points, period, parent) : nullptr;
}

const QList<QColor> &donutColors()
{
    static const QList<QColor> list = {Palette::brand(),   Palette::accentCyan(), Palette::indigo(),
                                       Palette::success(), Palette::warning(),    Palette::error()};
    return list;
}

int categoryBarsHeight(qsizetype categories)
{
    return std::max(120, int(36 * categories + 30));
}

} // namespace vr
