/*
 * Runs the two update commands over the shared Updates state. A manual check sets
 * isCheckingForUpdate and hands the feed check to Updates::check; its callback clears the flag,
 * stores any entry found, and shows one alert through showResult. A newer outcome leads to
 * promptForUpdate, which can also be called alone once availableUpdate is set. It asks the user,
 * saves the project when needed, sets isUpdating and installs; the install's callback either emits
 * the quit request or clears isUpdating and reports the error. Alerts go through the model's alert
 * service, which returns the button chosen.
 */
#include "editor/commands/session/UpdateChecks.h"

#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/session/ProjectFiles.h"

namespace norvo::editor {

void UpdateChecks::checkForUpdatesManually() {
    Updates& updates = model_.updates();
    // A second press while a check or an install runs does nothing, so no two checks overlap.
    if (updates.isUpdating() || updates.isCheckingForUpdate()) return;
    if (!updates.updatesItself()) {
        inform(QStringLiteral("Updates are managed by this build"),
               QStringLiteral("This copy of Frambly was built from source. Update it the way it was built."));
        return;
    }
    // Set before the check starts so that a press during the check returns at the test above; the
    // completion clears it.
    updates.isCheckingForUpdate.set(true);
    // Runs after this group is gone; the job runner drops it once the model is.
    updates.check([&model = model_](const UpdateCheckOutcome& outcome) {
        // The callback captures only the model, not this object, and builds a fresh UpdateChecks
        // to show the result.
        Updates& checked = model.updates();
        checked.isCheckingForUpdate.set(false);
        // A failed check learnt nothing: an entry found before stays offered.
        if (outcome.kind != UpdateCheckOutcome::Kind::failed) checked.availableUpdate.set(outcome.entry);
        // A newer outcome reaches promptForUpdate, which reads the entry just stored above, so the
        // store has to come first.
        UpdateChecks(model).showResult(outcome);
    });
}

void UpdateChecks::showResult(const UpdateCheckOutcome& outcome) {
    switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::newer:
        promptForUpdate();
        return;
    case UpdateCheckOutcome::Kind::upToDate:
        inform(QStringLiteral("You're up to date"),
               QStringLiteral("Frambly ") + model_.version() + QStringLiteral(" is the latest version."));
        return;
    case UpdateCheckOutcome::Kind::failed:
        inform(QStringLiteral("The update check failed"),
               QStringLiteral("Frambly could not reach the update server. Try again later."));
        return;
    }
}

// Each informational message here has a single OK button, and its answer is ignored.
void UpdateChecks::inform(const QString& message, const QString& informativeText) {
    AlertRequest request;
    request.message = message;
    request.informativeText = informativeText;
    request.buttons = {QStringLiteral("OK")};
    request.style = AlertRequest::Style::informational;
    model_.services().alerts->run(request);
}

void UpdateChecks::promptForUpdate() {
    Updates& updates = model_.updates();
    // Checked again here because the prompt can be reached directly; without an entry there would
    // be nothing to dereference below.
    if (!updates.availableUpdate() || updates.isUpdating() || !updates.updatesItself()) return;
    // Held as a local copy, so the install below uses this entry even if availableUpdate changes
    // while the alert is open.
    const UpdateInfo entry = *updates.availableUpdate();
    const QString version = QString::fromStdString(entry.version);

    AlertRequest request;
    request.message = QStringLiteral("A new version of Frambly is available");
    request.informativeText =
        QStringLiteral("Version ") + version +
        QStringLiteral(" is ready. Frambly will save your open project, update itself and "
                       "reopen the project.");
    request.buttons = {QStringLiteral("Update Now"), QStringLiteral("Later")};
    // Escape maps to Later (index 1), so dismissing the alert postpones the update instead of
    // installing it.
    request.escapeButton = 1;
    request.style = AlertRequest::Style::informational;
    // Any answer but Update Now, Escape included, postpones this version.
    if (model_.services().alerts->run(request).button != 0) {
        updates.postpone(version);
        return;
    }

    // Unsaved changes, and scenes never saved, are saved first; a clean
    // project with a file and an empty new one are not.
    Document& document = editableDocument(model_);
    // For example, a never-saved project with two scenes is saved first, while a never-saved one
    // with no scenes goes straight to install with no file to reopen.
    if (document.isDirty() || (!document.projectURL() && !document.project().scenes.empty())) {
        ProjectFiles(model_).saveProject();
        if (document.isDirty() || !document.projectURL()) return; // cancelled, or the save told why
    }

    // Set before the install so that a check or prompt made meanwhile returns early.
    updates.isUpdating.set(true);
    updates.install(entry, document.projectURL(), [&model = model_](bool installed) {
        if (installed) {
            // On success isUpdating stays set, so no new check or prompt starts before the quit.
            emit model.updates().quitRequest().requested();
            return;
        }
        model.updates().isUpdating.set(false);
        model.status().errorMessage.set(QStringLiteral("The update could not be installed."));
    });
}

} // namespace norvo::editor
