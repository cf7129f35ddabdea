#include "ui/stats/KPIHeroCard.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"
#include "ui/stats/DelayedSpring.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kPadding = 16;
constexpr qreal kDisc = 36;

constexpr qreal kValueSize = 26;
constexpr qreal kLeastValueSize = 16;

QFont valueFont(qreal size = kValueSize) { return appFont(size, QFont::Bold); }

// The largest size from 26 down to 16 at which value fits width.
qreal fittedValueSize(const QString &value, qreal width)
{
    qreal size = kValueSize;
    while (size > kLeastValueSize && QFontMetricsF(valueFont(size)).horizontalAdvance(value) > width)
        size -= 1;
    return size;
}
QFont titleFont() { return appFont(12, QFont::DemiBold); }
QFont subtitleFont() { return appFont(10); }

} // namespace

KPIHeroCard::KPIHeroCard(const QString &icon, const QString &title, const QString &value, const QString &subtitle,
                         const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
    , m_title(title)
    , m_value(value)
    , m_subtitle(subtitle)
    , m_color(color)
    , m_entry(new DelayedSpring({0.5, 0.7}, [this](qreal v) { m_appearance = v; update(); }, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateAccessibleName();
}

void KPIHeroCard::setValue(const QString &value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateAccessibleName();
    update();
}

void KPIHeroCard::setTexts(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    updateAccessibleName();
    updateGeometry();
    update();
}

void KPIHeroCard::replayEntry()
{
    m_appeared = true;
    m_entry->run(0, 1, 100);
}

void KPIHeroCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_appeared)
        replayEntry();
}

void KPIHeroCard::updateAccessibleName()
{
    setAccessibleName(m_title + QStringLiteral(": ") + m_value);
    setAccessibleDescription(m_subtitle);
}

QSize KPIHeroCard::sizeHint() const
{
    const qreal height = kPadding + kDisc + 10 + QFontMetricsF(valueFont()).height() + 2
                         + QFontMetricsF(titleFont()).height() + 2 + QFontMetricsF(subtitleFont()).height() + kPadding;
    return {160, int(std::ceil(height))};
}

QSize KPIHeroCard::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

qreal KPIHeroCard::shownValueSize() const
{
    return fittedValueSize(m_value, std::max<qreal>(0, width() - 2 * kPadding));
}

QString KPIHeroCard::shownValue() const
{
    const qreal width = std::max<qreal>(0, this->width() - 2 * kPadding);
    return QFontMetricsF(valueFont(shownValueSize())).elidedText(m_value, Qt::ElideRight, width);
}

void KPIHeroCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    GlassMorphism{14, withAlpha(m_color, 0.2)}.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const qreal x = kPadding;
    const qreal width = std::max<qreal>(0, this->width() - 2 * kPadding);
    qreal y = kPadding;

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(m_color, 0.18));
    const QRectF disc(x, y, kDisc, kDisc);
    p.drawEllipse(disc);
    const qreal symbol = 14;
    IconMap::paint(p, QRectF(disc.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)), m_icon, m_color);
    y += kDisc + 10;

    // The figure: scaled about its centre and faded in by the entry.
    // In the line of the full size whatever the size it is drawn in.
    const QFont font = valueFont(shownValueSize());
    const QFontMetricsF valueMetrics(font);
    const QRectF valueRect(x, y, width, QFontMetricsF(valueFont()).height());
    const QString value = shownValue();
    p.save();
    const qreal scale = 0.85 + 0.15 * m_appearance;
    const QPointF centre(x + std::min(width, valueMetrics.horizontalAdvance(value)) / 2, valueRect.center().y());
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);
    p.setOpacity(std::clamp(m_appearance, 0.0, 1.0));
    p.setFont(font);
    p.setPen(Palette::textPrimary());
    p.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
    p.restore();
    y += valueRect.height() + 2;

    const QFontMetricsF titleMetrics(titleFont());
    p.setFont(titleFont());
    p.setPen(Palette::textSecondary());
    p.drawText(QRectF(x, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               titleMetrics.elidedText(m_title, Qt::ElideRight, width));
    y += titleMetrics.height() + 2;

    const QFontMetricsF subtitleMetrics(subtitleFont());
    p.setFont(subtitleFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(x, y, width, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, width));
}

} // namespace vr
