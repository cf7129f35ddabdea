#pragma once

#include "ui/shell/ScreenFactory.h"
#include "ui/shell/ScreenServices.h"

namespace vr {

// The one place that knows every screen of the main window: it fills the shell's
// factory with the screens that exist, each built over the services it uses.
// Wiring a new screen is one line here; a builder left empty keeps its stand-in.
ScreenFactory screenCatalog(const ScreenServices &services);

} // namespace vr
