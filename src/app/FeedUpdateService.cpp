#include "app/FeedUpdateService.h"

#include "updater/FeedCheck.h"

#include <stdexcept>

namespace norvo::app {

UpdateCheckOutcome FeedUpdateService::check(const std::string& currentVersion, std::stop_token stop) {
    updater::HttpsGetRequest request;
    request.url = feedURL_;
    return Updater::check(request, currentVersion, std::move(stop));
}

void FeedUpdateService::install(const UpdateInfo&, const std::optional<QString>&) {
    throw std::runtime_error("this build cannot install updates yet");
}

} // namespace norvo::app
