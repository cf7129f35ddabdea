#pragma once

#include <QObject>

class QWindow;

namespace vr {

// Whether the desktop shows anything of one of our windows: a window that other
// windows cover whole is drawn for nobody, so what only pleases the eye can rest.
// The Linux backend follows the X11 stacking order; without one, no window is ever
// thought covered.
class WindowOcclusion : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts following window (again and again is harmless); it is judged from then on.
    virtual void watch(QWindow *window) = 0;
    // Every pixel of the window lies under other windows.
    virtual bool isCovered(const QWindow *window) const = 0;

Q_SIGNALS:
    // A followed window became covered or came back into view.
    void coverageChanged();
};

} // namespace vr
