#pragma once

#include "app/VoskenRararApp.h"
#include "platform/AppCatalog.h"

#include <memory>

namespace vr {

class AtSpiAccessibility;
class AtspiBrowserTabs;
class LogindSleepMonitor;
class DBusNotifier;
class ModuleAmbientPlayerFactory;
class ModuleBufferOutput;
class ModuleEffectPlayer;
class NullUpdateBackend;
class SessionBackends;
class X11WindowOcclusion;

// The desktop backends of the running application: the workspace and the idle time
// of the session (the Wayland compositor's where it offers them, else X11's), X11
// for covered windows, D-Bus for notifications and accessibility, the sound module
// (libcanberra, a PulseAudio stream, Qt Multimedia) for sounds. No update feed is
// configured, so update checks stay off.
class LinuxPlatform final
{
public:
    // applications: the scan of the installed applications, started earlier.
    LinuxPlatform(Preferences &preferences, AppCatalog::FirstScan applications);
    ~LinuxPlatform();

    VoskenRararApp::Platform platform() const;

private:
    Preferences &m_preferences;
    std::unique_ptr<ModuleEffectPlayer> m_effects;
    std::unique_ptr<DBusNotifier> m_notifier;
    std::unique_ptr<ModuleBufferOutput> m_tickOutput;
    std::unique_ptr<ModuleAmbientPlayerFactory> m_ambientPlayers;
    // Before what it makes: their objects live on its connection.
    std::unique_ptr<SessionBackends> m_session;
    std::unique_ptr<IdleTimeSource> m_idleTime;
    std::unique_ptr<AppCatalog> m_catalog;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<AtSpiAccessibility> m_accessibility;
    std::unique_ptr<AtspiBrowserTabs> m_browserTabs;
    std::unique_ptr<LogindSleepMonitor> m_sleepMonitor;
    std::unique_ptr<NullUpdateBackend> m_updates;
    std::unique_ptr<X11WindowOcclusion> m_occlusion;
};

} // namespace vr
