/*
 * Builds the feed address and turns a fetched feed body into an update decision.
 */
#include "core/updates/Updater.h"

#include "core/updates/Versioning.h"

#include <exception>

namespace norvo::Updater {

std::string feedURL(std::string_view host) {
    return "https://" + std::string(host) + std::string(feedPath);
}

UpdateCheckOutcome availableUpdate(std::string_view body, std::string_view currentVersion) {
    UpdateInfo entry;
    try {
        entry = readUpdateInfo(body);
    } catch (const std::exception&) {
        return UpdateCheckOutcome::failed();
    }
    // These checks run before comparing. A current version that is not a version makes `isNewer`
    // false, so such a check reports up to date.
    if (!entry.downloadURL() || !Versioning::isValid(entry.version)) return UpdateCheckOutcome::failed();
    if (!Versioning::isNewer(entry.version, currentVersion)) return UpdateCheckOutcome::upToDate();
    return UpdateCheckOutcome::newer(std::move(entry));
}

} // namespace norvo::Updater
