#include "ui/stats/ScoreLineChart.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/stats/SessionRowParts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

namespace vr {

namespace {

constexpr int kMarkHours = 4;
constexpr qreal kDotRadius = 3;

QDateTime markAtOrBefore(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    return QDateTime(local.date(), QTime(local.time().hour() / kMarkHours * kMarkHours, 0));
}

// The marks by the clock on the wall, so a daylight-saving change does not shift them.
QList<QDateTime> marks(const QDateTime &from, const QDateTime &to)
{
    QList<QDateTime> out;
    QDate day = from.date();
    int hour = from.time().hour();
    for (QDateTime mark = from; mark.isValid() && mark <= to && out.size() < 12;) {
        out.append(mark);
        hour += kMarkHours;
        if (hour >= 24) {
            hour -= 24;
            day = day.addDays(1);
        }
        mark = QDateTime(day, QTime(hour, 0));
    }
    return out;
}

} // namespace

QPair<QDateTime, QDateTime> ScoreLineChart::timeSpan(const QList<SessionRecord> &sessions)
{
    QDateTime first, last;
    for (const SessionRecord &s : sessions) {
        if (!s.startTime.isValid())
            continue;
        if (!first.isValid() || s.startTime < first)
            first = s.startTime;
        if (!last.isValid() || s.startTime > last)
            last = s.startTime;
    }
    if (!first.isValid())
        return {};
    const QDateTime from = markAtOrBefore(first);
    const QDateTime lastMark = markAtOrBefore(last);
    const int next = lastMark.time().hour() + kMarkHours;
    const QDateTime to = next >= 24 ? lastMark.date().addDays(1).startOfDay()
                                    : QDateTime(lastMark.date(), QTime(next, 0));
    return {from, to};
}

ScoreLineChart::ScoreLineChart(const QList<SessionRecord> &sessions, QWidget *parent)
    : StatsChartView(parent)
{
    setObjectName(QStringLiteral("scoreChart"));
    auto [from, to] = timeSpan(sessions);
    if (!from.isValid()) {
        const QDate today = QDate::currentDate();
        from = QDateTime(today, QTime(8, 0));
        to = QDateTime(today, QTime(20, 0));
    }
    const double x0 = double(from.toMSecsSinceEpoch());
    const double x1 = double(to.toMSecsSinceEpoch());

    auto *line = new QLineSeries;
    auto *upper = new QLineSeries;
    for (const SessionRecord &s : sessions) {
        if (!s.score)
            continue;
        const QPointF point(double(s.startTime.toMSecsSinceEpoch()), *s.score);
        m_points.append(point);
        line->append(point);
        upper->append(point);
    }
    auto *area = new QAreaSeries(upper);
    // The area draws along its upper line but does not own it; the chart owns
    // the area, and the area the line.
    upper->setParent(area);
    QLinearGradient areaFill(0, 0, 0, 1);
    areaFill.setCoordinateMode(QGradient::ObjectBoundingMode);
    areaFill.setColorAt(0, withAlpha(Palette::success(), 0.15));
    areaFill.setColorAt(1, QColor(0, 0, 0, 0));
    area->setBrush(areaFill);
    area->setPen(Qt::NoPen);

    QLinearGradient stroke(0, 0, 1, 0);
    stroke.setCoordinateMode(QGradient::ObjectBoundingMode);
    stroke.setColorAt(0, Palette::success());
    stroke.setColorAt(1, Palette::brand());
    QPen linePen(QBrush(stroke), 2);
    linePen.setCapStyle(Qt::RoundCap);
    linePen.setJoinStyle(Qt::RoundJoin);
    line->setPen(linePen);

    auto *rule = new QLineSeries;
    rule->append(x0, kThreshold);
    rule->append(x1, kThreshold);
    QPen dashed(QColor(255, 255, 255, 13), 1);
    dashed.setDashPattern({4, 4});
    rule->setPen(dashed);

    chart()->addSeries(area);
    chart()->addSeries(rule);
    chart()->addSeries(line);

    // Marks every four hours of the clock, labelled with the hour.
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(x0, x1);
    x->setStartValue(x0);
    for (const QDateTime &mark : marks(from, to)) {
        QString label = SessionRowParts::hourMinuteText(mark.time());
        // The axis keeps one mark per label: the closing midnight reads like the opening one.
        while (x->categoriesLabels().contains(label))
            label += QChar(0x200B);
        x->append(label, double(mark.toMSecsSinceEpoch()));
    }
    styleAxis(x, 9, true);
    auto *y = new QValueAxis;
    y->setRange(0, 10);
    y->setTickCount(3);
    y->setLabelFormat(QStringLiteral("%d"));
    styleAxis(y, 9, true);
    chart()->addAxis(x, Qt::AlignBottom);
    chart()->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *series : chart()->series()) {
        series->attachAxis(x);
        series->attachAxis(y);
    }
    keepLabelsInside(kDotRadius, kDotRadius);
    setAccessibleName(localized(QStringLiteral("chart_time")) + QStringLiteral(" / ")
                      + localized(QStringLiteral("chart_note")));
    // Each scored session: its start and its score, as the dots show them.
    QList<QPair<QString, QString>> figures;
    for (const SessionRecord &s : sessions) {
        if (s.score)
            figures.append({SessionRowParts::hourMinuteText(s.startTime.time()), QString::asprintf("%.1f", *s.score)});
    }
    describe(figures);
}

void ScoreLineChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    StatsChartView::drawForeground(painter, rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Palette::success());
    for (const QPointF &value : std::as_const(m_points)) {
        const QPointF at = positionOf(value);
        painter->drawEllipse(at, kDotRadius, kDotRadius);
    }
    painter->restore();
}

} // namespace vr
