#pragma once

#include "editor/ports/Executor.h"
#include "editor/ports/UpdateService.h"

#include <QString>

#include <memory>
#include <mutex>
#include <string>

namespace norvo::updater {
class StartedSwap;
}

namespace norvo::app {

// The self-update over the update feed on the update host, installing
// archives signed with `publicKey` over the running copy.
class FeedUpdateService final : public editor::UpdateService {
public:
    FeedUpdateService(std::string feedURL, std::string publicKey);
    ~FeedUpdateService() override;

    const std::string& feedURL() const { return feedURL_; }

    UpdateCheckOutcome check(const std::string& currentVersion, std::stop_token stop) override;
    // Keeps the swap it started, so that a stop requested later withdraws it.
    void install(const UpdateInfo& entry, const std::optional<QString>& reopening,
                 std::stop_token stop) override;

private:
    std::string feedURL_;
    std::string publicKey_;
    std::mutex mutex_;
    std::unique_ptr<updater::StartedSwap> started_;
};

// The folder of installs' work folders and swap scripts in the user's cache
// ("Norvo Video Frambly/Updates"); empty when there is no cache folder.
QString updatesFolder();

// At start-up: removes the update work folders and swap scripts that no
// running copy holds (left by a copy that was killed or crashed), in the
// background.
void removeAbandonedUpdates(editor::Executor& background);

// At start-up: puts the running copy back at its install path when a swap
// cut short left it only as "<install>.bak" (see
// updater::restoreInterruptedSwap), and names on the standard error the
// entries beside an installed copy that would stop every update.
void restoreInterruptedUpdate();

} // namespace norvo::app
