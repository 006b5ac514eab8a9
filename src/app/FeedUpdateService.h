#pragma once

#include "editor/services/UpdateService.h"

#include <string>

namespace norvo::app {

// The self-update over the update feed on the update host. Installing is not
// built yet: it fails, which the model reports as a failed install.
class FeedUpdateService final : public editor::UpdateService {
public:
    explicit FeedUpdateService(std::string feedURL) : feedURL_(std::move(feedURL)) {}

    const std::string& feedURL() const { return feedURL_; }

    UpdateCheckOutcome check(const std::string& currentVersion, std::stop_token stop) override;
    void install(const UpdateInfo& entry, const std::optional<QString>& reopening) override;

private:
    std::string feedURL_;
};

} // namespace norvo::app
