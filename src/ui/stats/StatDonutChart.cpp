#include "ui/stats/StatDonutChart.h"

#include "ui/stats/Charts.h"

#include "core/Localizer.h"
#include "core/DurationText.h"
#include "core/Palette.h"

#include <QPieSeries>
#include <QPieSlice>

namespace vr {

const QList<QColor> &StatDonutChart::colors()
{
    // The program's own list: its legend shows the same colours without the module.
    return donutColors();
}

StatDonutChart::StatDonutChart(const QList<CategoryTotal> &data, QWidget *parent)
    : StatsChartView(parent)
{
    setObjectName(QStringLiteral("donutChart"));
    auto *series = new QPieSeries;
    series->setHoleSize(0.55 * 0.92);
    series->setPieSize(0.92);
    for (const CategoryTotal &entry : data) {
        if (m_slices == kMaxSlices)
            break;
        auto *slice = series->append(localized(entry.category), double(entry.duration));
        slice->setColor(colors().at(m_slices));
        // The gap between two slices: a stroke in the card's own shade.
        QPen gap(Palette::bgElevated(), 2);
        gap.setJoinStyle(Qt::RoundJoin);
        slice->setPen(gap);
        slice->setLabelVisible(false);
        ++m_slices;
    }
    chart()->addSeries(series);
    setAccessibleName(localized(QStringLiteral("chart_category")) + QStringLiteral(" / ")
                      + localized(QStringLiteral("chart_duration")));
    QList<QPair<QString, QString>> figures;
    for (const CategoryTotal &entry : data)
        figures.append({localized(entry.category), DurationText::formatSeconds(entry.duration)});
    describe(figures);
}

} // namespace vr
