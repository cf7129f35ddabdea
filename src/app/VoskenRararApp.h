#pragma once

#include "services/PomodoroTimerService.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace vr {

class Accessibility;
class AICoachService;
class AmbientPlayerFactory;
class AmbientSoundService;
class AppCatalog;
class AppBlockerService;
class AppUsageService;
class BrowserAlertService;
class BrowserAlertWindow;
class BrowserTabs;
class SleepMonitor;
class AudioBufferOutput;
class Clock;
class EffectPlayer;
class IdleTimeSource;
class ImmersionService;
class MainSplitView;
class MainWindow;
class ModelContext;
class MotionService;
class Notifier;
class Preferences;
class SoundService;
class TickSoundService;
class TrayController;
class UpdateBackend;
class UpdaterService;
class UsageTracker;
class WindowOcclusion;
class Workspace;

// The composition root: builds, in start-up order, everything that lives for the
// whole run (the store's context is opened before and handed in), then the main
// window, wires the services to the store each time the window's content appears,
// and runs the launch steps.
class VoskenRararApp final : public QObject
{
    Q_OBJECT
public:
    // The platform backends the services are built on (Linux ones in the
    // application, fakes in tests). They must outlive the application object.
    struct Platform
    {
        Clock *clock = nullptr;
        Preferences *preferences = nullptr;
        EffectPlayer *effects = nullptr;
        Notifier *notifier = nullptr;
        AudioBufferOutput *tickOutput = nullptr;
        AmbientPlayerFactory *ambientPlayers = nullptr;
        IdleTimeSource *idleTime = nullptr;
        Workspace *workspace = nullptr;
        BrowserTabs *browserTabs = nullptr;
        // May be null: sleep and wake are then not followed.
        SleepMonitor *sleepMonitor = nullptr;
        Accessibility *accessibility = nullptr;
        UpdateBackend *updates = nullptr;
        // May be null: no window is then ever thought covered by others.
        WindowOcclusion *occlusion = nullptr;
        // May be null: the block-list screen then knows no installed application.
        AppCatalog *appCatalog = nullptr;
    };

    VoskenRararApp(const Platform &platform, std::unique_ptr<ModelContext> context, QObject *parent = nullptr);
    ~VoskenRararApp() override;

    // Shows the main window and runs the launch steps: bring it to the front, then
    // ask whether accessibility is on and log the answer.
    void launch();
    // Brings the main window forward at another start's request: shown, then
    // activated the way the guard brings this program forward, which a Wayland
    // compositor grants where a window asking for itself gets nothing.
    void bringForward();

    ModelContext &modelContext() const { return *m_context; }
    PomodoroTimerService &timerService() const { return *m_timerService; }
    AICoachService &coachService() const { return *m_coachService; }
    AmbientSoundService &ambientService() const { return *m_ambientService; }
    TickSoundService &tickSoundService() const { return *m_tickSoundService; }
    ImmersionService &immersionService() const { return *m_immersionService; }
    UpdaterService &updater() const { return *m_updater; }
    AppBlockerService &appBlocker() const { return *m_appBlocker; }
    AppUsageService &usageService() const { return *m_usageService; }
    MainWindow &mainWindow() const { return *m_window; }
    // None until the launched window is on screen (or a second has passed).
    TrayController *tray() const { return m_tray.get(); }
    MainSplitView &content() const { return *m_content; }

    // How many times the window's content appeared (each one ran the wiring).
    int appearanceCount() const { return m_appearances; }

    // The window-manager hints a styled main window carries: the ones it has, plus
    // title, close, minimise and maximise (a resizable, closable window with a frame).
    static Qt::WindowFlags styledWindowFlags(Qt::WindowFlags flags);

Q_SIGNALS:
    // The accessibility answer of the launch arrived (and was logged).
    void accessibilityChecked(bool trusted);
    // The deferred styling after an appearance ran.
    void windowStyled();

private:
    void setUpTray();
    void contentAppeared();
    void styleFirstVisibleWindow();

    Platform m_platform;
    std::unique_ptr<ModelContext> m_context;

    // The services the session needs behind its guards.
    std::unique_ptr<SoundService> m_soundService;
    std::unique_ptr<AppBlockerService> m_appBlocker;
    std::unique_ptr<BrowserAlertWindow> m_alertWindow;
    std::unique_ptr<BrowserAlertService> m_browserAlert;
    std::unique_ptr<AppUsageService> m_usageService;
    std::unique_ptr<MotionService> m_motionService;

    // The long-lived services, in the order they are made.
    std::unique_ptr<PomodoroTimerService> m_timerService;
    std::unique_ptr<AICoachService> m_coachService;
    std::unique_ptr<AmbientSoundService> m_ambientService;
    std::unique_ptr<TickSoundService> m_tickSoundService;
    std::unique_ptr<ImmersionService> m_immersionService;
    std::unique_ptr<UpdaterService> m_updater;

    MainSplitView *m_content = nullptr;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<TrayController> m_tray;
    int m_appearances = 0;
};

} // namespace vr
