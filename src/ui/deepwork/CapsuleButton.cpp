#include "ui/deepwork/CapsuleButton.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Shapes.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vr {

namespace {
constexpr qreal kPressedOpacity = 0.7;
} // namespace

CapsuleButton::CapsuleButton(const Look &look, QWidget *parent)
    : DeepWorkButton(parent)
    , m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &CapsuleButton::retranslate);
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    retranslate();
    applyShadow();
}

void CapsuleButton::setLook(const Look &look)
{
    m_look = look;
    retranslate();
    applyShadow();
    updateGeometry();
    update();
}

void CapsuleButton::retranslate()
{
    setText(!m_look.text.isEmpty() ? m_look.text : m_look.textKey.isEmpty() ? QString() : localized(m_look.textKey));
    updateGeometry();
    update();
}

void CapsuleButton::applyShadow()
{
    if (!m_look.shadow.isValid() || m_look.shadow.alpha() == 0) {
        if (auto *effect = qobject_cast<LayeredShadowEffect *>(graphicsEffect()))
            effect->removeLayer(QStringLiteral("shadow"));
        return;
    }
    // The shadow of the capsule's shape, not of the painted content: a shape's
    // shadow is blurred once and kept, so repainting the button (under a breathing
    // glow, thirty times a second) does not blur it again.
    if (auto *effect = LayeredShadowEffect::of(this))
        effect->setLayer(QStringLiteral("shadow"),
                         {m_look.shadow, m_look.shadowRadius, QPointF(0, 4),
                          Shapes::capsule(QRectF(rect()).adjusted(0, m_look.topInset, 0, 0))});
}

QSize CapsuleButton::sizeHint() const
{
    const QFontMetricsF fm(m_look.font);
    const qreal symbol = m_look.symbol.isEmpty() ? 0.0 : (m_look.symbolSize > 0 ? m_look.symbolSize : fm.height() * 0.8);
    const qreal textWidth = text().isEmpty() ? 0.0 : fm.horizontalAdvance(text());
    const qreal gap = (symbol > 0 && textWidth > 0) ? m_look.spacing : 0.0;
    const qreal width = 2 * m_look.horizontalPadding + symbol + gap + textWidth;
    const qreal height = m_look.topInset + 2 * m_look.verticalPadding + std::max(fm.height(), symbol);
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QPainterPath CapsuleButton::outline() const
{
    return Shapes::capsule(QRectF(rect()).adjusted(1, 1 + m_look.topInset, -1, -1));
}

void CapsuleButton::resizeEvent(QResizeEvent *event)
{
    DeepWorkButton::resizeEvent(event);
    applyShadow();
}

void CapsuleButton::changeEvent(QEvent *event)
{
    DeepWorkButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void CapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A disabled capsule is drawn by its look (the owner gives it a muted one).
    if (isDown())
        p.setOpacity(kPressedOpacity);

    const QRectF box = QRectF(rect()).adjusted(0, m_look.topInset, 0, 0);
    const QPainterPath shape = Shapes::capsule(box);
    switch (m_look.fill) {
    case Fill::none:
        break;
    case Fill::solid:
        p.fillPath(shape, m_look.fillColor);
        break;
    case Fill::brandGradient:
        p.fillPath(shape, Palette::brandGradient(box));
        break;
    case Fill::horizontalGradient: {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, m_look.fillColor);
        gradient.setColorAt(1, m_look.fill2);
        p.fillPath(shape, gradient);
        break;
    }
    }
    if (m_look.border.isValid()) {
        p.setPen(QPen(m_look.border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Shapes::capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }

    // The label, centred: symbol and text in the look's order.
    const QFontMetricsF fm(m_look.font);
    const qreal symbol = m_look.symbol.isEmpty() ? 0.0 : (m_look.symbolSize > 0 ? m_look.symbolSize : fm.height() * 0.8);
    const qreal textWidth = text().isEmpty() ? 0.0 : fm.horizontalAdvance(text());
    const qreal gap = (symbol > 0 && textWidth > 0) ? m_look.spacing : 0.0;
    qreal x = box.center().x() - (symbol + gap + textWidth) / 2.0;
    const qreal midY = box.center().y();
    auto drawSymbol = [&] {
        if (symbol <= 0)
            return;
        IconMap::paint(p, QRectF(x, midY - symbol / 2.0, symbol, symbol), m_look.symbol, m_look.foreground);
        x += symbol + gap;
    };
    auto drawText = [&] {
        if (textWidth <= 0)
            return;
        p.setFont(m_look.font);
        p.setPen(m_look.foreground);
        p.drawText(QRectF(x, box.top(), textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += textWidth + gap;
    };
    if (m_look.symbolFirst) {
        drawSymbol();
        drawText();
    } else {
        drawText();
        drawSymbol();
    }
    paintFocusRing(p);
}

} // namespace vr
