#pragma once

#include <QEasingCurve>
#include <QObject>

namespace vr {

// Whether the main window is submerged in its deep-dive look while a work phase
// runs, and how deep (0 to 1). Each operation changes both values as one animated
// transition: transitionStarted() carries its length and curve, then the two values
// change; the overlay animates from the old values to the new ones.
class ImmersionService final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isSubmerged READ isSubmerged NOTIFY isSubmergedChanged)
    Q_PROPERTY(double immersionDepth READ immersionDepth NOTIFY immersionDepthChanged)
public:
    static constexpr int kDiveDurationMs = 2000;
    static constexpr int kSurfaceDurationMs = 1000;

    explicit ImmersionService(QObject *parent = nullptr);

    bool isSubmerged() const { return m_isSubmerged; }
    double immersionDepth() const { return m_immersionDepth; }

    // Over 2 s, ease in and out: submerged, then depth 1.
    void enterDeepDive();
    // Over 1 s, ease in and out: not submerged, then depth 0.
    void surface();

    // Ease in and out, the curve of both transitions.
    static QEasingCurve transitionCurve();

Q_SIGNALS:
    void transitionStarted(int durationMs, const QEasingCurve &curve);
    void isSubmergedChanged();
    void immersionDepthChanged();

private:
    void transition(int durationMs, bool submerged, double depth);

    bool m_isSubmerged = false;
    double m_immersionDepth = 0.0;
};

} // namespace vr
