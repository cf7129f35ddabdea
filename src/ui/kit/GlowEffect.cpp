#include "ui/kit/GlowEffect.h"

#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"

#include <QEvent>
#include <QVariantAnimation>
#include <QWidget>

namespace vr {

namespace {
constexpr auto kLayer = "glow";
constexpr int kSwingMs = 1800;
} // namespace

GlowEffect *GlowEffect::apply(QWidget *widget, const QColor &color, qreal radius, bool animate)
{
    if (!widget)
        return nullptr;
    const auto existing = widget->findChildren<GlowEffect *>(QString(), Qt::FindDirectChildrenOnly);
    for (GlowEffect *old : existing)
        delete old;
    return new GlowEffect(widget, color, radius, animate);
}

GlowEffect::GlowEffect(QWidget *widget, const QColor &color, qreal radius, bool animate)
    : QObject(widget)
    , m_widget(widget)
    , m_color(color)
    , m_radius(radius)
    , m_animate(animate)
{
    applyLayer();
    widget->installEventFilter(this);
    if (animate && widget->isVisible())
        startPulsing();
}

qreal GlowEffect::currentOpacity() const
{
    if (!m_animate)
        return 0.4;
    return 0.3 + 0.4 * m_phase;
}

qreal GlowEffect::currentRadius() const
{
    if (!m_animate)
        return m_radius;
    return m_radius * (1.0 + 0.5 * m_phase);
}

bool GlowEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Show && m_animate && !m_pulsing)
        startPulsing();
    return QObject::eventFilter(watched, event);
}

void GlowEffect::startPulsing()
{
    m_pulsing = true;
    Q_EMIT pulsingChanged();
    m_animation = Motion::breathe(this, kSwingMs, [this](qreal phase) {
        m_phase = phase;
        applyLayer();
    });
}

void GlowEffect::applyLayer()
{
    if (!m_widget)
        return;
    auto *effect = LayeredShadowEffect::of(m_widget);
    if (!effect)
        return;
    QColor c = m_color;
    c.setAlphaF(float(c.alphaF() * currentOpacity()));
    effect->setLayer(QString::fromLatin1(kLayer), {c, currentRadius(), QPointF(), std::nullopt});
}

} // namespace vr
