#pragma once

#include "core/UsageAggregates.h"
#include "ui/stats/StatsChartView.h"

namespace vr {

// The History tab's time per category: one horizontal bar per category in hours,
// longest at the top, each in its own colour with rounded corners and its duration
// written at its end.
class CategoryBarChart final : public StatsChartView
{
    Q_OBJECT
public:
    explicit CategoryBarChart(const QList<CategoryTotal> &categories, QWidget *parent = nullptr);

    // max(120, 36 × categories + 30).
    static int heightFor(qsizetype categories);
    // The colour of the bar at a position, from a fixed set of the palette.
    static QColor colorAt(qsizetype position);

protected:
    // The bars and their durations, over the plot.
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QList<CategoryTotal> m_categories;
};

} // namespace vr
