#include "ui/stats/FocusEvolutionChart.h"

#include "core/DurationText.h"
#include "core/Localizer.h"
#include "core/Palette.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {
// How far the peak's dot and its glow reach from the point.
constexpr qreal kPeakGlow = 8;
} // namespace

FocusEvolutionChart::FocusEvolutionChart(const QList<ChartPoint> &points, StatsPeriod period, QWidget *parent)
    : StatsChartView(parent)
    , m_points(points)
    , m_period(period)
{
    setObjectName(QStringLiteral("focusEvolutionChart"));
    m_line = new QLineSeries;
    m_upper = new QLineSeries;
    auto *area = new QAreaSeries(m_upper);
    // The area draws along its upper line but does not own it; the chart owns
    // the area, and the area the line.
    m_upper->setParent(area);
    QLinearGradient areaFill(0, 0, 0, 1);
    areaFill.setCoordinateMode(QGradient::ObjectBoundingMode);
    areaFill.setColorAt(0, withAlpha(Palette::brand(), 0.35));
    areaFill.setColorAt(1, withAlpha(Palette::indigo(), 0.05));
    area->setBrush(areaFill);
    area->setPen(Qt::NoPen);
    QLinearGradient stroke(0, 0, 1, 0);
    stroke.setCoordinateMode(QGradient::ObjectBoundingMode);
    stroke.setColorAt(0, Palette::brand());
    stroke.setColorAt(1, Palette::accentCyan());
    QPen pen(QBrush(stroke), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    m_line->setPen(pen);
    chart()->addSeries(area);
    chart()->addSeries(m_line);

    m_x = new QCategoryAxis;
    m_x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    styleAxis(m_x, 9, true);
    m_y = new QCategoryAxis;
    m_y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    styleAxis(m_y, 9, true);
    chart()->addAxis(m_x, Qt::AlignBottom);
    chart()->addAxis(m_y, Qt::AlignLeft);
    for (QAbstractSeries *series : chart()->series()) {
        series->attachAxis(m_x);
        series->attachAxis(m_y);
    }
    setAccessibleName(localized(QStringLiteral("chart_date")) + QStringLiteral(" / ")
                      + localized(QStringLiteral("chart_minutes")));
    markDates();
    plot();
    describePoints();
}

void FocusEvolutionChart::markDates()
{
    for (const QString &label : m_x->categoriesLabels())
        m_x->remove(label);
    m_x->setStartValue(0);
    m_x->setRange(0, std::max<qsizetype>(1, m_points.size() - 1));
    const int stride = markStride(m_period);
    for (qsizetype i = 0; i < m_points.size(); i += stride) {
        QString label = dateLabel(m_points.at(i).date, m_period);
        while (m_x->categoriesLabels().contains(label))
            label += QChar(0x200B);
        m_x->append(label, double(i));
    }
    // The peak's glow reaches 8 past its point, which can lie on the last bucket.
    keepLabelsInside(kPeakGlow, kPeakGlow);
}

qint64 FocusEvolutionChart::peakOf(const QList<ChartPoint> &points)
{
    if (points.isEmpty())
        return 1;
    qint64 peak = points.first().minutes;
    for (const ChartPoint &p : points)
        peak = std::max(peak, p.minutes);
    return peak;
}

int FocusEvolutionChart::markStride(StatsPeriod period)
{
    return period == StatsPeriod::month ? 5 : 1;
}

QString FocusEvolutionChart::dateLabel(const QDateTime &date, StatsPeriod period)
{
    using L = Localizer;
    switch (period) {
    case StatsPeriod::week:
        return L::instance().formatDate(date, L::WeekdayWidth::abbreviated, std::nullopt, std::nullopt, std::nullopt);
    case StatsPeriod::month:
    case StatsPeriod::today:
        return L::instance().formatDate(date, std::nullopt, L::DayForm::defaultDigits, L::MonthForm::abbreviated,
                                        std::nullopt);
    case StatsPeriod::year:
    case StatsPeriod::all:
        break;
    }
    return L::instance().formatDate(date, std::nullopt, std::nullopt, L::MonthForm::abbreviated, std::nullopt);
}

QList<qint64> FocusEvolutionChart::minuteMarks(qint64 max)
{
    max = std::max<qint64>(max, 1);
    // The smallest round step that reaches max in at most five steps.
    static const qint64 steps[] = {1, 2, 5, 10, 15, 20, 30, 60, 120, 180, 300, 600, 1200, 1800, 3000, 6000, 12000};
    qint64 step = steps[std::size(steps) - 1];
    for (qint64 s : steps) {
        if (s * 5 >= max) {
            step = s;
            break;
        }
    }
    while (step * 5 < max)
        step *= 2;
    QList<qint64> marks;
    for (qint64 v = 0; v < max + step; v += step) {
        marks.append(v);
        if (v >= max)
            break;
    }
    return marks;
}

void FocusEvolutionChart::setPoints(const QList<ChartPoint> &points)
{
    // A running phase hands its points every second; they change once a minute.
    if (points == m_points)
        return;
    m_points = points;
    plot();
    describePoints();
}

void FocusEvolutionChart::setPoints(const QList<ChartPoint> &points, StatsPeriod period)
{
    const bool sameDates = period == m_period && points.size() == m_points.size()
                           && std::equal(points.cbegin(), points.cend(), m_points.cbegin(),
                                         [](const ChartPoint &a, const ChartPoint &b) { return a.date == b.date; });
    m_points = points;
    m_period = period;
    if (!sameDates)
        markDates();
    plot();
    describePoints();
}

void FocusEvolutionChart::describePoints()
{
    // The dates with focused minutes, as the curve shows them.
    QList<QPair<QString, QString>> figures;
    for (const ChartPoint &point : std::as_const(m_points)) {
        if (point.minutes > 0)
            figures.append({dateLabel(point.date, m_period), DurationText::formatTime(point.minutes)});
    }
    describe(figures);
}

void FocusEvolutionChart::setGrowth(qreal growth)
{
    m_growth = growth;
    plot();
}

void FocusEvolutionChart::plot()
{
    const QList<qint64> marks = minuteMarks(peakOf(m_points));
    if (m_y->categoriesLabels().size() != marks.size() || m_y->max() != double(marks.last())) {
        for (const QString &label : m_y->categoriesLabels())
            m_y->remove(label);
        m_y->setStartValue(0);
        for (qint64 m : marks)
            m_y->append(DurationText::formatTime(m), double(m));
        m_y->setRange(0, double(marks.last()));
    }
    QList<QPointF> values;
    values.reserve(m_points.size());
    for (qsizetype i = 0; i < m_points.size(); ++i)
        values.append(QPointF(double(i), double(m_points.at(i).minutes) * m_growth));
    m_line->replace(values);
    m_upper->replace(values);
    redraw();
}

void FocusEvolutionChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    StatsChartView::drawForeground(painter, rect);
    const qint64 peak = peakOf(m_points);
    if (peak < 1)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        if (m_points.at(i).minutes != peak)
            continue;
        const QPointF at = positionOf(QPointF(double(i), double(peak) * m_growth));
        for (int ring = int(kPeakGlow) - 4; ring >= 1; --ring) {
            painter->setBrush(withAlpha(Palette::brand(), 0.8 * 0.2 * (5 - ring) / 4.0));
            painter->drawEllipse(at, 4.0 + ring, 4.0 + ring);
        }
        painter->setBrush(Palette::brand());
        painter->drawEllipse(at, 4, 4);
    }
    painter->restore();
}

} // namespace vr
