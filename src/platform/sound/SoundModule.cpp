// The sound module: the program opens it (and so Qt's multimedia library) only when
// an ambient sound is to play. See platform/LoopedSound.h.
#include "platform/sound/GaplessAmbientPlayer.h"

extern "C" Q_DECL_EXPORT vr::LoopedSound *vosken_create_looped_sound(const QUrl &file, QString *error)
{
    return vr::createGaplessAmbientPlayer(file, error).release();
}
