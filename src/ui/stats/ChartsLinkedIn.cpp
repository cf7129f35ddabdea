// Linked into the programs that carry the charts themselves (the tests and the
// benchmarks): their statistics use these charts and never open the module.
#include "ui/stats/LinkedCharts.h"

namespace {

[[maybe_unused]] const bool g_chartsLinkedIn = (vr::setChartMakers(vr::linkedChartMakers()), true);

} // namespace
