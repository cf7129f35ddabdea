#include "ui/shell/ImmersionOverlayView.h"

#include "services/ImmersionService.h"
#include "ui/kit/Motion.h"
#include "ui/shell/BubbleParticlesView.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace vr {

ImmersionOverlayView::ImmersionOverlayView(ImmersionService &immersion, QWidget *parent)
    : QWidget(parent)
    , m_immersion(immersion)
    , m_bubbles(new BubbleParticlesView(this))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("immersionOverlay"));
    // The content beneath stays in use during a work phase: never take the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    m_bubbles->setObjectName(QStringLiteral("bubbleParticles"));

    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }

    // Both values of one transition move together, from what is shown to the new state.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const QVariantList from = m_animation->property("from").toList();
        const QVariantList to = m_animation->property("to").toList();
        if (from.size() != 2 || to.size() != 2)
            return;
        const double p = value.toDouble();
        apply(from[0].toDouble() + (to[0].toDouble() - from[0].toDouble()) * p,
              from[1].toDouble() + (to[1].toDouble() - from[1].toDouble()) * p);
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        const QVariantList to = m_animation->property("to").toList();
        if (to.size() == 2)
            apply(to[0].toDouble(), to[1].toDouble());
    });

    connect(&m_immersion, &ImmersionService::transitionStarted, this,
            [this](int durationMs, const QEasingCurve &curve) {
                m_pendingDurationMs = durationMs;
                m_pendingCurve = curve;
            });
    connect(&m_immersion, &ImmersionService::isSubmergedChanged, this, &ImmersionOverlayView::follow);
    connect(&m_immersion, &ImmersionService::immersionDepthChanged, this, &ImmersionOverlayView::follow);

    m_shownDepth = m_immersion.immersionDepth();
    m_shownPresence = m_immersion.isSubmerged() ? 1.0 : 0.0;
    apply(m_shownDepth, m_shownPresence);
}

QRadialGradient ImmersionOverlayView::tintGradient(const QRectF &rect, double depth)
{
    const QPointF centre = rect.center();
    QRadialGradient gradient(centre, 1000.0, centre, 200.0);
    gradient.setSpread(QGradient::PadSpread);
    QColor middle = QColor::fromRgbF(0.0f, 0.1f, 0.2f);
    middle.setAlphaF(float(qBound(0.0, 0.4 * depth, 1.0)));
    QColor outer = QColor::fromRgbF(0.0f, 0.05f, 0.1f);
    outer.setAlphaF(float(qBound(0.0, 0.8 * depth, 1.0)));
    gradient.setColorAt(0.0, QColor(0, 0, 0, 0));
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1.0, outer);
    return gradient;
}

qreal ImmersionOverlayView::bubbleLayerOpacity(double depth)
{
    return qBound(0.0, 0.6 * depth, 1.0);
}

void ImmersionOverlayView::follow()
{
    const double targetDepth = m_immersion.immersionDepth();
    const double targetPresence = m_immersion.isSubmerged() ? 1.0 : 0.0;
    const int duration = m_pendingDurationMs;
    m_animation->stop();
    m_animation->setProperty("from", QVariantList{m_shownDepth, m_shownPresence});
    m_animation->setProperty("to", QVariantList{targetDepth, targetPresence});
    const int ms = Motion::duration(duration);
    if (ms <= 0) {
        apply(targetDepth, targetPresence);
        return;
    }
    if (targetPresence > 0.0 && !isVisible() && parentWidget())
        show(); // fade in from nothing
    m_animation->setEasingCurve(m_pendingCurve);
    m_animation->setDuration(ms);
    m_animation->start();
}

void ImmersionOverlayView::apply(double depth, double presence)
{
    m_shownDepth = depth;
    m_shownPresence = presence;
    m_bubbles->setLayerOpacity(bubbleLayerOpacity(depth) * presence);
    // Nothing to draw: hidden, so neither this layer nor its bubbles repaint.
    const bool shown = presence > 0.0 && depth > 0.0;
    const bool animating = m_animation->state() == QAbstractAnimation::Running;
    if (shown || animating) {
        if (!isVisible() && parentWidget()) {
            show();
            raise();
        }
        update();
    } else if (isVisible() || !isHidden() || !testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        // Hidden on purpose even before it has a parent, so whoever places it keeps
        // it hidden until there is something to show.
        hide();
    }
}

void ImmersionOverlayView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bubbles->setGeometry(rect());
}

bool ImmersionOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ImmersionOverlayView::paintEvent(QPaintEvent *)
{
    if (m_shownPresence <= 0.0 || m_shownDepth <= 0.0)
        return;
    QPainter painter(this);
    if (m_animation->state() == QAbstractAnimation::Running) {
        // Fading in or out: a new tint every frame.
        painter.setOpacity(m_shownPresence);
        painter.fillRect(rect(), tintGradient(rect(), m_shownDepth));
        return;
    }
    // Kept as an image while the depth holds: every repaint beneath the overlay
    // repaints that part of it too. The key is the depth and presence as they are,
    // bit for bit, never turned into text at each paint.
    const QString key = QString::fromLatin1(reinterpret_cast<const char *>(&m_shownDepth), sizeof m_shownDepth)
                        + QString::fromLatin1(reinterpret_cast<const char *>(&m_shownPresence), sizeof m_shownPresence);
    m_tint.paint(painter, QPointF(0, 0), size(), key, [this](QPainter &tint) {
        tint.setOpacity(m_shownPresence);
        tint.fillRect(rect(), tintGradient(rect(), m_shownDepth));
    });
}

} // namespace vr
