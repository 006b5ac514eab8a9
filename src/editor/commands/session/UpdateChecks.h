#pragma once

#include "core/updates/Updater.h"

#include <QString>

namespace norvo::editor {

class AppModel;

// The update commands: the check the user asks for ("Check for Updates…")
// and the offer of an available update, which saves the open project,
// installs the new version and asks for the ordinary quit.
class UpdateChecks {
public:
    explicit UpdateChecks(AppModel& model) : model_(model) {}

    // Checks the feed unless a check or an update already runs, then offers a
    // newer version (even one put off before) or tells that this one is the
    // latest, that the check failed, or that this build does not update itself.
    void checkForUpdatesManually();
    // Offers `availableUpdate` unless there is none or an update runs. "Later"
    // puts that version off for the launch check; "Update Now" saves the
    // project when it has unsaved changes, or scenes and no file (a cancelled
    // or failed save ends it quietly), then installs with the project's file
    // to reopen. A failed install shows "The update could not be installed.";
    // a successful one asks once for the ordinary quit.
    void promptForUpdate();

private:
    void showResult(const UpdateCheckOutcome& outcome);
    void inform(const QString& message, const QString& informativeText);

    AppModel& model_;
};

} // namespace norvo::editor
