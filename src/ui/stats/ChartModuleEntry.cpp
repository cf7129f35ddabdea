// The chart module: the program opens it (and so Qt Charts with the OpenGL libraries
// it links) only when the statistics first show a chart. See ui/stats/Charts.h.
#include "ui/stats/LinkedCharts.h"

extern "C" Q_DECL_EXPORT const vr::ChartMakers *vosken_chart_makers()
{
    return vr::linkedChartMakers();
}
