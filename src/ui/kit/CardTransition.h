#pragma once

#include "ui/kit/LayeredShadowEffect.h"
#include "ui/kit/Motion.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace vr {

class SpringAnimation;

// The arrival and departure of a floating card: from its insertion look (faded,
// scaled, moved) to its resting look, and from there to its removal look. On its
// way the card is drawn through a LayeredShadowEffect (its CardShadow follows), so
// its geometry and clicks stay where they are while it moves; at rest it has no
// effect and paints directly. Leaving ends with the card hidden and left() emitted;
// entering again while it leaves turns it round from where it is. A card that cannot
// be seen (its window or a parent hidden) takes its final look at once, and one
// hidden on its way jumps to the end: nothing runs for what nobody sees.
class CardTransition final : public QObject
{
    Q_OBJECT
public:
    using Look = LayeredShadowEffect::Presentation;

    // The transition belongs to the card and is destroyed with it.
    CardTransition(QWidget *card, const Spring &spring, const Look &insertion, const Look &removal);
    // The same on a timing curve instead of a spring (a fade of ms milliseconds).
    CardTransition(QWidget *card, int ms, const QEasingCurve &curve, const Look &insertion, const Look &removal);

    void setInsertion(const Look &look) { m_insertion = look; }
    void setRemoval(const Look &look) { m_removal = look; }

    // Shows the card and brings it to rest.
    void enter();
    // Takes the card out, then hides it.
    void leave();
    // Enters or leaves so that the card ends shown or hidden; nothing when it is
    // there or on its way there already.
    void setShown(bool shown);

    bool isLeaving() const { return m_leaving; }
    bool isRunning() const;
    // The look drawn now.
    Look look() const;

    // The look a given way from a to b (0 at a, 1 at b; beyond 1 on a spring's
    // overshoot, the opacity held within 0 to 1).
    static Look mix(const Look &a, const Look &b, qreal progress);

Q_SIGNALS:
    void left();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void run(const Look &from, const Look &to);
    void apply(const Look &look);
    void finished();

    QPointer<QWidget> m_card;
    QVariantAnimation *m_animation;
    int m_ms = 0; // a timed transition's length; 0 for a spring
    QEasingCurve m_curve;
    Look m_insertion;
    Look m_removal;
    Look m_from;
    Look m_to;
    Look m_look;
    bool m_leaving = false;
};

} // namespace vr
