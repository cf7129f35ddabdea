#include "ui/kit/CardTransition.h"

#include "ui/kit/CardShadow.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace vr {

CardTransition::CardTransition(QWidget *card, const Spring &spring, const Look &insertion, const Look &removal)
    : QObject(card)
    , m_card(card)
    , m_animation(new SpringAnimation(spring, this))
    , m_insertion(insertion)
    , m_removal(removal)
{
    follow();
}

CardTransition::CardTransition(QWidget *card, int ms, const QEasingCurve &curve, const Look &insertion,
                               const Look &removal)
    : QObject(card)
    , m_card(card)
    , m_animation(new QVariantAnimation(this))
    , m_ms(ms)
    , m_curve(curve)
    , m_insertion(insertion)
    , m_removal(removal)
{
    follow();
}

void CardTransition::follow()
{
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { apply(mix(m_from, m_to, value.toReal())); });
    connect(m_animation, &QAbstractAnimation::finished, this, &CardTransition::finished);
    if (m_card)
        m_card->installEventFilter(this);
}

bool CardTransition::eventFilter(QObject *watched, QEvent *event)
{
    // Hidden on its way (its screen left, a parent hidden): at its end on the next
    // turn of the event loop, not inside the hiding, which may be a window being
    // taken apart (the transition goes with its card, and the call with it).
    if (watched == m_card && event->type() == QEvent::Hide && isRunning()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isRunning() && m_card && !m_card->isVisible())
                    m_animation->setCurrentTime(m_animation->duration());
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

CardTransition::Look CardTransition::mix(const Look &a, const Look &b, qreal progress)
{
    Look look;
    look.opacity = std::clamp(a.opacity + (b.opacity - a.opacity) * progress, 0.0, 1.0);
    look.scale = a.scale + (b.scale - a.scale) * progress;
    look.anchor = b.anchor;
    look.translation = a.translation + (b.translation - a.translation) * progress;
    return look;
}

bool CardTransition::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

CardTransition::Look CardTransition::look() const
{
    return m_look;
}

void CardTransition::enter()
{
    if (!m_card)
        return;
    // Turned round on its way out: back from where it is; else from the insertion look.
    const Look from = (m_leaving || isRunning()) ? look() : m_insertion;
    m_leaving = false;
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    Look rest;
    rest.anchor = m_insertion.anchor;
    m_card->show();
    run(from, rest);
}

void CardTransition::leave()
{
    if (!m_card)
        return;
    if (m_leaving || m_card->isHidden()) {
        m_leaving = true;
        if (!isRunning())
            finished();
        return;
    }
    m_leaving = true;
    // A card on its way out takes no more clicks.
    m_card->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    run(look(), m_removal);
}

void CardTransition::setShown(bool shown)
{
    if (!m_card)
        return;
    const bool there = !m_card->isHidden() && !m_leaving;
    if (shown && !there)
        enter();
    else if (!shown && there)
        leave();
}

void CardTransition::run(const Look &from, const Look &to)
{
    m_from = from;
    m_to = to;
    m_animation->stop();
    if (!m_card->isVisible()) {
        // Nobody would see it move.
        finished();
        return;
    }
    apply(from);
    if (auto *spring = qobject_cast<SpringAnimation *>(m_animation)) {
        spring->springTo(0.0, 1.0);
    } else {
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        Motion::start(m_animation, m_ms, m_curve);
    }
}

void CardTransition::apply(const Look &look)
{
    if (!m_card)
        return;
    m_look = look;
    if (CardShadow *shadow = CardShadow::of(m_card))
        shadow->setPresentation(look);
    auto *effect = qobject_cast<LayeredShadowEffect *>(m_card->graphicsEffect());
    if (look.isIdentity()) {
        // At rest the card paints directly: through an effect, any change inside it
        // would render the whole card again.
        if (effect) {
            effect->setPresentation(look);
            if (effect->isEmpty())
                m_card->setGraphicsEffect(nullptr);
        }
        return;
    }
    if (!effect)
        effect = LayeredShadowEffect::of(m_card);
    if (effect)
        effect->setPresentation(look);
}

void CardTransition::finished()
{
    if (!m_card)
        return;
    apply(m_to);
    if (!m_leaving)
        return;
    m_card->hide();
    // At rest again, so the next entrance starts from the insertion look.
    Look rest;
    rest.anchor = m_insertion.anchor;
    apply(rest);
    m_leaving = false;
    Q_EMIT left();
}

} // namespace vr
