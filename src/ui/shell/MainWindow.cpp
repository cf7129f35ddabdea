#include "ui/shell/MainWindow.h"

#include "AppVersion.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Preferences.h"
#include "services/UpdaterService.h"
#include "ui/shell/MainSplitView.h"

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QLayout>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace vr {

namespace {

// Keeps its children filling it: the content below, the immersion layer above.
class LayerStack final : public QWidget
{
public:
    explicit LayerStack(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("mainLayers"));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children()) {
            if (auto *w = qobject_cast<QWidget *>(child))
                w->setGeometry(rect());
        }
    }
};

} // namespace

MainWindow::MainWindow(MainSplitView *content, UpdaterService &updater, QWidget *parent)
    : QMainWindow(parent)
    , m_content(content)
    , m_updater(updater)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Vosken Rarar"));

    QPalette p = palette();
    p.setColor(QPalette::Window, Palette::bgBase());
    setPalette(p);
    setAutoFillBackground(true);

    m_layers = new LayerStack(this);
    // The minimum belongs to the content: the menu bar inside the frame comes on top.
    // It is the design's 1200 by 820, or as much of it as the screen holds (fitScreen);
    // a screen then scrolls within the room it has (MainSplitView).
    content->setParent(m_layers);
    content->setGeometry(m_layers->rect());
    setCentralWidget(m_layers);

    m_appMenu = menuBar()->addMenu(QStringLiteral("Vosken Rarar"));
    m_appMenu->setObjectName(QStringLiteral("applicationMenu"));
    m_about = m_appMenu->addAction(QString());
    m_about->setObjectName(QStringLiteral("aboutAction"));
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, localized(QStringLiteral("about_app")),
                           QStringLiteral("<b>Vosken Rarar</b><br>")
                               + localizedArgs(QStringLiteral("app_version_format"), QString::fromLatin1(kAppVersion)));
    });
    m_checkForUpdates = m_appMenu->addAction(QString());
    m_checkForUpdates->setObjectName(QStringLiteral("checkForUpdatesAction"));
    connect(m_checkForUpdates, &QAction::triggered, &m_updater, &UpdaterService::checkForUpdates);
    m_appMenu->addSeparator();
    m_quit = m_appMenu->addAction(QString());
    m_quit->setObjectName(QStringLiteral("quitAction"));
    m_quit->setShortcut(QKeySequence::Quit);
    m_quit->setMenuRole(QAction::QuitRole);
    connect(m_quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

    connect(&m_updater, &UpdaterService::canCheckForUpdatesChanged, this, &MainWindow::followUpdater);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        retranslate();
        followLocale();
    });
    followUpdater();
    retranslate();
    followLocale();
    fitScreen();
    resize(minimumSizeHint());
}

QSize MainWindow::minimumContentSize(const QSize &available, const QSize &frame, int menuBarHeight)
{
    const QSize room(available.width() - frame.width(), available.height() - frame.height() - menuBarHeight);
    return QSize(kMinimumWidth, kMinimumHeight).boundedTo(room.expandedTo(QSize(0, 0)));
}

void MainWindow::fitScreen()
{
    QScreen *shown = screen();
    if (!shown)
        return;
    if (shown != m_followedScreen) {
        if (m_followedScreen)
            disconnect(m_followedScreen, nullptr, this, nullptr);
        m_followedScreen = shown;
        connect(shown, &QScreen::availableGeometryChanged, this, &MainWindow::fitScreen);
    }
    // The frame is known once the window manager has framed the window.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    const QSize minimum = minimumContentSize(shown->availableGeometry().size(), frame, menuBar()->sizeHint().height());
    if (m_layers->minimumSize() != minimum) {
        m_layers->setMinimumSize(minimum);
        // The window's own least size now, not at the layout's next pass.
        layout()->activate();
    }
}

void MainWindow::placeOnScreen()
{
    fitScreen();
    QScreen *shown = screen();
    // Resized meanwhile (by the user, the window manager or a caller): that size stays.
    if (!shown || !isVisible() || isMaximized() || isFullScreen() || size() != m_sizeAtShow)
        return;
    // Framed now: a window taller or wider than the screen's free area, or partly
    // outside it, is brought within it (no bigger than the area, nor smaller than
    // its minimum).
    const QRect area = shown->availableGeometry();
    const QRect framed = frameGeometry();
    if (area.contains(framed))
        return;
    const QSize frame = framed.size() - geometry().size();
    resize(size().boundedTo(area.size() - frame).expandedTo(minimumSize()));
    const QRect now = frameGeometry();
    move(std::clamp(now.left(), area.left(), std::max(area.left(), area.right() - now.width() + 1)),
         std::clamp(now.top(), area.top(), std::max(area.top(), area.bottom() - now.height() + 1)));
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // Moved to another screen, or framed: the least size follows.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::WindowStateChange)
        fitScreen();
    // The first time on screen, once the window manager has framed it.
    if (event->type() == QEvent::Show && !m_placed) {
        m_placed = true;
        m_sizeAtShow = size();
        fitScreen();
        QTimer::singleShot(kPlacementDelayMs, this, &MainWindow::placeOnScreen);
    }
    return handled;
}

void MainWindow::setImmersionOverlay(QWidget *overlay)
{
    if (m_immersion == overlay)
        return;
    delete m_immersion;
    m_immersion = overlay;
    if (!overlay)
        return;
    overlay->setParent(m_layers);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setGeometry(m_layers->rect());
    overlay->raise();
    // A layer that hid itself, having nothing to show yet, shows itself when it has:
    // shown empty over the whole window, it would take part in every repaint.
    if (!(overlay->isHidden() && overlay->testAttribute(Qt::WA_WState_ExplicitShowHide)))
        overlay->show();
}

void MainWindow::bringForward()
{
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::retranslate()
{
    m_about->setText(localized(QStringLiteral("about_app")));
    m_checkForUpdates->setText(localized(QStringLiteral("check_for_updates")));
    m_quit->setText(localized(QStringLiteral("quit")));
}

void MainWindow::followUpdater()
{
    m_checkForUpdates->setEnabled(m_updater.canCheckForUpdates());
}

void MainWindow::followLocale()
{
    // Dates and numbers in the window follow the interface language ("fr" unless chosen).
    const Preferences *preferences = Localizer::instance().preferences();
    setLocale(preferences ? QLocale(preferences->appLanguage()) : Localizer::instance().appLocale());
}

} // namespace vr
