#pragma once

#include "platform/EffectPlayer.h"

#include <memory>
#include <thread>

namespace vr {

// Named effects as events of the freedesktop sound theme, played through libcanberra.
// The user's sound theme and event-sound switch (GTK settings) are honoured. The
// sound server is talked to on a thread of its own, so neither a slow server nor a
// missing one ever holds up the caller.
class CanberraEffectPlayer final : public EffectPlayer
{
public:
    CanberraEffectPlayer();
    ~CanberraEffectPlayer() override;
    CanberraEffectPlayer(const CanberraEffectPlayer &) = delete;
    CanberraEffectPlayer &operator=(const CanberraEffectPlayer &) = delete;

    void play(const QString &name, double volume) override;

    // The sound-theme event of an effect name; empty for a name it does not know.
    static QString eventIdFor(const QString &name);
    // The volume in decibels that libcanberra takes, from a linear 0..1 volume.
    static double decibelsFor(double volume);

    struct State;

private:
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace vr
