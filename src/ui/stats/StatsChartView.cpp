#include "ui/stats/StatsChartView.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QWheelEvent>

namespace vr {

StatsChartView::StatsChartView(QWidget *parent)
    : QChartView(parent)
{
    // The view comes with a chart of its own; handing it another would release
    // the first one to nobody.
    QChart *chart = this->chart();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::transparent);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setInteractive(false);
}

void StatsChartView::styleAxis(QAbstractAxis *axis, qreal labelSize, bool gridLines)
{
    axis->setLineVisible(false);
    axis->setLabelsColor(Palette::textMuted());
    axis->setLabelsFont(appFont(labelSize));
    axis->setGridLineVisible(gridLines);
    axis->setMinorGridLineVisible(false);
    if (gridLines) {
        QPen grid(QColor(255, 255, 255, 15));
        grid.setWidthF(0.4);
        grid.setCosmetic(true);
        axis->setGridLinePen(grid);
    }
    axis->setTitleVisible(false);
    axis->setShadesVisible(false);
}

void StatsChartView::wheelEvent(QWheelEvent *event)
{
    // The chart never scrolls; the page around it does.
    event->ignore();
}

QPointF StatsChartView::positionOf(const QPointF &value) const
{
    const QList<QAbstractSeries *> series = chart()->series();
    return series.isEmpty() ? QPointF() : chart()->mapToPosition(value, series.first());
}

} // namespace vr
