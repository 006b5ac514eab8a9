/*
 * Performs one blocking HTTPS GET with the feed's body limit and hands a status-200 body to
 * availableUpdate. Every other result, and any std::exception thrown on the way, becomes failed.
 */
#include "updater/FeedCheck.h"

#include <exception>

namespace norvo::Updater {

UpdateCheckOutcome check(updater::HttpsGetRequest request, std::string_view currentVersion,
                         std::stop_token stop) {
    try {
        // The request is taken by value, so the caller's own limit is overridden on this copy
        // only.
        request.maximumBodySize = maximumFeedSize;
        const auto response = updater::httpsGet(request, std::move(stop));
        if (!response || response->status != 200) return UpdateCheckOutcome::failed();
        return availableUpdate(response->body, currentVersion);
    } catch (const std::exception&) {
        return UpdateCheckOutcome::failed();
    }
}

} // namespace norvo::Updater
