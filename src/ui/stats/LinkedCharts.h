#pragma once

#include "ui/stats/Charts.h"

namespace vr {

// The makers of the charts linked into this binary: the chart module's, or those of
// a program that links the charts itself.
const ChartMakers *linkedChartMakers();

} // namespace vr
