#include "ui/kit/ScreenPresence.h"

#include "core/WindowOcclusion.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vr {

namespace {
QPointer<WindowOcclusion> &sharedOcclusion()
{
    static QPointer<WindowOcclusion> occlusion;
    return occlusion;
}
} // namespace

void ScreenPresence::setOcclusion(WindowOcclusion *occlusion)
{
    sharedOcclusion() = occlusion;
}

WindowOcclusion *ScreenPresence::occlusion()
{
    return sharedOcclusion();
}

ScreenPresence::ScreenPresence(QWidget *widget, QObject *owner)
    : QObject(owner ? owner : widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
    if (WindowOcclusion *occlusion = sharedOcclusion())
        connect(occlusion, &WindowOcclusion::coverageChanged, this, &ScreenPresence::reevaluate);
    follow();
}

// Listens to the widget's window and to its platform window, which a window gets at
// its first show and may change when the widget moves to another window.
void ScreenPresence::follow()
{
    QWidget *window = m_widget ? m_widget->window() : nullptr;
    if (window != m_window) {
        if (m_window && m_window != m_widget)
            m_window->removeEventFilter(this);
        m_window = window;
        if (m_window && m_window != m_widget)
            m_window->installEventFilter(this);
    }
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (handle != m_handle) {
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle) {
            m_handle->installEventFilter(this);
            if (WindowOcclusion *occlusion = sharedOcclusion())
                occlusion->watch(m_handle);
        }
    }
    reevaluate();
}

void ScreenPresence::reevaluate()
{
    bool onScreen = m_widget && m_widget->isVisible() && m_window && !m_window->isMinimized() && m_handle
                    && m_handle->isExposed();
    if (onScreen) {
        if (WindowOcclusion *occlusion = sharedOcclusion())
            onScreen = !occlusion->isCovered(m_handle);
    }
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    Q_EMIT onScreenChanged(onScreen);
}

bool ScreenPresence::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::WinIdChange:
        if (watched == m_widget || watched == m_window)
            follow();
        break;
    case QEvent::WindowStateChange:
    case QEvent::Expose:
        reevaluate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vr
