#pragma once

#include "services/PomodoroTimerService.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vr {

class MenuBarView;

// The tray icon of the session: its symbol follows the timer's state (and phase
// while running), the remaining time is in its tooltip and its minutes are painted
// into it while a phase runs or is paused. A click opens the panel as a popup next
// to the icon; its context menu offers the panel's actions. Without a tray host the
// panel opens from the main window's menu (panelAction()) and closing the main
// window quits.
class TrayController final : public QObject
{
    Q_OBJECT
public:
    using TimerState = PomodoroTimerService::TimerState;
    using PomodoroPhase = PomodoroTimerService::PomodoroPhase;

    // trayAvailable: whether a tray host exists (QSystemTrayIcon::isSystemTrayAvailable()).
    TrayController(PomodoroTimerService &timer, QWidget *mainWindow, bool trayAvailable,
                   QObject *parent = nullptr);
    ~TrayController() override;

    // The symbol of the tray icon.
    static QString iconName(TimerState state, PomodoroPhase phase);
    static bool showsTime(TimerState state);
    // The icon: the symbol, with the remaining whole minutes painted over it when
    // minutes is set.
    static QPixmap iconPixmap(const QString &symbol, std::optional<int> minutes, int side = 64);
    // "Vosken Rarar", then the remaining time while a phase runs or is paused.
    static QString toolTipFor(TimerState state, const QString &timeRemaining);

    // The panel, built the first time it is needed (none before).
    MenuBarView *panel() const { return m_panel; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    QMenu *contextMenu() const { return m_menu; }
    // Opens the panel; for the main window's menu.
    QAction *panelAction() const { return m_panelAction; }

    // Opens the panel as a popup near anchor (global coordinates of the icon or the
    // pointer), kept on the screen.
    void showPanel(const QRect &anchor);

Q_SIGNALS:
    void quitRequested();

private:
    void refreshIcon();
    void rebuildMenu();
    MenuBarView &ensurePanel();
    // Where the panel opens when its action is chosen: by the menu it was chosen from.
    QRect panelActionAnchor() const;

    PomodoroTimerService &m_timer;
    QPointer<QWidget> m_mainWindow;
    MenuBarView *m_panel = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_panelAction = nullptr;
    QString m_iconKey;
};

} // namespace vr
