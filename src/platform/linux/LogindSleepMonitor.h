#pragma once

#include "platform/SleepMonitor.h"

namespace vr {

// Sleep and wake from logind's PrepareForSleep signal on the system bus. Without a
// system bus (or logind) nothing is ever announced; the reason is logged once.
class LogindSleepMonitor final : public SleepMonitor
{
    Q_OBJECT
public:
    explicit LogindSleepMonitor(QObject *parent = nullptr);

private Q_SLOTS:
    void prepareForSleep(bool sleeping);
};

} // namespace vr
