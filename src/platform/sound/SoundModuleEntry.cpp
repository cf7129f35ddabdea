// The sound module: the program opens it (and so Qt's multimedia library,
// libcanberra and PulseAudio) only when a sound is first to be heard. See
// platform/SoundModule.h.
#include "platform/sound/CanberraEffectPlayer.h"
#include "platform/sound/GaplessAmbientPlayer.h"
#include "platform/sound/PulseTickOutput.h"

extern "C" Q_DECL_EXPORT vr::LoopedSound *vosken_create_looped_sound(const QUrl &file, QString *error)
{
    return vr::createGaplessAmbientPlayer(file, error).release();
}

extern "C" Q_DECL_EXPORT vr::EffectPlayer *vosken_create_effect_player()
{
    return new vr::CanberraEffectPlayer;
}

extern "C" Q_DECL_EXPORT vr::AudioBufferOutput *vosken_create_buffer_output()
{
    return new vr::PulseTickOutput;
}
