#pragma once

#include <QObject>

namespace vr {

// The machine going to sleep and waking up again.
class SleepMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void aboutToSleep();
    void wokeUp();
};

} // namespace vr
