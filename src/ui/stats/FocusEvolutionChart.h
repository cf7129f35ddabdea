#pragma once

#include "core/HistoryFigures.h"
#include "core/StatsPeriod.h"
#include "ui/stats/Charts.h"
#include "ui/stats/StatsChartView.h"

class QCategoryAxis;
class QLineSeries;

namespace vr {

// Focus minutes per day or month of the History tab's period: an area in the brand
// gradient under a brand-to-cyan line, a glowing dot on the peak (every point that
// ties with it), date marks by the period and minute marks in hours and minutes.
// The curve is drawn at growth × its values, so it can grow from the baseline.
class FocusEvolutionChart final : public StatsChartView, public EvolutionChart
{
    Q_OBJECT
public:
    FocusEvolutionChart(const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent = nullptr);

    // New minutes for the same buckets (the running phase moving the last one).
    void setPoints(const QList<ChartPoint> &points) override;
    // The buckets of another period, or of the same period on other dates: the
    // chart stays, its date marks change.
    void setPoints(const QList<ChartPoint> &points, StatsPeriod period) override;
    StatsPeriod period() const override { return m_period; }
    qreal growth() const override { return m_growth; }
    void setGrowth(qreal growth) override;
    QWidget *widget() override { return this; }

    // The largest minutes, 1 when there is no point.
    static qint64 peakOf(const QList<ChartPoint> &points);
    // Which buckets carry a date mark: every one, or every fifth for the month.
    static int markStride(StatsPeriod period);
    // The date label of a bucket: the abbreviated weekday for the week, the day and
    // abbreviated month for the month, the abbreviated month otherwise.
    static QString dateLabel(const QDateTime &date, StatsPeriod period);
    // Round steps for an axis up to at least max: 0 and up to five more.
    static QList<qint64> minuteMarks(qint64 max);

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    void markDates();
    void plot();
    // What a screen reader reads of the points (StatsChartView::describe).
    void describePoints();

    QList<ChartPoint> m_points;
    StatsPeriod m_period;
    qreal m_growth = 1.0;
    QLineSeries *m_line = nullptr;
    QLineSeries *m_upper = nullptr;
    QCategoryAxis *m_x = nullptr;
    QCategoryAxis *m_y = nullptr;
};

} // namespace vr
