#include "ui/shell/BrowserAlertWindow.h"

#include "ui/shell/BrowserAlertOverlay.h"

#include "core/Localizer.h"
#include "platform/Workspace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vr {

BrowserAlertWindow::~BrowserAlertWindow()
{
    withdraw();
}

void BrowserAlertWindow::present(BrowserAlertModel &model)
{
    if (m_window)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return; // nothing to cover

    auto *window = new BrowserAlertOverlay(model);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setFocusPolicy(Qt::NoFocus);
    // Wayland compositors give the focus to every new window, this one too, and
    // tell it by title: a title of its own, and the mark of a window whose focus is
    // no change of the front application, keep the browser under it in front.
    window->setWindowTitle(localized("alert_non_legitimate_site"));
    window->winId();
    window->windowHandle()->setProperty(Workspace::kPassiveWindowProperty, true);
    window->setScreen(screen);
    window->setGeometry(screen->geometry());
    // A tiling compositor (sway) floats a window of a fixed size rather than tiling
    // the desktop's windows around it.
    window->setFixedSize(screen->geometry().size());
    auto remask = [window] { window->setMask(window->paintedRegion()); };
    QObject::connect(window, &BrowserAlertOverlay::layoutChanged, window, remask);
    remask();
    window->show();
    window->raise();
    m_window = window;
}

void BrowserAlertWindow::withdraw()
{
    if (!m_window)
        return;
    m_window->hide();
    m_window->deleteLater();
    m_window = nullptr;
}

} // namespace vr
