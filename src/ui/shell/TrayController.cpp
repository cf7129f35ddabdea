#include "ui/shell/TrayController.h"

#include "ui/kit/AccessibleControl.h"

#include "ui/shell/MenuBarLabel.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/shell/MenuBarView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>

namespace vr {

TrayController::TrayController(PomodoroTimerService &timer, QWidget *mainWindow, bool trayAvailable,
                               QObject *parent)
    : QObject(parent)
    , m_timer(timer)
    , m_mainWindow(mainWindow)
    , m_menu(new QMenu)
    , m_panelAction(new QAction(this))
{
    m_panelAction->setObjectName(QStringLiteral("showMenuBarPanel"));
    m_panelAction->setText(QStringLiteral("Vosken Rarar"));
    // The painted mark: the theme's icon is looked up once the window shows.
    m_panelAction->setIcon(VoskenLogo::paintedIcon());
    connect(m_panelAction, &QAction::triggered, this, [this] { showPanel(panelActionAnchor()); });

    connect(m_menu, &QMenu::aboutToShow, this, &TrayController::rebuildMenu);
    rebuildMenu();

    if (trayAvailable) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setContextMenu(m_menu);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
                return;
            if (m_panel && m_panel->isVisible()) {
                m_panel->hide();
                return;
            }
            QRect anchor = m_tray->geometry();
            if (!anchor.isValid())
                anchor = QRect(QCursor::pos(), QSize(1, 1));
            showPanel(anchor);
        });
    }
    // With a tray icon the application lives on after its window closes; without
    // one, closing the main window is the way out.
    QApplication::setQuitOnLastWindowClosed(!trayAvailable);

    connect(&m_timer, &PomodoroTimerService::stateChanged, this, &TrayController::refreshIcon);
    connect(&m_timer, &PomodoroTimerService::phaseChanged, this, &TrayController::refreshIcon);
    connect(&m_timer, &PomodoroTimerService::timeRemainingChanged, this, &TrayController::refreshIcon);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &TrayController::rebuildMenu);
    refreshIcon();
    if (m_tray)
        m_tray->show();
}

TrayController::~TrayController()
{
    delete m_panel;
    delete m_menu;
}

// Built on the first use rather than with the controller: most starts never open it,
// and its rows cost a noticeable part of the time to the first painted window.
MenuBarView &TrayController::ensurePanel()
{
    if (!m_panel) {
        m_panel = new MenuBarView(m_timer, m_mainWindow);
        m_panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        // The popup's frame is named for a screen reader that lands in it.
        AccessibleControl::setNameKey(m_panel, VR_KEY("a11y_tray_panel"));
        connect(m_panel, &MenuBarView::actionTriggered, m_panel, &QWidget::hide);
        connect(m_panel, &MenuBarView::quitRequested, this, &TrayController::quitRequested);
    }
    return *m_panel;
}

// The tray shows the menu-bar label's symbol and time rule.
QString TrayController::iconName(TimerState state, PomodoroPhase phase)
{
    return MenuBarLabel::iconName(state, phase);
}

bool TrayController::showsTime(TimerState state)
{
    return MenuBarLabel::showsTime(state);
}

QString TrayController::toolTipFor(TimerState state, const QString &timeRemaining)
{
    if (!showsTime(state))
        return QStringLiteral("Vosken Rarar");
    return QStringLiteral("Vosken Rarar — %1").arg(timeRemaining);
}

QPixmap TrayController::iconPixmap(const QString &symbol, std::optional<int> minutes, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!minutes) {
        IconMap::paint(p, QRectF(side * 0.06, side * 0.06, side * 0.88, side * 0.88), symbol, Palette::textPrimary());
        return pixmap;
    }
    // The symbol small in the top-leading corner, the minutes large across the bottom.
    IconMap::paint(p, QRectF(0, 0, side * 0.5, side * 0.5), symbol, Palette::textPrimary());
    const QString text = QString::number(qMax(0, *minutes));
    QFont font = appFont(text.size() > 2 ? side * 0.36 : side * 0.5, QFont::Black, FontDesign::standard);
    QPainterPath path;
    const QFontMetricsF fm(font);
    const qreal w = fm.horizontalAdvance(text);
    path.addText(QPointF(side - w - side * 0.02, side - fm.descent()), font, text);
    p.setPen(QPen(QColor(0, 0, 0, 200), side * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.fillPath(path, Palette::brandLight());
    return pixmap;
}

void TrayController::refreshIcon()
{
    const TimerState state = m_timer.state();
    const std::optional<int> minutes =
        showsTime(state) ? std::optional<int>((qMax(0, m_timer.timeRemaining()) + 59) / 60) : std::nullopt;
    const QString symbol = iconName(state, m_timer.phase());
    const QString key = symbol + QLatin1Char('/') + (minutes ? QString::number(*minutes) : QString());
    if (!m_tray)
        return;
    m_tray->setToolTip(toolTipFor(state, m_timer.timeRemainingString()));
    if (key == m_iconKey)
        return;
    m_iconKey = key;
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(iconPixmap(symbol, minutes, side));
    m_tray->setIcon(icon);
}

void TrayController::rebuildMenu()
{
    m_menu->clear();
    const TimerState state = m_timer.state();
    QAction *status = m_menu->addAction(localized(MenuBarView::statusKey(state, m_timer.phase()))
                                        + (showsTime(state) || state == TimerState::completed
                                               ? QStringLiteral("  ") + m_timer.timeRemainingString()
                                               : QString()));
    status->setEnabled(false);
    m_menu->addSeparator();
    if (state == TimerState::idle) {
        for (int minutes : MenuBarView::quickStartDurations()) {
            QAction *start = m_menu->addAction(QStringLiteral("%1 — %2")
                                                   .arg(localized(QStringLiteral("start_a_session")))
                                                   .arg(minutes));
            start->setObjectName(QStringLiteral("start%1").arg(minutes));
            connect(start, &QAction::triggered, this, [this, minutes] { ensurePanel().quickStart(minutes); });
        }
    } else {
        for (const MenuBarView::Control &control : MenuBarView::controls(state)) {
            QAction *action = m_menu->addAction(IconMap::icon(control.icon, control.color), localized(control.key));
            action->setObjectName(control.name);
            connect(action, &QAction::triggered, this, [this, name = control.name] {
                if (name == QLatin1String("pauseButton"))
                    m_timer.pauseSession();
                else if (name == QLatin1String("resumeButton"))
                    m_timer.resumeSession();
                else
                    m_timer.stopSession();
            });
        }
    }
    m_menu->addSeparator();
    QAction *open = m_menu->addAction(IconMap::icon(QStringLiteral("macwindow"), Palette::textPrimary()),
                                      localized(QStringLiteral("open_vosken")));
    open->setObjectName(QStringLiteral("openRow"));
    connect(open, &QAction::triggered, this, [this] { ensurePanel().openMainWindow(); });
    QAction *quit = m_menu->addAction(IconMap::icon(QStringLiteral("power"), Palette::textPrimary()),
                                      localized(QStringLiteral("quit")));
    quit->setObjectName(QStringLiteral("quitRow"));
    connect(quit, &QAction::triggered, this, &TrayController::quitRequested);
}

QRect TrayController::panelActionAnchor() const
{
    // Chosen from a menu of the window's menu bar: under that menu's title, where
    // the person was looking, whatever the pointer rests on.
    for (QObject *holder : m_panelAction->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(holder);
        if (!menu)
            continue;
        for (QObject *owner : menu->menuAction()->associatedObjects()) {
            auto *bar = qobject_cast<QMenuBar *>(owner);
            if (!bar || !bar->isVisible())
                continue;
            const QRect title = bar->actionGeometry(menu->menuAction());
            if (title.isValid())
                return QRect(bar->mapToGlobal(title.topLeft()), title.size());
        }
        // A menu of its own, still where it was opened.
        const QRect item = menu->actionGeometry(m_panelAction);
        if (menu->isVisible() && item.isValid())
            return QRect(menu->mapToGlobal(item.topLeft()), item.size());
    }
    return QRect(QCursor::pos(), QSize(1, 1));
}

void TrayController::showPanel(const QRect &anchor)
{
    ensurePanel().adjustSize();
    const QSize size = m_panel->sizeHint().expandedTo(m_panel->size());
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    // Under the icon when it sits in a top panel, above it otherwise.
    QPoint pos(anchor.center().x() - size.width() / 2, anchor.bottom() + 4);
    if (pos.y() + size.height() > area.bottom())
        pos.setY(anchor.top() - 4 - size.height());
    pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - size.width())));
    pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() - size.height())));
    m_panel->move(pos);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

} // namespace vr
