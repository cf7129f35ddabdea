#include "ui/stats/CategoryBarChart.h"

#include "core/DurationText.h"
#include "ui/stats/Charts.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Shapes.h"

#include <QBarCategoryAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace vr {

namespace {

// Categories are drawn bottom up; the longest goes on top.
qsizetype rowOf(qsizetype position, qsizetype count)
{
    return count - 1 - position;
}

// The share of its row a bar fills, and the radius of its corners.
constexpr double kBarThickness = 0.62;
constexpr qreal kBarRadius = 5;

} // namespace

int CategoryBarChart::heightFor(qsizetype categories)
{
    return categoryBarsHeight(categories);
}

QColor CategoryBarChart::colorAt(qsizetype position)
{
    static const QList<QColor> colors = {Palette::brand(),     Palette::accentCyan(), Palette::success(),
                                         Palette::warning(),   Palette::error(),      Palette::indigo(),
                                         Palette::brandLight(), colorFromHex(QStringLiteral("#f59e0b")),
                                         Palette::textSecondary()};
    return colors.at(position % colors.size());
}

CategoryBarChart::CategoryBarChart(const QList<CategoryTotal> &categories, QWidget *parent)
    : StatsChartView(parent)
    , m_categories(categories)
{
    setObjectName(QStringLiteral("categoryChart"));
    const qsizetype count = categories.size();
    QStringList names(count);
    double longest = 0;
    for (qsizetype i = 0; i < count; ++i) {
        QString name = localized(categories.at(i).category);
        while (names.contains(name))
            name += QChar(0x200B);
        names[rowOf(i, count)] = name;
        longest = std::max(longest, double(categories.at(i).duration) / 3600.0);
    }
    // The bars are drawn over the plot by the chart itself (a bar set has a single
    // colour, and a set per category would lay out a bar per category and row); the
    // series, holding no point, only carries the axes the bars are placed on.
    auto *series = new QLineSeries;
    chart()->addSeries(series);

    auto *y = new QBarCategoryAxis;
    y->append(names);
    styleAxis(y, 10, false);
    y->setLabelsColor(Palette::textSecondary());
    auto *x = new QValueAxis;
    // Room at the end of the longest bar for its duration.
    x->setRange(0, std::max(1.0, longest * 1.18));
    x->applyNiceNumbers();
    x->setLabelFormat(QStringLiteral("%dh"));
    styleAxis(x, 9, false);
    chart()->addAxis(y, Qt::AlignLeft);
    chart()->addAxis(x, Qt::AlignBottom);
    series->attachAxis(y);
    series->attachAxis(x);
    keepLabelsInside();
    setAccessibleName(localized(QStringLiteral("chart_category")) + QStringLiteral(" / ")
                      + localized(QStringLiteral("chart_duration")));
    QList<QPair<QString, QString>> figures;
    for (const CategoryTotal &entry : categories)
        figures.append({localized(entry.category), DurationText::formatSeconds(entry.duration)});
    describe(figures);
}

void CategoryBarChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    StatsChartView::drawForeground(painter, rect);
    painter->save();
    const qsizetype count = m_categories.size();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(appFont(10));
    for (qsizetype i = 0; i < count; ++i) {
        const double hours = double(m_categories.at(i).duration) / 3600.0;
        const double row = double(rowOf(i, count));
        const QRectF bar(positionOf(QPointF(0, row + kBarThickness / 2)),
                         positionOf(QPointF(hours, row - kBarThickness / 2)));
        painter->setPen(Qt::NoPen);
        painter->setBrush(colorAt(i));
        painter->drawPath(Shapes::continuousRoundedRect(bar.normalized(), kBarRadius));
        // The duration just past the bar's end.
        painter->setPen(Palette::textMuted());
        painter->drawText(QRectF(bar.right() + 6, bar.center().y() - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          DurationText::formatSeconds(m_categories.at(i).duration));
    }
    painter->restore();
}

} // namespace vr
