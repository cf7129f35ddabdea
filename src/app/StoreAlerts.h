#pragma once

#include "core/ModelContext.h"

class QMessageBox;

namespace vr {

class TerminationSignals;

// The message boxes about the store that come before the main window exists or
// after it is gone. Nothing else is on screen then, so they end like the
// application does on SIGTERM, SIGINT or SIGHUP (a logout must not wait on them).
class StoreAlerts final
{
public:
    // Why the store could not be opened, in the interface language, with SQLite's
    // own words in the details.
    static void showOpenFailure(const ModelContext::OpenResult &result, TerminationSignals *termination);

    // Saves what is still pending at the end of the run. While that fails the user
    // is told the changes could not be written and chooses: try again (after
    // freeing some room, say) or end without them. When the end was asked for by a
    // termination signal (before or while the box shows) nobody may be there to
    // answer and a second signal would kill the process: the save is tried again
    // for a few seconds instead, with no box, and the application ends. True when
    // nothing is left unsaved.
    static bool saveBeforeExit(ModelContext &context, TerminationSignals *termination);

    // Runs a box until it is answered or a termination is requested (then it is
    // rejected).
    static void exec(QMessageBox &box, TerminationSignals *termination);
};

} // namespace vr
