#pragma once

#include "ui/kit/Motion.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace vr {

// A spring from one number to another that starts after a delay; the statistics
// stagger their entry animations with it. Starting it again cancels the run under
// way. While animations are instant the delay is skipped and the value jumps.
class DelayedSpring final : public QObject
{
    Q_OBJECT
public:
    DelayedSpring(const Spring &spring, std::function<void(qreal)> apply, QObject *parent = nullptr);

    void run(qreal from, qreal to, int delayMs);
    // Sets the value at once, cancelling a run under way.
    void jump(qreal value);
    bool isRunning() const;

private:
    SpringAnimation m_animation;
    QTimer m_delay;
    std::function<void(qreal)> m_apply;
    qreal m_from = 0;
    qreal m_to = 0;
};

} // namespace vr
