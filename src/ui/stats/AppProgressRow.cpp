#include "ui/stats/AppProgressRow.h"

#include "core/DurationText.h"
#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"
#include "ui/kit/Shapes.h"
#include "ui/stats/DelayedSpring.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kRankWidth = 16;
constexpr qreal kIcon = 20;
constexpr qreal kGap = 10;
constexpr qreal kBar = 4;
constexpr qreal kSpacing = 6;

QFont rankFont() { return appFont(10, QFont::Bold); }
QFont nameFont() { return appFont(12, QFont::DemiBold); }
QFont durationFont() { return appFont(11, QFont::Bold); }

qreal lineHeight()
{
    return std::max({kIcon, QFontMetricsF(nameFont()).height(), QFontMetricsF(durationFont()).height()});
}

} // namespace

AppProgressRow::AppProgressRow(int rank, const QString &bundleID, const QString &appName, qint64 duration,
                               qint64 totalDuration, const QString &category, const AppIconLookup &iconLookup,
                               QWidget *parent)
    : QWidget(parent)
    , m_rank(rank)
    , m_bundleID(bundleID)
    , m_appName(appName)
    , m_duration(duration)
    , m_totalDuration(totalDuration)
    , m_category(category)
    , m_iconLookup(iconLookup)
    , m_grow(new DelayedSpring({0.6, 0.8}, [this](qreal v) { m_barWidth = v; update(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibleName();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AppProgressRow::updateAccessibleName);
}

qreal AppProgressRow::shareOf(qint64 duration, qint64 totalDuration)
{
    return totalDuration < 1 ? 0.0 : double(duration) / double(totalDuration);
}

void AppProgressRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the row shows: the icon is looked up again and the bar grows anew.
    if (m_iconLookup) {
        const QIcon icon = m_iconLookup(m_bundleID);
        if (!icon.isNull())
            m_icon = icon;
    }
    m_grow->run(0, shareOf(m_duration, m_totalDuration), growDelayMs(m_rank));
}

void AppProgressRow::updateAccessibleName()
{
    setAccessibleName(QStringLiteral("%1. %2: %3").arg(m_rank).arg(m_appName, DurationText::formatSeconds(m_duration)));
}

QSize AppProgressRow::sizeHint() const
{
    return {280, int(std::ceil(lineHeight() + kSpacing + kBar))};
}

QSize AppProgressRow::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void AppProgressRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const qreal line = lineHeight();
    qreal x = 0;

    p.setFont(rankFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(x, 0, kRankWidth, line), Qt::AlignCenter | Qt::TextSingleLine, QString::number(m_rank));
    x += kRankWidth + kGap;

    const QRectF iconRect(x, (line - kIcon) / 2, kIcon, kIcon);
    const QPainterPath iconShape = Shapes::continuousRoundedRect(iconRect, 5);
    if (m_icon.isNull()) {
        p.fillPath(iconShape, QColor(255, 255, 255, 20));
    } else {
        p.save();
        p.setClipPath(iconShape);
        const qreal dpr = devicePixelRatioF();
        const QPixmap pm = m_icon.pixmap(QSize(int(kIcon), int(kIcon)), dpr);
        p.drawPixmap(iconRect, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
        p.restore();
    }
    x += kIcon + kGap;

    const QString duration = DurationText::formatSeconds(m_duration);
    const QFontMetricsF durationMetrics(durationFont());
    const qreal durationWidth = durationMetrics.horizontalAdvance(duration);
    p.setFont(durationFont());
    p.setPen(Palette::textSecondary());
    p.drawText(QRectF(width() - durationWidth, 0, durationWidth, line), Qt::AlignRight | Qt::AlignVCenter, duration);

    const qreal nameWidth = std::max<qreal>(0, width() - durationWidth - kGap - x);
    p.setFont(nameFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(x, 0, nameWidth, line), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               ElidedText::line(m_appName, nameFont(), nameWidth));

    // The share bar over the row's full width.
    const QRectF track(0, line + kSpacing, width(), kBar);
    p.fillPath(Shapes::capsule(track), QColor(255, 255, 255, 15));
    const qreal fill = std::max<qreal>(0, m_barWidth) * track.width();
    if (fill > 0) {
        const QRectF bar(track.left(), track.top(), fill, kBar);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        gradient.setColorAt(0, Palette::brand());
        gradient.setColorAt(1, Palette::accentCyan());
        p.fillPath(Shapes::capsule(bar), gradient);
    }
}

} // namespace vr
