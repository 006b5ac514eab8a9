/*
 * Builds the update service from the host and key configured at build time. If either is empty, no
 * service is created.
 */
#include "app/UpdateBuild.h"

#include "app/FeedUpdateService.h"
#include "core/updates/Updater.h"

namespace norvo::app {

UpdateBuild UpdateBuild::configured() {
    return {NORVO_UPDATE_HOST, NORVO_UPDATE_PUBLIC_KEY};
}

std::shared_ptr<editor::UpdateService> makeUpdateService(const UpdateBuild& build) {
    // Either value empty returns nullptr, so callers must handle the case of no service.
    if (build.publicKey.empty() || build.host.empty()) return nullptr;
    return std::make_shared<FeedUpdateService>(Updater::feedURL(build.host), build.publicKey);
}

} // namespace norvo::app
