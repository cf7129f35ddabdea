#include "app/VoskenRararApp.h"

#include "app/AfterFirstPaint.h"
#include "core/Log.h"
#include "core/ModelContext.h"
#include "core/Palette.h"
#include "platform/Accessibility.h"
#include "platform/Workspace.h"
#include "services/AICoachService.h"
#include "services/AmbientSoundService.h"
#include "services/AppBlockerService.h"
#include "services/AppUsageService.h"
#include "services/BrowserAlertService.h"
#include "services/ImmersionService.h"
#include "services/MotionService.h"
#include "services/SessionGuards.h"
#include "services/SoundService.h"
#include "services/TickSoundService.h"
#include "services/UpdaterService.h"
#include "ui/kit/ScreenPresence.h"
#include "ui/kit/VoskenLogo.h"
#include "ui/screens/ScreenCatalog.h"
#include "ui/shell/BrowserAlertOverlay.h"
#include "ui/shell/BrowserAlertWindow.h"
#include "ui/shell/ImmersionOverlayView.h"
#include "ui/shell/MainSplitView.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/TrayController.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vr {

VoskenRararApp::VoskenRararApp(const Platform &platform, std::unique_ptr<ModelContext> context, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
    , m_context(std::move(context))
{
    Q_ASSERT(m_context);
    Preferences &preferences = *m_platform.preferences;
    // What only pleases the eye rests while our windows are covered.
    ScreenPresence::setOcclusion(m_platform.occlusion);

    m_soundService = std::make_unique<SoundService>(*m_platform.effects);
    m_appBlocker = std::make_unique<AppBlockerService>(preferences, *m_platform.workspace);
    m_alertWindow = std::make_unique<BrowserAlertWindow>();
    m_browserAlert = std::make_unique<BrowserAlertService>(*m_platform.workspace, m_alertWindow.get());
    m_usageService = std::make_unique<AppUsageService>(*m_platform.clock, *m_appBlocker, *m_platform.workspace,
                                                       *m_platform.browserTabs, *m_browserAlert,
                                                       m_platform.sleepMonitor);
    m_motionService = std::make_unique<MotionService>(*m_platform.clock, preferences, *m_platform.idleTime);

    // In start-up order: the timer, the coach, the ambient sounds, the ticks, the
    // immersion state, the update checker.
    m_timerService = std::make_unique<PomodoroTimerService>(*m_platform.clock, *m_soundService, *m_platform.notifier,
                                                            *m_appBlocker, *m_usageService, *m_motionService);
    m_coachService = std::make_unique<AICoachService>(*m_platform.clock, *m_appBlocker);
    m_ambientService = std::make_unique<AmbientSoundService>(preferences, *m_platform.ambientPlayers);
    m_tickSoundService = std::make_unique<TickSoundService>(preferences, *m_platform.tickOutput, *m_platform.clock);
    m_immersionService = std::make_unique<ImmersionService>();
    m_updater = std::make_unique<UpdaterService>(*m_platform.updates);
    // "app_language" is read by the Localizer the preferences were installed into;
    // the window follows its changes.

    ScreenServices services;
    services.context = m_context.get();
    services.clock = m_platform.clock;
    services.preferences = m_platform.preferences;
    services.timer = m_timerService.get();
    services.coach = m_coachService.get();
    services.ambientSounds = m_ambientService.get();
    services.tickSounds = m_tickSoundService.get();
    services.immersion = m_immersionService.get();
    services.blocker = m_appBlocker.get();
    services.usage = m_usageService.get();
    services.sounds = m_soundService.get();
    services.updater = m_updater.get();
    services.appCatalog = m_platform.appCatalog;
    services.workspace = m_platform.workspace;
    m_content = new MainSplitView(m_context.get(), *m_timerService, screenCatalog(services));
    m_window = std::make_unique<MainWindow>(m_content, *m_updater);
    m_window->setImmersionOverlay(new ImmersionOverlayView(*m_immersionService));
    // Given before the first show, so styling on appearance never re-creates it.
    m_window->setWindowFlags(styledWindowFlags(m_window->windowFlags()));
    connect(m_content, &MainSplitView::appeared, this, &VoskenRararApp::contentAppeared);
}

VoskenRararApp::~VoskenRararApp()
{
    m_tray.reset();
    // The window and its screens go first: they hold on to the services and records.
    m_window.reset();
}

void VoskenRararApp::launch()
{
    m_window->show();
    m_window->bringForward();
    m_window->applicationMenu()->setTitle(QStringLiteral("Vosken Rarar"));

    // Once the window is on screen: the tray (its menu's icons are drawn from their
    // symbols, and its host is asked about over the display) and the icon theme's
    // folders. The session records stay in the file until a reader wants them (the
    // statistics, a work phase that will store one, a deletion): as objects they take
    // several megabytes in a long-used store.
    AfterFirstPaint::run(m_window.get(), this, [this] {
        setUpTray();
        const QIcon icon = VoskenLogo::applicationIcon();
        QApplication::setWindowIcon(icon);
        if (m_tray && m_tray->panelAction())
            m_tray->panelAction()->setIcon(icon);
    });

    QPointer<VoskenRararApp> self(this);
    m_platform.accessibility->queryTrusted([self](bool trusted) {
        Log::line(QStringLiteral("VoskenPlannerApp: Accessibility permissions granted: ")
                  + (trusted ? QStringLiteral("true") : QStringLiteral("false")));
        if (self)
            Q_EMIT self->accessibilityChecked(trusted);
    });
}

void VoskenRararApp::bringForward()
{
    m_window->bringForward();
    if (m_platform.workspace)
        m_platform.workspace->activateOwnWindow();
}

void VoskenRararApp::setUpTray()
{
    // The session in the tray; without a tray host the panel is reached from the
    // application menu and closing the window quits.
    if (m_tray)
        return;
    const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    m_tray = std::make_unique<TrayController>(*m_timerService, m_window.get(), trayAvailable);
    connect(m_tray.get(), &TrayController::quitRequested, qApp, &QCoreApplication::quit);
    if (!trayAvailable && m_tray->panelAction())
        m_window->applicationMenu()->addAction(m_tray->panelAction());
}

void VoskenRararApp::contentAppeared()
{
    ++m_appearances;
    ModelContext *context = m_context.get();
    m_timerService->setModelContext(context);
    m_timerService->setTickSoundService(m_tickSoundService.get());
    m_usageService->setModelContext(context);
    // A repeated appearance keeps one subscription per event source.
    m_coachService->setupSubscriptions(*m_timerService);
    // Styling waits for a later turn, after this appearance has been handled.
    QTimer::singleShot(0, this, &VoskenRararApp::styleFirstVisibleWindow);
}

Qt::WindowFlags VoskenRararApp::styledWindowFlags(Qt::WindowFlags flags)
{
    return flags | Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
}

void VoskenRararApp::styleFirstVisibleWindow()
{
    // The main window when it shows, else the first visible window (none: nothing).
    QWidget *window = m_window && m_window->isVisible() ? m_window.get() : nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (window)
            break;
        if (w->isVisible() && w->windowType() == Qt::Window)
            window = w;
    }
    if (!window)
        return;
    const Qt::WindowFlags wanted = styledWindowFlags(window->windowFlags());
    if (wanted != window->windowFlags()) {
        // Changing the hints of a shown window re-creates it: show it again.
        const bool visible = window->isVisible();
        window->setWindowFlags(wanted);
        if (visible)
            window->show();
    }
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Palette::bgBase());
    window->setPalette(p);
    window->setAutoFillBackground(true);
    Q_EMIT windowStyled();
}

} // namespace vr
