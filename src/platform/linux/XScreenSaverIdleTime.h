#pragma once

#include "platform/IdleTimeSource.h"

struct _XDisplay;

namespace vr {

// Idle time from the X server's screen saver extension, on a connection of its
// own. Without a reachable X display (or without the extension) there is no idle
// time to report.
class XScreenSaverIdleTime final : public IdleTimeSource
{
public:
    XScreenSaverIdleTime();
    ~XScreenSaverIdleTime() override;
    XScreenSaverIdleTime(const XScreenSaverIdleTime &) = delete;
    XScreenSaverIdleTime &operator=(const XScreenSaverIdleTime &) = delete;

    std::optional<double> idleSeconds() override;

private:
    bool connect();

    _XDisplay *m_display = nullptr;
    bool m_tried = false;
    bool m_hasExtension = false;
};

} // namespace vr
