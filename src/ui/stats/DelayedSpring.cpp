#include "ui/stats/DelayedSpring.h"

namespace vr {

DelayedSpring::DelayedSpring(const Spring &spring, std::function<void(qreal)> apply, QObject *parent)
    : QObject(parent)
    , m_animation(spring, this)
    , m_apply(std::move(apply))
{
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, [this] { m_animation.springTo(m_from, m_to); });
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_apply(value.toReal()); });
}

void DelayedSpring::run(qreal from, qreal to, int delayMs)
{
    m_animation.stop();
    m_delay.stop();
    m_from = from;
    m_to = to;
    m_apply(from);
    if (Motion::instant()) {
        m_apply(to);
        return;
    }
    if (delayMs <= 0)
        m_animation.springTo(from, to);
    else
        m_delay.start(delayMs);
}

void DelayedSpring::jump(qreal value)
{
    m_animation.stop();
    m_delay.stop();
    m_from = m_to = value;
    m_apply(value);
}

bool DelayedSpring::isRunning() const
{
    return m_delay.isActive() || m_animation.state() == QAbstractAnimation::Running;
}

} // namespace vr
