#include "ui/stats/HourlyBarChart.h"

#include "core/Localizer.h"
#include "core/DurationText.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QBarSeries>
#include <QBarSet>
#include <QValueAxis>

#include <algorithm>

namespace vr {

namespace {
constexpr qreal kFlameHeight = 16;
} // namespace

HourlyBarChart::HourlyBarChart(const QList<HourlyPoint> &hours, QWidget *parent)
    : StatsChartView(parent)
    , m_hours(hours)
{
    setObjectName(QStringLiteral("hourlyChart"));
    auto *set = new QBarSet(QString());
    qint64 peak = 0;
    for (const HourlyPoint &h : hours) {
        *set << double(h.minutes);
        peak = std::max(peak, h.minutes);
    }
    QLinearGradient fill(0, 1, 0, 0);
    fill.setCoordinateMode(QGradient::ObjectBoundingMode);
    fill.setColorAt(0, Palette::brand());
    fill.setColorAt(1, Palette::accentCyan());
    set->setBrush(fill);
    set->setPen(Qt::NoPen);
    auto *series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.7);
    chart()->addSeries(series);

    auto *x = new QValueAxis;
    x->setRange(-0.5, 23.5);
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(3);
    x->setLabelFormat(localized(QStringLiteral("chart_hour_format")));
    styleAxis(x, 9, true);
    auto *y = new QValueAxis;
    y->setRange(0, std::max<qint64>(peak, 1));
    y->applyNiceNumbers();
    y->setLabelFormat(QStringLiteral("%d"));
    styleAxis(y, 9, true);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    // The flame stands above the tallest bar, which reaches the top of the plot.
    keepLabelsInside(kFlameHeight);
    setAccessibleName(localized(QStringLiteral("chart_hour")) + QStringLiteral(" / ")
                      + localized(QStringLiteral("chart_minutes")));
    // The hours with focused minutes, as the bars show them.
    QList<QPair<QString, QString>> figures;
    for (const HourlyPoint &h : hours) {
        if (h.minutes > 0)
            figures.append({localizedArgs(QStringLiteral("chart_hour_format"), h.hour), DurationText::formatTime(h.minutes)});
    }
    describe(figures);
}

QList<int> HourlyBarChart::flameHours(const QList<HourlyPoint> &hours)
{
    qint64 peak = 0;
    for (const HourlyPoint &h : hours)
        peak = std::max(peak, h.minutes);
    QList<int> out;
    for (const HourlyPoint &h : hours) {
        if (h.minutes >= 1 && h.minutes == peak)
            out.append(h.hour);
    }
    return out;
}

void HourlyBarChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    StatsChartView::drawForeground(painter, rect);
    painter->save();
    painter->setFont(appFont(10, QFont::Normal, FontDesign::standard));
    const QList<int> flames = flameHours(m_hours);
    for (const HourlyPoint &h : m_hours) {
        if (!flames.contains(h.hour))
            continue;
        const QPointF top = positionOf(QPointF(h.hour, double(h.minutes)));
        painter->drawText(QRectF(top.x() - 10, top.y() - kFlameHeight, 20, kFlameHeight - 2), Qt::AlignCenter,
                          QStringLiteral("🔥"));
    }
    painter->restore();
}

} // namespace vr
