#include "app/StoreAlerts.h"

#include "app/TerminationSignals.h"
#include "core/Localizer.h"
#include "core/Log.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace vr {

void StoreAlerts::exec(QMessageBox &box, TerminationSignals *termination)
{
    // QCoreApplication::quit() does nothing outside the application's own loop,
    // so a box's loop would take the request in without ending.
    QMetaObject::Connection ending;
    if (termination)
        ending = QObject::connect(termination, &TerminationSignals::terminationRequested, &box, &QDialog::reject);
    box.exec();
    QObject::disconnect(ending);
}

void StoreAlerts::showOpenFailure(const ModelContext::OpenResult &result, TerminationSignals *termination)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vosken Rarar"), ModelContext::userMessage(result),
                    QMessageBox::NoButton);
    box.setObjectName(QStringLiteral("storeOpenFailure"));
    box.addButton(QMessageBox::Ok);
    if (!result.errorText.isEmpty())
        box.setDetailedText(result.errorText);
    exec(box, termination);
}

namespace {

// The waits between the tries of a save at an end asked for by a signal: a lock
// another program holds, a disk being cleaned, get a few seconds in all, well
// within what a session manager gives before it kills.
constexpr int kRetryWaitsMs[] = {100, 200, 400, 800, 1000};

bool saveWhileEnding(ModelContext &context)
{
    for (const int waitMs : kRetryWaitsMs) {
        // The application's loop is over: this one runs the timers (the autosave's,
        // a test's) while waiting.
        QEventLoop wait;
        QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
        wait.exec();
        if (!context.hasChanges() || context.save())
            return true;
    }
    Log::line(QStringLiteral("Store: the application ends without the changes it could not save, on a termination "
                             "request (%1).")
                  .arg(context.lastSaveError()));
    return false;
}

} // namespace

bool StoreAlerts::saveBeforeExit(ModelContext &context, TerminationSignals *termination)
{
    while (context.hasChanges() && !context.save()) {
        if (termination && termination->requested())
            return saveWhileEnding(context);
        const auto problem = context.saveProblem();
        const QString cause = localized(problem ? problem->causeKey : VR_KEY("store_cause_unknown"));
        QMessageBox box(QMessageBox::Warning, localized(QStringLiteral("store_unsaved_at_quit_title")),
                        localizedArgs(QStringLiteral("store_unsaved_at_quit_message"), cause), QMessageBox::NoButton);
        box.setObjectName(QStringLiteral("unsavedChangesAtQuit"));
        box.setDetailedText(context.lastSaveError());
        QPushButton *retry = box.addButton(localized(QStringLiteral("retry_button")), QMessageBox::AcceptRole);
        retry->setObjectName(QStringLiteral("retryButton"));
        QPushButton *quit = box.addButton(localized(QStringLiteral("quit_without_saving_button")),
                                          QMessageBox::DestructiveRole);
        quit->setObjectName(QStringLiteral("quitWithoutSavingButton"));
        // Trying again is harmless; losing the changes takes a deliberate choice,
        // never a key pressed to get rid of the box.
        box.setDefaultButton(retry);
        box.setEscapeButton(retry);
        exec(box, termination);
        if (termination && termination->requested())
            return saveWhileEnding(context);
        if (box.clickedButton() != retry) {
            Log::line(QStringLiteral("Store: the application ends without the changes it could not save."));
            return false;
        }
    }
    return true;
}

} // namespace vr
