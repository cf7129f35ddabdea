#pragma once

#include "core/UsageAggregates.h"
#include "ui/stats/StatsChartView.h"

namespace vr {

// The share of time per category as a ring: the first six entries in the order
// given, the n-th always in the n-th colour of brand, accentCyan, indigo, success,
// warning, error. No legend, centre label or axis: the caller draws its legend.
class StatDonutChart final : public StatsChartView
{
    Q_OBJECT
public:
    explicit StatDonutChart(const QList<CategoryTotal> &data, QWidget *parent = nullptr);

    static constexpr int kMaxSlices = 6;
    static const QList<QColor> &colors();
    int sliceCount() const { return m_slices; }

private:
    int m_slices = 0;
};

} // namespace vr
