#pragma once

#include <QBackingStore>
#include <QImage>
#include <QWidget>

namespace vr::test {

// The window's picture as its last frames left it (a null image where the window is
// not painted into an image).
inline QImage windowPicture(QWidget &window)
{
    QPaintDevice *device = window.backingStore()->paintDevice();
    return device->devType() == QInternal::Image ? static_cast<QImage *>(device)->copy() : QImage();
}

} // namespace vr::test
