#pragma once

#include "core/Log.h"
#include "core/TaskItem.h"
#include "core/TaskPriority.h"
#include "core/TaskStatus.h"
#include "services/PomodoroTimerService.h"
#include "services/SoundService.h"
#include "services/TickSoundService.h"
#include "support/ManualClock.h"
#include "support/RecordingAudioOutput.h"
#include "support/RecordingEffectPlayer.h"
#include "support/RecordingGuards.h"
#include "support/RecordingNotifier.h"
#include "support/TemporaryStore.h"
#include "support/TestEnvironment.h"

#include <QUuid>

namespace vr::test {

// A focus-session timer with recording doubles around it on a manual clock, a real
// store and a tick-sound service, for the screens that show and drive the timer.
struct TimerFixture
{
    TimerFixture()
        : store(clock)
    {
        timer.setModelContext(&store.context());
        timer.setTickSoundService(&ticks);
    }

    void runSeconds(int s) { clock.advance(qint64(s) * 1000); }

    TaskItem *newTask(const QString &title)
    {
        auto *task = new TaskItem(QUuid::createUuid(), title, QString(), TaskStatus::todo, TaskPriority::medium,
                                  std::nullopt, std::nullopt, clock.now());
        store.context().insert(task);
        return task;
    }

    ManualClock clock;
    TestEnvironment env;
    TemporaryStore store;
    RecordingEffectPlayer player;
    SoundService soundService{player};
    RecordingNotifier notifier;
    QStringList calls;
    RecordingApplicationBlocker blocker{calls};
    RecordingUsageTracker tracker{calls};
    RecordingInactivityMonitor monitor{calls};
    RecordingAudioOutput audio;
    TickSoundService ticks{env.preferences(), audio, clock};
    LogCapture log;
    PomodoroTimerService timer{clock, soundService, notifier, blocker, tracker, monitor};
};

} // namespace vr::test
