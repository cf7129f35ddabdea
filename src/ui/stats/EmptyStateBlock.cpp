#include "ui/stats/EmptyStateBlock.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/IconMap.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>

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
    m_laidOutWidth = -1;
    setAccessibleName(message);
    updateGeometry();
    update();
}

QRectF EmptyStateBlock::messageRect(qreal width) const
{
    if (width != m_laidOutWidth) {
        const QFontMetricsF fm(messageFont());
        m_messageRect = fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, width - 2 * kInset), 10000),
                                        Qt::AlignHCenter | Qt::TextWordWrap, m_message);
        m_laidOutWidth = width;
    }
    return m_messageRect;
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

void EmptyStateBlock::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    GlassMorphism{16, Palette::borderSubtle()}.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));

    const QRectF text = messageRect(width());
    const qreal total = kSymbol + kSpacing + text.height();
    const qreal y = (height() - total) / 2;
    const QRectF symbol((width() - kSymbol) / 2, y, kSymbol, kSymbol);
    // A repaint of a small part (a bubble over the block) draws only what lies in it.
    if (event->rect().intersects(symbol.toAlignedRect()))
        IconMap::paint(p, symbol, m_icon, withAlpha(Palette::textMuted(), 0.4));
    const QRectF message(kInset, y + kSymbol + kSpacing, width() - 2 * kInset, text.height());
    if (!event->rect().intersects(message.toAlignedRect().adjusted(-2, -2, 2, 2)))
        return;
    if (m_text.text() != m_message || m_text.textWidth() != message.width()) {
        m_text.setText(m_message);
        m_text.setTextFormat(Qt::PlainText);
        m_text.setTextWidth(message.width());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WordWrap);
        m_text.setTextOption(option);
    }
    p.setFont(messageFont());
    p.setPen(Palette::textMuted());
    p.drawStaticText(message.topLeft(), m_text);
}

} // namespace vr
