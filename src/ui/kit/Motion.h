#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>

namespace vr {

// A spring described the way the design describes it: the period of the undamped
// oscillation (response, seconds) and the damping fraction (1 = critically damped,
// below 1 overshoots and settles).
struct Spring final
{
    double response = 0.55;
    double dampingFraction = 0.825;
};

// Timing of every animation of the interface. One switch makes them all instant, so
// tests see the final state of an animated change at once. It starts on when the
// environment variable VOSKEN_INSTANT_ANIMATIONS is set to 1.
class Motion final
{
public:
    static bool instant();
    static void setInstant(bool instant);

    // ms, or 0 while animations are instant.
    static int duration(int ms);

    // The position of the spring at time t (seconds) on its way from 0 to 1.
    static double springValue(const Spring &spring, double t);
    // How long the spring takes to settle within 0.1 % of its target, in ms.
    static int springDurationMs(const Spring &spring);
    // The standard ease-in-ease-out curve.
    static QEasingCurve easeInOut();

    // Sets the duration (0 while animations are instant) and curve of animation and
    // starts it.
    static void start(QVariantAnimation *animation, int ms,
                      const QEasingCurve &curve = QEasingCurve::InOutQuad);
};

// A value animation that follows a spring: it overshoots its target when the
// damping fraction is below 1 and settles in Motion::springDurationMs().
class SpringAnimation final : public QVariantAnimation
{
    Q_OBJECT
public:
    explicit SpringAnimation(const Spring &spring, QObject *parent = nullptr);

    Spring spring() const { return m_spring; }
    // Runs from from to to (at once while animations are instant).
    void springTo(const QVariant &from, const QVariant &to);

protected:
    QVariant interpolated(const QVariant &from, const QVariant &to,
                          qreal progress) const override;

private:
    // Searched when the spring first runs rather than when it is made: a screen makes
    // many springs (hovers, presses, entrances) that do not run before the user acts.
    int settleMs() const;

    Spring m_spring;
    mutable int m_settleMs = -1;
};

} // namespace vr
