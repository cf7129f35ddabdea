#pragma once

#include <QChartView>
#include <QColor>
#include <QFont>

class QAbstractAxis;
class QChart;

namespace vr {

// The frame of every chart of the statistics: a chart view with nothing of its own
// drawn (no background, frame, legend or margins), that lets the wheel scroll the
// page it sits in. Subclasses add the series and draw their marks over the plot.
class StatsChartView : public QChartView
{
    Q_OBJECT
public:
    explicit StatsChartView(QWidget *parent = nullptr);

    // An axis in the statistics' look: muted labels of the given size, and grid
    // lines 0.4 wide in white at 6 % (or none).
    static void styleAxis(QAbstractAxis *axis, qreal labelSize, bool gridLines);

protected:
    void wheelEvent(QWheelEvent *event) override;
    // The point of the plot where a value of the chart's first series lies.
    QPointF positionOf(const QPointF &value) const;
};

} // namespace vr
