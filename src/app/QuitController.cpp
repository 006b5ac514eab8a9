/*
 * Routes every quit request through one flow that may ask questions, wait for an export to stop,
 * and then call the terminate callback. eventFilter turns a close of the watched window into
 * requestQuit, commitData answers the session manager, and terminateWithoutQuestions answers a
 * termination signal. shouldTerminate ends any voice-over, asks about a running export and unsaved
 * changes, and answers terminateNow, cancel or terminateLater. finished_ keeps the callback from
 * running twice, and waitingForExport_ blocks new requests until the export's cancel callback
 * calls finish, which prepares the session and terminates.
 */
#include "app/QuitController.h"

#include "editor/AppModel.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/session/Session.h"
#include "editor/commands/work/ExportRun.h"
#include "editor/commands/work/VoiceOverRecording.h"

#include <QCloseEvent>
#include <QSessionManager>
#include <QWidget>

namespace norvo::app {

using editor::AlertRequest;

QuitController::QuitController(std::function<void()> terminate, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)) {}

void QuitController::watchClose(QWidget* window) {
    // Only one window is watched at a time. Switching windows takes the filter off the old one
    // first, and the QPointer turns this into a no-op for a window that was already destroyed.
    if (watched_) watched_->removeEventFilter(this);
    watched_ = window;
    if (window != nullptr) window->installEventFilter(this);
}

bool QuitController::eventFilter(QObject* watched, QEvent* event) {
    // The close is ignored so the window stays open while the questions run. Once finished_ is
    // set, closes pass through so that termination can really close the window.
    if (watched == watched_ && event->type() == QEvent::Close && !finished_) {
        event->ignore();
        requestQuit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void QuitController::requestQuit() {
    // A repeated request while the export is stopping, or after termination, does nothing.
    // terminateLater needs no action here because the export callback terminates.
    if (waitingForExport_ || finished_) return;
    if (shouldTerminate() == Reply::terminateNow) {
        finished_ = true;
        terminate_();
    }
}

void QuitController::commitData(QSessionManager& manager) {
    // Without interaction no dialog may be shown, so the quit goes ahead without questions.
    if (!manager.allowsInteraction()) {
        terminateWithoutQuestions();
        return;
    }
    // release is called after both answers, to hand control back to the session manager.
    if (shouldTerminate() == Reply::cancel) manager.cancel();
    manager.release();
}

QuitController::Reply QuitController::shouldTerminate() {
    // Before attach there is nothing to save or stop.
    if (model_ == nullptr) return Reply::terminateNow;
    editor::AppModel& model = *model_;
    editor::Alerts& alerts = *model.services().alerts;

    editor::VoiceOverRecording recording(model);
    // Any pending or running voice-over is ended before the questions below, whatever their
    // answers turn out to be.
    recording.cancelPendingStart();
    if (model.voiceOver().isRecordingVoice()) recording.finishVoiceOver();

    // Read once, so the final branch follows this question's answer even if the export state
    // changes while the save dialog is open.
    const bool exporting = model.exportState().isExporting();
    if (exporting) {
        // Escape keeps the export running.
        const AlertRequest question{.message = exportMessage,
                                    .informativeText = exportInformativeText,
                                    .buttons = {continueExportingButton, stopAndQuitButton},
                                    .style = AlertRequest::Style::warning,
                                    .escapeButton = 0};
        // Index 1 is Stop and Quit. Continue Exporting or Escape (index 0) cancels the quit.
        if (alerts.run(question).button != 1) return Reply::cancel;
    }

    if (model.document().isDirty()) {
        const AlertRequest question{.message = saveMessage,
                                    .buttons = {saveButton, cancelButton, dontSaveButton},
                                    .style = AlertRequest::Style::warning,
                                    .escapeButton = 1};
        // The answer indexes the buttons: 0 is Save, 1 is Cancel (also Escape), and 2 is Don't
        // Save.
        const int answer = alerts.run(question).button;
        if (answer == 0) {
            editor::ProjectFiles(model).saveProject();
            // A save that fails or is cancelled leaves the document dirty, so the quit is
            // cancelled rather than losing changes.
            if (model.document().isDirty()) return Reply::cancel;
        } else if (answer != 2) {
            return Reply::cancel;
        }
    }

    if (exporting) {
        // The export is stopped only after both questions pass, so cancelling the save question
        // leaves the export running.
        terminateAfterExport();
        return Reply::terminateLater;
    }
    editor::Session(model).prepareForTermination();
    return Reply::terminateNow;
}

void QuitController::terminateWithoutQuestions() {
    if (finished_) return;
    if (model_ == nullptr) {
        finished_ = true;
        terminate_();
        return;
    }
    // Set before any wait, so a quit that is already waiting for the export also keeps the
    // recovery file when it finishes.
    keepRecoveryWhenDirty_ = true;
    if (model_->exportState().isExporting()) {
        // If requestQuit already started the cancel, its callback will call finish, so a second
        // cancel is not started.
        if (!waitingForExport_) terminateAfterExport();
        return;
    }
    finish();
}

void QuitController::terminateAfterExport() {
    waitingForExport_ = true;
    // The QPointer makes the cancel callback do nothing if the controller is destroyed before the
    // export stops.
    QPointer<QuitController> self(this);
    editor::ExportRun(*model_).cancelExport([self] {
        if (self) self->finish();
    });
}

void QuitController::finish() {
    // Reached both from the export callback and directly, so the guard keeps cleanup and
    // termination to a single run.
    if (finished_) return;
    finished_ = true;
    waitingForExport_ = false;
    editor::Session(*model_).prepareForTermination(keepRecoveryWhenDirty_);
    terminate_();
}

} // namespace norvo::app
