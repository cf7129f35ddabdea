#include "ui/kit/ButtonStyles.h"

#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

constexpr Spring kPressSpring{0.2, 0.6};
constexpr qreal kIconSpacing = 6;
// How far each style sets its label in from the edges, across and down.
constexpr QPointF kPrimaryInset{16, 9};
constexpr QPointF kGhostInset{14, 7};

// The label's own size: the symbol (a square as high as the font's size) then the
// text, on one line.
QSizeF contentSize(const QFont &font, const ButtonLabel &label)
{
    const QFontMetricsF fm(font);
    qreal width = fm.horizontalAdvance(label.text);
    const qreal iconSide = font.pixelSize();
    if (!label.symbol.isEmpty() && IconMap::contains(label.symbol))
        width += iconSide + (label.text.isEmpty() ? 0 : kIconSpacing);
    return {width, fm.height()};
}

void paintContent(QPainter &p, const QRectF &rect, const QFont &font, const ButtonLabel &label,
                  const QColor &color)
{
    const QSizeF size = contentSize(font, label);
    qreal x = rect.center().x() - size.width() / 2.0;
    const qreal iconSide = font.pixelSize();
    if (!label.symbol.isEmpty() && IconMap::contains(label.symbol)) {
        IconMap::paint(p, QRectF(x, rect.center().y() - iconSide / 2.0, iconSide, iconSide),
                       label.symbol, color);
        x += iconSide + (label.text.isEmpty() ? 0 : kIconSpacing);
    }
    if (!label.text.isEmpty()) {
        p.setFont(font);
        p.setPen(color);
        const QFontMetricsF fm(font);
        const qreal width = std::min(fm.horizontalAdvance(label.text), rect.right() - x);
        const QString text = fm.elidedText(label.text, Qt::ElideRight, std::max(0.0, width + 0.5));
        p.drawText(QRectF(x, rect.top(), rect.right() - x, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

QSize padded(const QSizeF &content, const QPointF &inset)
{
    return {int(std::ceil(content.width() + 2 * inset.x())),
            int(std::ceil(content.height() + 2 * inset.y()))};
}

// Runs draw antialiased and shrunk to scale about the centre of rect, then gives the
// painter back as it was.
template<class Draw>
void paintScaled(QPainter &painter, const QRectF &rect, qreal scale, Draw draw)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());
    draw();
    painter.restore();
}

} // namespace

// --- primary ---------------------------------------------------------------

QFont PrimaryButtonStyle::font()
{
    return appFont(14, QFont::DemiBold);
}

QSize PrimaryButtonStyle::sizeFor(const ButtonLabel &label)
{
    return padded(contentSize(font(), label), kPrimaryInset);
}

qreal PrimaryButtonStyle::scaleFor(qreal pressed)
{
    return 1.0 - 0.04 * pressed;
}

void PrimaryButtonStyle::paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                               qreal pressed)
{
    paintScaled(painter, rect, scaleFor(pressed), [&] {
        painter.fillPath(Shapes::capsule(rect), Palette::brandGradient(rect));
        paintContent(painter, rect.adjusted(kPrimaryInset.x(), 0, -kPrimaryInset.x(), 0), font(), label,
                     Qt::white);
    });
}

// --- destructive -----------------------------------------------------------

QSize DestructiveButtonStyle::sizeFor(const ButtonLabel &label)
{
    return PrimaryButtonStyle::sizeFor(label);
}

void DestructiveButtonStyle::paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                                   qreal pressed)
{
    paintScaled(painter, rect, PrimaryButtonStyle::scaleFor(pressed), [&] {
        painter.fillPath(Shapes::capsule(rect), Palette::error());
        paintContent(painter, rect.adjusted(kPrimaryInset.x(), 0, -kPrimaryInset.x(), 0),
                     PrimaryButtonStyle::font(), label, Qt::white);
    });
}

// --- ghost -----------------------------------------------------------------

QFont GhostButtonStyle::font()
{
    return appFont(13, QFont::Medium);
}

QSize GhostButtonStyle::sizeFor(const ButtonLabel &label)
{
    return padded(contentSize(font(), label), kGhostInset);
}

qreal GhostButtonStyle::scaleFor(qreal pressed)
{
    return 1.0 - 0.03 * pressed;
}

qreal GhostButtonStyle::fillOpacityFor(qreal pressed)
{
    return 0.04 + 0.04 * std::clamp(pressed, 0.0, 1.0);
}

void GhostButtonStyle::paint(QPainter &painter, const QRectF &rect, const ButtonLabel &label,
                             qreal pressed)
{
    paintScaled(painter, rect, scaleFor(pressed), [&] {
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = Shapes::continuousRoundedRect(box, 8);
        QColor fill(Qt::white);
        fill.setAlphaF(float(fillOpacityFor(pressed)));
        painter.fillPath(shape, fill);
        painter.setPen(QPen(Palette::borderSubtle(), 1));
        painter.drawPath(shape);
        paintContent(painter, rect.adjusted(kGhostInset.x(), 0, -kGhostInset.x(), 0), font(), label,
                     Palette::textSecondary());
    });
}

// --- buttons ---------------------------------------------------------------

KitButton::KitButton(const QString &text, QWidget *parent, Style style)
    : QAbstractButton(parent)
    , m_style(style)
{
    setText(text);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pressAnimation = new SpringAnimation(kPressSpring, this);
    connect(m_pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_press = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

void KitButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateGeometry();
    update();
    Q_EMIT symbolChanged();
}

QSize KitButton::sizeHint() const
{
    return m_style.sizeFor(label());
}

QSize KitButton::minimumSizeHint() const
{
    return sizeHint();
}

void KitButton::paintEvent(QPaintEvent *)
{
    // The styles draw from the pressed state alone: a disabled button looks the
    // same as an enabled one and simply does not react.
    QPainter p(this);
    m_style.paint(p, QRectF(rect()), label(), m_press);
}

void KitButton::animatePress(bool down)
{
    m_pressAnimation->springTo(m_press, down ? 1.0 : 0.0);
}

PrimaryButton::PrimaryButton(const QString &text, QWidget *parent)
    : KitButton(text, parent, {&PrimaryButtonStyle::sizeFor, &PrimaryButtonStyle::paint})
{
    setProperty("focusRingRadius", -1); // a capsule
    if (auto *effect = LayeredShadowEffect::of(this)) {
        QColor shadow = Palette::brand();
        shadow.setAlphaF(0.5f);
        effect->setLayer(QStringLiteral("shadow"), {shadow, 10, QPointF(0, 4), std::nullopt});
    }
}

DestructiveButton::DestructiveButton(const QString &text, QWidget *parent)
    : KitButton(text, parent, {&DestructiveButtonStyle::sizeFor, &DestructiveButtonStyle::paint})
{
    setProperty("focusRingRadius", -1); // a capsule
    if (auto *effect = LayeredShadowEffect::of(this))
        effect->setLayer(QStringLiteral("shadow"), {withAlpha(Palette::error(), 0.4), 10, QPointF(0, 4), std::nullopt});
}

GhostButton::GhostButton(const QString &text, QWidget *parent)
    : KitButton(text, parent, {&GhostButtonStyle::sizeFor, &GhostButtonStyle::paint})
{
}

} // namespace vr
