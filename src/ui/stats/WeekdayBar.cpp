#include "ui/stats/WeekdayBar.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Shapes.h"
#include "ui/stats/DelayedSpring.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kSpacing = 6;
constexpr qreal kMinimumShare = 0.06;

QFont labelFont(bool maximum) { return appFont(10, maximum ? QFont::Bold : QFont::Medium); }
QFont valueFont() { return appFont(9); }

} // namespace

WeekdayBar::WeekdayBar(const QString &label, qint64 minutes, qint64 maxMinutes, bool animate, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_minutes(minutes)
    , m_maxMinutes(maxMinutes)
    , m_animate(animate)
    , m_progress(animate ? 1.0 : 0.0)
    , m_grow(new DelayedSpring({0.6, 0.75}, [this](qreal v) { m_progress = v; update(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(label + QStringLiteral(": ") + valueText(minutes));
}

bool WeekdayBar::isMaximum(qint64 minutes, qint64 maxMinutes)
{
    return minutes >= 1 && minutes == maxMinutes;
}

qreal WeekdayBar::ratio(qint64 minutes, qint64 maxMinutes)
{
    if (maxMinutes < 1)
        return minutes >= 1 ? kMinimumShare : 0.0;
    const qreal r = double(minutes) / double(maxMinutes);
    return std::max(r, minutes >= 1 ? kMinimumShare : 0.0);
}

QString WeekdayBar::valueText(qint64 minutes)
{
    if (minutes < 1)
        return QStringLiteral("–");
    if (minutes > 59)
        return QString::number(minutes / 60) + QLatin1Char('h');
    return QString::number(minutes) + QLatin1Char('m');
}

int WeekdayBar::growDelayMs(const QString &label)
{
    static const QStringList order = {"Lun", "Mar", "Mer", "Jeu", "Ven", "Sam", "Dim"};
    const qsizetype place = order.indexOf(label);
    return place < 0 ? 0 : int(place) * 50;
}

void WeekdayBar::setAnimate(bool animate)
{
    if (animate == m_animate)
        return;
    m_animate = animate;
    m_grow->run(m_progress, animate ? 1.0 : 0.0, growDelayMs(m_label));
}

QSize WeekdayBar::sizeHint() const
{
    return {40, 102};
}

QSize WeekdayBar::minimumSizeHint() const
{
    const qreal texts = QFontMetricsF(labelFont(true)).height() + kSpacing + QFontMetricsF(valueFont()).height();
    return {16, int(std::ceil(texts + kSpacing + 8))};
}

void WeekdayBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool maximum = isMaximum(m_minutes, m_maxMinutes);
    const QFontMetricsF labelMetrics(labelFont(maximum));
    const QFontMetricsF valueMetrics(valueFont());
    const qreal valueTop = height() - valueMetrics.height();
    const qreal labelTop = valueTop - kSpacing - labelMetrics.height();
    const qreal area = std::max<qreal>(0, labelTop - kSpacing);

    const qreal barHeight = std::max<qreal>(0, area * shownRatio());
    if (barHeight > 0) {
        const QRectF bar(0, area - barHeight, width(), barHeight);
        const QPainterPath shape = Shapes::continuousRoundedRect(bar, 6);
        if (maximum) {
            // The glow: soft rings of brand at falling opacity around the bar.
            for (int ring = 6; ring >= 1; --ring) {
                QColor glow = withAlpha(Palette::brand(), 0.5 * 0.12 * (7 - ring) / 6.0);
                p.setPen(QPen(glow, ring * 2.0));
                p.setBrush(Qt::NoBrush);
                p.drawPath(shape);
            }
            QLinearGradient gradient(bar.bottomLeft(), bar.topLeft());
            gradient.setColorAt(0, Palette::brand());
            gradient.setColorAt(1, Palette::accentCyan());
            p.fillPath(shape, gradient);
        } else {
            p.fillPath(shape, QColor(255, 255, 255, 31));
        }
    }

    p.setFont(labelFont(maximum));
    p.setPen(maximum ? Palette::brand() : Palette::textMuted());
    p.drawText(QRectF(0, labelTop, width(), labelMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               labelMetrics.elidedText(m_label, Qt::ElideRight, width()));
    p.setFont(valueFont());
    p.setPen(m_minutes < 1 ? withAlpha(Palette::textMuted(), 0.4) : Palette::textSecondary());
    p.drawText(QRectF(0, valueTop, width(), valueMetrics.height()), Qt::AlignCenter | Qt::TextSingleLine,
               valueText(m_minutes));
}

} // namespace vr
