#include "platform/linux/XScreenSaverIdleTime.h"

#include <QByteArray>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace vr {

XScreenSaverIdleTime::XScreenSaverIdleTime() = default;

XScreenSaverIdleTime::~XScreenSaverIdleTime()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XScreenSaverIdleTime::connect()
{
    if (m_tried)
        return m_display && m_hasExtension;
    m_tried = true;
    // XOpenDisplay(nullptr) reads DISPLAY; without it there is nothing to ask,
    // and the connection is tried only once rather than at every poll.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    m_hasExtension = XScreenSaverQueryExtension(m_display, &eventBase, &errorBase);
    return m_hasExtension;
}

std::optional<double> XScreenSaverIdleTime::idleSeconds()
{
    if (!connect())
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> seconds;
    if (XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info))
        seconds = double(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}

} // namespace vr
