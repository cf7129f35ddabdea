#include "ui/stats/CategoryBarChart.h"

#include "core/DurationText.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QHorizontalStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace vr {

namespace {

// Categories are drawn bottom up; the longest goes on top.
qsizetype rowOf(qsizetype position, qsizetype count)
{
    return count - 1 - position;
}

} // namespace

int CategoryBarChart::heightFor(qsizetype categories)
{
    return std::max(120, int(36 * categories + 30));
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
    // One set per category, holding its value on its own row only: each bar gets its colour.
    auto *series = new QHorizontalStackedBarSeries;
    double longest = 0;
    for (qsizetype i = 0; i < count; ++i) {
        QString name = localized(categories.at(i).category);
        while (names.contains(name))
            name += QChar(0x200B);
        names[rowOf(i, count)] = name;
        auto *set = new QBarSet(name);
        const double hours = double(categories.at(i).duration) / 3600.0;
        longest = std::max(longest, hours);
        for (qsizetype row = 0; row < count; ++row)
            *set << (row == rowOf(i, count) ? hours : 0.0);
        set->setColor(colorAt(i));
        set->setPen(Qt::NoPen);
        series->append(set);
    }
    series->setBarWidth(0.62);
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
}

void CategoryBarChart::drawForeground(QPainter *painter, const QRectF &rect)
{
    StatsChartView::drawForeground(painter, rect);
    painter->save();
    painter->setFont(appFont(10));
    painter->setPen(Palette::textMuted());
    const qsizetype count = m_categories.size();
    for (qsizetype i = 0; i < count; ++i) {
        const double hours = double(m_categories.at(i).duration) / 3600.0;
        const QPointF end = positionOf(QPointF(hours, double(rowOf(i, count))));
        painter->drawText(QRectF(end.x() + 6, end.y() - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
                          DurationText::formatSeconds(m_categories.at(i).duration));
    }
    painter->restore();
}

} // namespace vr
