#include "services/ImmersionService.h"

#include <QPointF>

namespace vr {

ImmersionService::ImmersionService(QObject *parent)
    : QObject(parent)
{
}

QEasingCurve ImmersionService::transitionCurve()
{
    // The usual ease-in-out timing curve, control points (0.42, 0) and (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void ImmersionService::enterDeepDive()
{
    transition(kDiveDurationMs, true, 1.0);
}

void ImmersionService::surface()
{
    transition(kSurfaceDurationMs, false, 0.0);
}

void ImmersionService::transition(int durationMs, bool submerged, double depth)
{
    if (m_isSubmerged == submerged && m_immersionDepth == depth)
        return;
    Q_EMIT transitionStarted(durationMs, transitionCurve());
    if (m_isSubmerged != submerged) {
        m_isSubmerged = submerged;
        Q_EMIT isSubmergedChanged();
    }
    if (m_immersionDepth != depth) {
        m_immersionDepth = depth;
        Q_EMIT immersionDepthChanged();
    }
}

} // namespace vr
