#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QMenu;
class QScreen;

namespace vr {

class MainSplitView;
class UpdaterService;

// The one main window: dark (bgBase), at least 1200 by 820, or as much of that as
// its screen's available area holds (a laptop screen, a large one scaled up), titled
// "Vosken Rarar", in the interface language's locale. Its content is the split view
// (whose screens scroll in a window smaller than 1200 by 820) with, above it and
// filling the window, the immersion layer, which lets every click through.
// Its menu bar holds the application menu: About, then the update command (enabled
// exactly while a check may start), then Quit.
class MainWindow final : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 1200;
    static constexpr int kMinimumHeight = 820;

    MainWindow(MainSplitView *content, UpdaterService &updater, QWidget *parent = nullptr);

    // The content's least size on a screen: 1200 by 820, within what the screen's
    // available area leaves once the window's frame and its menu bar are counted.
    static QSize minimumContentSize(const QSize &available, const QSize &frame, int menuBarHeight);

    MainSplitView *content() const { return m_content; }
    // Puts the immersion overlay above the content, filling the window; it never
    // takes a click or the hover.
    void setImmersionOverlay(QWidget *overlay);
    QWidget *immersionOverlay() const { return m_immersion; }

    QMenu *applicationMenu() const { return m_appMenu; }
    QAction *aboutAction() const { return m_about; }
    QAction *checkForUpdatesAction() const { return m_checkForUpdates; }

    // Brings the window to the front (also from another start of the program).
    void bringForward();

protected:
    bool event(QEvent *event) override;

private:
    // How long the window manager is given to frame the window before it is placed.
    static constexpr int kPlacementDelayMs = 150;

    void fitScreen();
    void placeOnScreen();
    void retranslate();
    void followUpdater();
    void followLocale();

    MainSplitView *m_content;
    UpdaterService &m_updater;
    QWidget *m_layers = nullptr;
    QPointer<QScreen> m_followedScreen;
    bool m_placed = false;
    QSize m_sizeAtShow;
    QPointer<QWidget> m_immersion;
    QMenu *m_appMenu = nullptr;
    QAction *m_about = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_quit = nullptr;
};

} // namespace vr
