#include "ui/stats/SectionLabel.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kTile = 22;
constexpr qreal kGap = 8;

QFont titleFont() { return appFont(14, QFont::Bold); }
QFont subtitleFont() { return appFont(10); }

} // namespace

SectionLabel::SectionLabel(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTexts(title, subtitle);
}

void SectionLabel::setTexts(const QString &title, const QString &subtitle)
{
    m_title = title;
    m_subtitle = subtitle;
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
    update();
}

QSize SectionLabel::sizeHint() const
{
    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    const qreal width = kTile + kGap + std::max(title.horizontalAdvance(m_title), subtitle.horizontalAdvance(m_subtitle));
    const qreal height = std::max(kTile, title.height() + 1 + subtitle.height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize SectionLabel::minimumSizeHint() const
{
    return {int(kTile + kGap + 40), sizeHint().height()};
}

void SectionLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF tile(0, (height() - kTile) / 2, kTile, kTile);
    p.fillPath(Shapes::continuousRoundedRect(tile, 6), withAlpha(Palette::brand(), 0.12));
    IconMap::paint(p, tile.adjusted(5.5, 5.5, -5.5, -5.5), m_icon, Palette::brand());

    const QFontMetricsF title(titleFont());
    const QFontMetricsF subtitle(subtitleFont());
    const qreal x = kTile + kGap;
    const qreal width = std::max<qreal>(0, this->width() - x);
    qreal y = (height() - (title.height() + 1 + subtitle.height())) / 2;
    p.setFont(titleFont());
    p.setPen(Palette::textPrimary());
    p.drawText(QRectF(x, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               title.elidedText(m_title, Qt::ElideRight, width));
    y += title.height() + 1;
    p.setFont(subtitleFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(x, y, width, subtitle.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               subtitle.elidedText(m_subtitle, Qt::ElideRight, width));
}

} // namespace vr
