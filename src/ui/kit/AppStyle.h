#pragma once

class QApplication;

namespace vr {

// The dark look of the whole application: Fusion with a palette made from the
// colour palette.
void applyAppStyle(QApplication &app);

} // namespace vr
