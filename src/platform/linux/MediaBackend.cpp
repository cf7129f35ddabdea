#include "platform/linux/MediaBackend.h"

#include <QByteArray>

namespace vr {

void selectMediaBackend()
{
    if (qgetenv("QT_MEDIA_BACKEND") != "gstreamer")
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace vr
