#pragma once

#include "core/TodayFigures.h"
#include "ui/stats/StatsChartView.h"

namespace vr {

// Focus minutes per hour of today: one bar per hour in the brand gradient, a flame
// over every hour that ties with the peak, marks every three hours.
class HourlyBarChart final : public StatsChartView
{
    Q_OBJECT
public:
    explicit HourlyBarChart(const QList<HourlyPoint> &hours, QWidget *parent = nullptr);

    // The hours that carry a flame: at least a minute and equal to the peak.
    static QList<int> flameHours(const QList<HourlyPoint> &hours);

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QList<HourlyPoint> m_hours;
};

} // namespace vr
