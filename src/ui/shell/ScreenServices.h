#pragma once

namespace vr {

class AICoachService;
class AppCatalog;
class AmbientSoundService;
class AppBlockerService;
class AppUsageService;
class Clock;
class ImmersionService;
class ModelContext;
class PomodoroTimerService;
class Preferences;
class SoundService;
class TickSoundService;
class UpdaterService;
class Workspace;

// Everything a screen of the main window may use, handed to every screen builder.
// The composition root fills it once; each service lives for the whole run. A
// screen takes what it needs and holds nothing of the rest.
struct ScreenServices
{
    ModelContext *context = nullptr;
    Clock *clock = nullptr;
    Preferences *preferences = nullptr;
    PomodoroTimerService *timer = nullptr;
    AICoachService *coach = nullptr;
    AmbientSoundService *ambientSounds = nullptr;
    TickSoundService *tickSounds = nullptr;
    ImmersionService *immersion = nullptr;
    AppBlockerService *blocker = nullptr;
    AppUsageService *usage = nullptr;
    SoundService *sounds = nullptr;
    UpdaterService *updater = nullptr;
    // The installed applications (none: the block-list screen finds no names or
    // icons and its picker lists nothing) and the running ones.
    AppCatalog *appCatalog = nullptr;
    Workspace *workspace = nullptr;
};

} // namespace vr
