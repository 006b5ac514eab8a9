#pragma once

#include "editor/services/UpdateService.h"

#include <string>

namespace norvo::app {

// The self-update over the update feed on the update host, installing
// archives signed with `publicKey` over the running copy.
class FeedUpdateService final : public editor::UpdateService {
public:
    FeedUpdateService(std::string feedURL, std::string publicKey)
        : feedURL_(std::move(feedURL)), publicKey_(std::move(publicKey)) {}

    const std::string& feedURL() const { return feedURL_; }

    UpdateCheckOutcome check(const std::string& currentVersion, std::stop_token stop) override;
    void install(const UpdateInfo& entry, const std::optional<QString>& reopening) override;

private:
    std::string feedURL_;
    std::string publicKey_;
};

} // namespace norvo::app
