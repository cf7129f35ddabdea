#pragma once

#include <QString>

namespace vr {

// Whether a graphical display can be reached before Qt tries (and aborts) on its
// own. On failure, why holds a sentence for the user.
bool displayAvailable(QString *why);

} // namespace vr
