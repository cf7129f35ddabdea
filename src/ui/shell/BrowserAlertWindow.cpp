#include "ui/shell/BrowserAlertWindow.h"

#include "ui/shell/BrowserAlertOverlay.h"

#include <QGuiApplication>
#include <QScreen>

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
    window->setWindowTitle(QStringLiteral("Vosken Rarar"));
    window->setScreen(screen);
    window->setGeometry(screen->geometry());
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
