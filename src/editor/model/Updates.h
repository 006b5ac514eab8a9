#pragma once

#include "core/UpdateInfo.h"
#include "editor/model/Observed.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace norvo::editor {

class JobRunner;
class SettingsStore;
class UpdateService;

// Newer versions of the application: found by the launch check, offered to
// the user, downloaded and installed.
class Updates {
public:
    static constexpr const char* updatePromptedVersionKey = "norvo.video-frambly.updatePromptedVersion";

    // `service` may be empty (no updates in this build); `prompt` offers the
    // available update to the user.
    Updates(std::shared_ptr<UpdateService> service, const SettingsStore& settings, JobRunner& jobs,
            QString version, std::function<void()> prompt);

    Observed<std::optional<UpdateInfo>> availableUpdate;
    // An update is downloaded and installed.
    Observed<bool> isUpdating{false};
    // A check asked for by the user runs.
    Observed<bool> isCheckingForUpdate{false};

    // Starts a GUI-thread job that asks the update service for a newer
    // version, stores the answer in `availableUpdate` and offers an update
    // that was not offered before.
    void checkForUpdate();

private:
    std::shared_ptr<UpdateService> service_;
    const SettingsStore& settings_;
    JobRunner& jobs_;
    QString version_;
    std::function<void()> prompt_;
};

} // namespace norvo::editor
