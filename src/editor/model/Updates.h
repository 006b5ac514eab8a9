#pragma once

#include "core/updates/UpdateInfo.h"
#include "core/updates/Updater.h"
#include "editor/model/Observed.h"
#include "editor/model/QuitRequest.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace norvo::editor {

class JobRunner;
class SettingsStore;
class UpdateService;

// Newer versions of the application: found by the launch check or a check the
// user asked for, offered to the user, downloaded and installed.
class Updates {
public:
    static constexpr const char* updatePromptedVersionKey = "norvo.video-frambly.updatePromptedVersion";

    // `service` may be empty (a build that does not update itself); `prompt`
    // offers the available update to the user.
    Updates(std::shared_ptr<UpdateService> service, SettingsStore& settings, JobRunner& jobs, QString version,
            std::function<void()> prompt);
    // Stops a check that still runs, and an install as stopInstall does.
    ~Updates();
    Updates(const Updates&) = delete;
    Updates& operator=(const Updates&) = delete;

    Observed<std::optional<UpdateInfo>> availableUpdate;
    // An update is downloaded and installed, or was and the quit waits.
    Observed<bool> isUpdating{false};
    // A check asked for by the user runs.
    Observed<bool> isCheckingForUpdate{false};

    // False in a build that does not update itself (built from source).
    bool updatesItself() const { return service_ != nullptr; }

    // The launch check: starts a GUI-thread job that asks the update service
    // for a newer version, stores the answer in `availableUpdate` (a failed
    // check counts as none) and offers a version the user did not put off.
    void checkForUpdate();
    // Reads the feed in the background and hands what it found to `then` on
    // the GUI thread (not after the model is gone). Needs the service.
    void check(std::function<void(const UpdateCheckOutcome&)> then);
    // Installs `entry` in the background, to reopen `reopening`, and hands
    // whether it succeeded to `then` on the GUI thread, unless the install
    // was stopped meanwhile. Needs the service.
    void install(UpdateInfo entry, std::optional<QString> reopening,
                 std::function<void(bool installed)> then);
    // The application quits: an install whose outcome has not been handed
    // over yet is stopped (a running one ends and removes what it made; one
    // that finished is withdrawn), so nothing is swapped in or started after
    // the quit. Once the outcome was handed over, the quit the update asks
    // for lets its swap go ahead.
    void stopInstall();

    // The version whose offer the user last put off ("Later").
    std::optional<QString> postponedVersion() const;
    void postpone(const QString& version);

    // Asks for the application's ordinary quit (after an installed update).
    QuitRequest& quitRequest() { return quitRequest_; }

private:
    std::shared_ptr<UpdateService> service_;
    SettingsStore& settings_;
    JobRunner& jobs_;
    QString version_;
    std::function<void()> prompt_;
    std::stop_source stop_;
    std::stop_source installStop_{std::nostopstate};
    QuitRequest quitRequest_;
};

} // namespace norvo::editor
