#include "ui/kit/Motion.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace vr {

namespace {

bool &instantFlag()
{
    static bool flag = qEnvironmentVariableIntValue("VOSKEN_INSTANT_ANIMATIONS") == 1;
    return flag;
}

} // namespace

bool Motion::instant()
{
    return instantFlag();
}

void Motion::setInstant(bool instant)
{
    instantFlag() = instant;
}

int Motion::duration(int ms)
{
    return instant() ? 0 : ms;
}

double Motion::springValue(const Spring &spring, double t)
{
    if (t <= 0)
        return 0;
    const double response = std::max(spring.response, 0.01);
    const double zeta = std::clamp(spring.dampingFraction, 0.0, 1.0);
    const double omega = 2 * std::numbers::pi / response;
    if (zeta >= 1.0)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * t);
    return 1 - decay * (std::cos(omegaD * t) + (zeta * omega / omegaD) * std::sin(omegaD * t));
}

int Motion::springDurationMs(const Spring &spring)
{
    const double response = std::max(spring.response, 0.01);
    const double zeta = std::clamp(spring.dampingFraction, 0.05, 1.0);
    // The search takes thousands of steps and a screen makes dozens of springs of
    // a few kinds: each kind is searched once.
    thread_local std::map<std::pair<double, double>, int> known;
    if (const auto it = known.find({response, zeta}); it != known.end())
        return it->second;
    const double omega = 2 * std::numbers::pi / response;
    // The last moment the spring is more than 0.1 % away from its target, searched
    // up to well past where its envelope has died out.
    const double horizon = 3.0 * std::log(1000.0) / (zeta * omega);
    const double step = horizon / 2000.0;
    double settled = 0;
    for (double t = 0; t <= horizon; t += step)
        if (std::abs(springValue(spring, t) - 1.0) > 0.001)
            settled = t + step;
    const int ms = std::clamp(int(std::lround(settled * 1000)), 50, 5000);
    known.emplace(std::pair(response, zeta), ms);
    return ms;
}

QEasingCurve Motion::easeInOut()
{
    return QEasingCurve(QEasingCurve::InOutSine);
}

void Motion::start(QVariantAnimation *animation, int ms, const QEasingCurve &curve)
{
    animation->stop();
    animation->setDuration(duration(ms));
    animation->setEasingCurve(curve);
    animation->start();
}

SpringAnimation::SpringAnimation(const Spring &spring, QObject *parent)
    : QVariantAnimation(parent)
    , m_spring(spring)
{
    setEasingCurve(QEasingCurve::Linear);
}

int SpringAnimation::settleMs() const
{
    if (m_settleMs < 0)
        m_settleMs = Motion::springDurationMs(m_spring);
    return m_settleMs;
}

void SpringAnimation::springTo(const QVariant &from, const QVariant &to)
{
    stop();
    setStartValue(from);
    setEndValue(to);
    setDuration(Motion::duration(settleMs()));
    start();
}

QVariant SpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    const double total = settleMs() / 1000.0;
    const double position = progress >= 1.0 ? 1.0 : Motion::springValue(m_spring, progress * total);
    if (from.canConvert<double>() && to.canConvert<double>()
        && from.typeId() != QMetaType::QColor) {
        const double a = from.toDouble();
        const double b = to.toDouble();
        return a + (b - a) * position;
    }
    return QVariantAnimation::interpolated(from, to, std::clamp(position, 0.0, 1.0));
}

} // namespace vr
