#include "platform/linux/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace vr {

bool displayAvailable(QString *why)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true; // offscreen, wayland, vnc…: Qt reports its own problems cleanly
    const QByteArray display = qgetenv("DISPLAY");
    const bool wayland = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    if (display.isEmpty()) {
        if (wayland && !platform.startsWith("xcb"))
            return true;
        if (why)
            *why = QStringLiteral("no graphical display is available (DISPLAY is not set). "
                                  "Start Vosken Rarar from a desktop session.");
        return false;
    }
    int screen = 0;
    xcb_connection_t *c = xcb_connect(display.constData(), &screen);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    if (!ok && wayland && !platform.startsWith("xcb"))
        return true;
    if (!ok && why)
        *why = QStringLiteral("cannot connect to the X display \"%1\". Start Vosken Rarar from a desktop session.")
                   .arg(QString::fromLocal8Bit(display));
    return ok;
}

} // namespace vr
