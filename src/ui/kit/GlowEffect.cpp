#include "ui/kit/GlowEffect.h"

#include "ui/kit/BreathingPulse.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/Shadows.h"
#include "ui/kit/Underlay.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPaintEvent>
#include <QWidget>

#include <cmath>

namespace vr {

namespace {
constexpr int kSwingMs = 1800;
constexpr qreal kSwingScale = 1.5;
} // namespace

class GlowEffect::Layer final : public Underlay
{
public:
    Layer(QWidget *widget, GlowEffect *glow)
        : Underlay(widget)
        , m_glow(glow)
    {
        setObjectName(widget->objectName() + QStringLiteral("Glow"));
        follow();
    }
    using Underlay::follow;

protected:
    QRect areaFor(const QRect &geometry) const override
    {
        const int r = m_glow ? m_glow->reach() : 0;
        return geometry.adjusted(-r, -r, r, r);
    }
    bool hasContent() const override { return m_glow && m_glow->shows(); }
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_glow)
            return;
        QPainter p(this);
        p.setClipRegion(event->region());
        m_glow->paintGlow(p);
    }

private:
    QPointer<GlowEffect> m_glow;
};

GlowEffect *GlowEffect::apply(QWidget *widget, const QColor &color, qreal radius, bool animate)
{
    if (!widget)
        return nullptr;
    delete of(widget);
    return new GlowEffect(widget, color, radius, animate);
}

GlowEffect *GlowEffect::of(const QWidget *widget)
{
    return widget ? widget->findChild<GlowEffect *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

GlowEffect::GlowEffect(QWidget *widget, const QColor &color, qreal radius, bool animate)
    : QObject(widget)
    , m_widget(widget)
    , m_color(color)
    , m_radius(qMax<qreal>(0.0, radius))
    , m_animate(animate)
    , m_presence(new ScreenPresence(widget, this))
{
    if (shows())
        m_layer = new Layer(widget, this);
    connect(m_presence, &ScreenPresence::onScreenChanged, this, [this](bool onScreen) {
        if (onScreen && m_dirty)
            capture();
    });
    widget->installEventFilter(this);
    if (animate && widget->isVisible())
        startPulsing();
    contentChanged();
}

GlowEffect::~GlowEffect()
{
    delete m_layer.data();
}

bool GlowEffect::shows() const
{
    return m_color.alpha() > 0 && m_radius > 0;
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
    return m_radius * (1.0 + (kSwingScale - 1.0) * m_phase);
}

QWidget *GlowEffect::layer() const
{
    return m_layer;
}

int GlowEffect::reach() const
{
    const qreal widest = m_animate ? m_radius * kSwingScale : m_radius;
    return int(std::ceil(Shadows::extent(widest))) + 1;
}

bool GlowEffect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        if (event->type() == QEvent::Show && m_animate && !m_pulsing)
            startPulsing();
        if (event->type() == QEvent::Resize)
            contentChanged();
    }
    return QObject::eventFilter(watched, event);
}

void GlowEffect::startPulsing()
{
    m_pulsing = true;
    Q_EMIT pulsingChanged();
    m_pulse = new BreathingPulse(m_presence, kSwingMs, [this](qreal phase) {
        m_phase = phase;
        if (m_layer)
            m_layer->update();
    });
    if (m_levelsPerPhase > 0.0)
        m_pulse->setMinimumStep(kStepLevels / m_levelsPerPhase);
}

void GlowEffect::contentChanged()
{
    m_dirty = true;
    if (!shows() || m_capturePosted)
        return;
    // Once per turn of the event loop, however often the widget changes in it.
    m_capturePosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_capturePosted = false;
        if (m_presence->isOnScreen())
            capture();
    }, Qt::QueuedConnection);
}

// The widget's look, blurred: its alpha at the two ends of the swing.
void GlowEffect::capture()
{
    if (!m_widget || !shows())
        return;
    m_dirty = false;
    const qreal dpr = m_widget->devicePixelRatioF();
    const QSize size = m_widget->size() * dpr;
    if (size.isEmpty())
        return;
    // Every buffer is kept from one capture to the next: the widget's look changes
    // as often as once a second.
    if (m_content.size() != size) {
        m_content = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_content.setDevicePixelRatio(dpr);
    }
    m_content.fill(Qt::transparent);
    {
        // The widget as it paints itself, without an effect of its own (its shadow).
        QGraphicsEffect *effect = m_widget->graphicsEffect();
        const bool effectOn = effect && effect->isEnabled();
        if (effectOn)
            effect->setEnabled(false);
        m_widget->render(&m_content, QPoint(), QRegion(), QWidget::DrawChildren);
        if (effectOn)
            effect->setEnabled(true);
    }
    const int reach = int(std::ceil(this->reach() * dpr));
    m_imageRatio = dpr;
    Shadows::paddedAlpha(m_content, reach, m_alpha);
    m_blurred = m_alpha;
    Shadows::blurPlane(m_blurred, m_radius / 2.0 * dpr);
    Shadows::tintInto(m_blurred, m_color, m_near);
    if (m_animate) {
        m_blurred = m_alpha;
        Shadows::blurPlane(m_blurred, m_radius * kSwingScale / 2.0 * dpr);
        Shadows::tintInto(m_blurred, m_color, m_far);
    } else {
        m_far = QImage();
    }
    m_levelsPerPhase = m_far.isNull() ? 0.0 : levelsPerPhase(m_near, m_far);
    if (m_pulse && m_levelsPerPhase > 0.0)
        m_pulse->setMinimumStep(kStepLevels / m_levelsPerPhase);
    if (m_layer)
        m_layer->update();
}

// How fast a pixel of the glow can change, in levels of 255 per unit of phase: a
// pixel is (0.3 + 0.4 p) x ((1 - p) near + p far), whose slope is at most
// 0.4 max(near, far) + 0.7 |far - near|.
qreal GlowEffect::levelsPerPhase(const QImage &near, const QImage &far)
{
    qreal fastest = 0.0;
    const int width = qMin(near.width(), far.width());
    const int height = qMin(near.height(), far.height());
    for (int y = 0; y < height; ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(near.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(far.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = qAlpha(a[x]);
            const int f = qAlpha(b[x]);
            fastest = std::max(fastest, 0.4 * std::max(n, f) + 0.7 * std::abs(f - n));
        }
    }
    return fastest;
}

void GlowEffect::paintGlow(QPainter &painter)
{
    if (m_near.isNull() || !m_widget || !m_layer)
        return;
    const QRectF target(QPointF(m_widget->pos() - m_layer->pos()) - QPointF(reach(), reach()),
                        QSizeF(m_near.size()) / m_imageRatio);
    painter.setOpacity(currentOpacity());
    if (!m_animate || m_far.isNull() || m_phase <= 0.0) {
        painter.drawImage(target, m_near);
        return;
    }
    if (m_phase >= 1.0) {
        painter.drawImage(target, m_far);
        return;
    }
    // Between the two ends: the two blurs mixed by the phase, pixel by pixel (a
    // painter would hand so tall an image to worker threads on every frame).
    if (m_mix.size() != m_near.size())
        m_mix = QImage(m_near.size(), QImage::Format_ARGB32_Premultiplied);
    const uint w = uint(std::lround(m_phase * 256.0));
    const int width = m_near.width();
    const int height = m_near.height();
    for (int y = 0; y < height; ++y) {
        const auto *a = reinterpret_cast<const quint32 *>(m_near.constScanLine(y));
        const auto *b = reinterpret_cast<const quint32 *>(m_far.constScanLine(y));
        auto *out = reinterpret_cast<quint32 *>(m_mix.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Two channels at a time: red and blue, then alpha and green.
            const quint32 rb = (((a[x] & 0x00ff00ffu) * (256 - w) + (b[x] & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
            const quint32 ag = ((((a[x] >> 8) & 0x00ff00ffu) * (256 - w) + ((b[x] >> 8) & 0x00ff00ffu) * w)) & 0xff00ff00u;
            out[x] = rb | ag;
        }
    }
    painter.drawImage(target, m_mix);
}

QImage GlowEffect::rendered()
{
    if (m_dirty)
        capture();
    if (!m_layer)
        return {};
    QImage image(m_layer->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintGlow(p);
    return image;
}

} // namespace vr
