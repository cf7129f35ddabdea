#include "ui/stats/EmptyStateBlock.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {

constexpr qreal kSymbol = 32;
constexpr qreal kSpacing = 12;
constexpr qreal kMinHeight = 120;
constexpr qreal kInset = 16;

QFont messageFont() { return appFont(13); }

} // namespace

EmptyStateBlock::EmptyStateBlock(const QString &icon, const QString &message, QWidget *parent)
    : QWidget(parent)
    , m_icon(icon)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMessage(message);
}

void EmptyStateBlock::setMessage(const QString &message)
{
    m_message = message;
    setAccessibleName(message);
    updateGeometry();
    update();
}

QRectF EmptyStateBlock::messageRect(qreal width) const
{
    const QFontMetricsF fm(messageFont());
    return fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, width - 2 * kInset), 10000),
                           Qt::AlignHCenter | Qt::TextWordWrap, m_message);
}

int EmptyStateBlock::heightForWidth(int width) const
{
    const qreal content = kSymbol + kSpacing + messageRect(width).height() + 2 * kInset;
    return int(std::ceil(std::max(kMinHeight, content)));
}

QSize EmptyStateBlock::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QSize EmptyStateBlock::minimumSizeHint() const
{
    return {120, int(kMinHeight)};
}

void EmptyStateBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    GlassMorphism{16, Palette::borderSubtle()}.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const QRectF text = messageRect(width());
    const qreal total = kSymbol + kSpacing + text.height();
    qreal y = (height() - total) / 2;
    IconMap::paint(p, QRectF((width() - kSymbol) / 2, y, kSymbol, kSymbol), m_icon,
                   withAlpha(Palette::textMuted(), 0.4));
    y += kSymbol + kSpacing;
    p.setFont(messageFont());
    p.setPen(Palette::textMuted());
    p.drawText(QRectF(kInset, y, width() - 2 * kInset, text.height()), Qt::AlignHCenter | Qt::TextWordWrap, m_message);
}

} // namespace vr
