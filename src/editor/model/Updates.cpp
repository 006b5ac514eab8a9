/*
 * Runs update checks and installs as own-thread jobs whose results come back on the GUI thread,
 * and keeps the version the user put off in settings. Every check shares stop_, which is requested
 * once, at destruction. Each install gets a fresh installStop_, which is set back to nostopstate
 * when its outcome is handed over, so a stopInstall after that point requests nothing.
 */
#include "editor/model/Updates.h"

#include "editor/jobs/JobRunner.h"
#include "editor/ports/SettingsStore.h"
#include "editor/ports/UpdateService.h"

namespace norvo::editor {

Updates::Updates(std::shared_ptr<UpdateService> service, SettingsStore& settings, JobRunner& jobs,
                 QString version, std::function<void()> prompt)
    : service_(std::move(service)), settings_(settings), jobs_(jobs), version_(std::move(version)),
      prompt_(std::move(prompt)) {}

Updates::~Updates() {
    // Both sources are stopped before the members go, so running jobs see the stop instead of
    // handing results to a destroyed model.
    stop_.request_stop();
    stopInstall();
}

void Updates::checkForUpdate() {
    jobs_.onMain([this] {
        // A build without an update service skips the check, and availableUpdate keeps whatever
        // value it had.
        if (!service_) return;
        check([this](const UpdateCheckOutcome& outcome) {
            availableUpdate.set(outcome.entry);
            if (!outcome.entry) return;
            const std::optional<QString> postponed = postponedVersion();
            // Prompts unless the found version equals the postponed one: with 2.1 postponed,
            // finding 2.2 prompts again.
            if (!postponed || postponed->toStdString() != outcome.entry->version) prompt_();
        });
    });
}

void Updates::check(std::function<void(const UpdateCheckOutcome&)> then) {
    // The job captures its own copy of the service pointer and version string, so it does not
    // reach into the model while it runs.
    jobs_.onOwnThread([service = service_, version = version_.toStdString(),
                       stop = stop_.get_token()] { return service->check(version, stop); },
                      [then = std::move(then)](JobOutcome<UpdateCheckOutcome> outcome) {
                          // A job that threw is handed over as UpdateCheckOutcome::failed(), so
                          // `then` always runs unless the job's result is never delivered.
                          then(outcome.succeeded() ? outcome.value() : UpdateCheckOutcome::failed());
                      });
}

void Updates::install(UpdateInfo entry, std::optional<QString> reopening,
                      std::function<void(bool installed)> then) {
    // Each install gets its own stop state, and its completion checks the token captured here
    // rather than the member.
    installStop_ = std::stop_source();
    const std::stop_token stop = installStop_.get_token();
    jobs_.onOwnThread([service = service_, entry = std::move(entry), reopening = std::move(reopening),
                       stop] { service->install(entry, reopening, stop); },
                      [this, stop, then = std::move(then)](JobOutcome<Done> outcome) {
                          // A stopped install hands nothing over and leaves installStop_ alone.
                          if (stop.stop_requested()) return;
                          // Dropping the stop state means a later stopInstall cannot withdraw an
                          // install whose outcome was already handed over.
                          installStop_ = std::stop_source(std::nostopstate);
                          then(outcome.succeeded());
                      });
}

void Updates::stopInstall() {
    installStop_.request_stop();
}

std::optional<QString> Updates::postponedVersion() const {
    return settings_.string(QString::fromLatin1(updatePromptedVersionKey));
}

void Updates::postpone(const QString& version) {
    settings_.setString(QString::fromLatin1(updatePromptedVersionKey), version);
}

} // namespace norvo::editor
