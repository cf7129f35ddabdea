#include "app/LinuxPlatform.h"

#include "core/Clock.h"
#include "platform/AppCatalog.h"
#include "platform/NullUpdateBackend.h"
#include "platform/SoundModule.h"
#include "platform/linux/AtSpiAccessibility.h"
#include "platform/linux/AtspiBrowserTabs.h"
#include "platform/linux/LogindSleepMonitor.h"
#include "platform/linux/DBusNotifier.h"
#include "platform/linux/SessionBackends.h"
#include "platform/linux/X11WindowOcclusion.h"

namespace vr {

LinuxPlatform::LinuxPlatform(Preferences &preferences, AppCatalog::FirstScan applications)
    : m_preferences(preferences)
    , m_effects(std::make_unique<ModuleEffectPlayer>())
    , m_notifier(std::make_unique<DBusNotifier>())
    , m_tickOutput(std::make_unique<ModuleBufferOutput>())
    , m_ambientPlayers(std::make_unique<ModuleAmbientPlayerFactory>())
    , m_session(std::make_unique<SessionBackends>())
    , m_idleTime(m_session->createIdleTime())
    , m_catalog(std::make_unique<AppCatalog>(std::move(applications)))
    // Without an X server's bell, the sound theme's.
    , m_workspace(m_session->createWorkspace(*m_catalog, [effects = m_effects.get()] { effects->play(QStringLiteral("Beep"), 1.0); }))
    , m_accessibility(std::make_unique<AtSpiAccessibility>())
    , m_browserTabs(std::make_unique<AtspiBrowserTabs>())
    , m_sleepMonitor(std::make_unique<LogindSleepMonitor>())
    , m_updates(std::make_unique<NullUpdateBackend>())
    , m_occlusion(std::make_unique<X11WindowOcclusion>())
{
}

LinuxPlatform::~LinuxPlatform() = default;

VoskenRararApp::Platform LinuxPlatform::platform() const
{
    VoskenRararApp::Platform p;
    p.clock = &Clock::system();
    p.preferences = &m_preferences;
    p.effects = m_effects.get();
    p.notifier = m_notifier.get();
    p.tickOutput = m_tickOutput.get();
    p.ambientPlayers = m_ambientPlayers.get();
    p.idleTime = m_idleTime.get();
    p.workspace = m_workspace.get();
    p.browserTabs = m_browserTabs.get();
    p.sleepMonitor = m_sleepMonitor.get();
    p.accessibility = m_accessibility.get();
    p.updates = m_updates.get();
    p.occlusion = m_occlusion.get();
    p.appCatalog = m_catalog.get();
    return p;
}

} // namespace vr
