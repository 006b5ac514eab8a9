#pragma once

#include "core/UpdateInfo.h"

#include <optional>
#include <string>

namespace norvo::editor {

class AppModel;

// The self-update subsystem as the editor model's launch check uses it.
class UpdateService {
public:
    virtual ~UpdateService() = default;
    // Reads the update feed; the entry of a newer version, or none. Blocks,
    // runs on a background thread and never throws.
    virtual std::optional<UpdateInfo> check(const std::string& currentVersion) = 0;
    // Offers the model's available update to the user (GUI thread).
    virtual void promptForUpdate(AppModel& model) = 0;
};

} // namespace norvo::editor
