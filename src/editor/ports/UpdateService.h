#pragma once

#include "core/updates/UpdateInfo.h"
#include "core/updates/Updater.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <string>

namespace norvo::editor {

// The self-update as the editor model uses it: reading the update feed and
// installing an entry of it. Both block and run on background threads.
class UpdateService {
public:
    virtual ~UpdateService() = default;
    // Reads the update feed and judges it against `currentVersion`: a newer
    // entry, nothing newer, or failed. Never throws; gives up (failed) once
    // `stop` is requested.
    virtual UpdateCheckOutcome check(const std::string& currentVersion, std::stop_token stop) = 0;
    // Downloads, verifies and installs `entry`, to start with the project file
    // `reopening` (none: no project). Throws on any failure; once it returns,
    // the application must quit so that the new version can take its place.
    // A stop requested on `stop` ends a running install (it throws, leaving
    // nothing behind) and, after it returned, withdraws it: nothing is then
    // swapped in or started when the application quits.
    virtual void install(const UpdateInfo& entry, const std::optional<QString>& reopening,
                         std::stop_token stop) = 0;
};

} // namespace norvo::editor
