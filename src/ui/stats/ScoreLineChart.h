#pragma once

#include "core/SessionRecord.h"
#include "ui/stats/StatsChartView.h"

namespace vr {

// The score of each of today's sessions at its start time, on a fixed scale of 0 to
// 10: a line in the success-to-brand gradient over a faint area, a dot per session
// with a score, and a dashed threshold at 5. Sessions without a score add nothing.
class ScoreLineChart final : public StatsChartView
{
    Q_OBJECT
public:
    // sessions: earliest first.
    explicit ScoreLineChart(const QList<SessionRecord> &sessions, QWidget *parent = nullptr);

    static constexpr double kThreshold = 5.0;
    // The time span shown: from the four-hour mark at or before the first session to
    // the one after the last (at least four hours).
    static QPair<QDateTime, QDateTime> timeSpan(const QList<SessionRecord> &sessions);
    int pointCount() const { return int(m_points.size()); }

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
    QList<QPointF> m_points;
};

} // namespace vr
