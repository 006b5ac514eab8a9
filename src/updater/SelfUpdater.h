#pragma once

#include "core/updates/UpdateInfo.h"
#include "updater/NorvoSelfUpdater.h"
#include "updater/NorvoSelfUpdaterError.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stop_token>

namespace norvo::updater::SelfUpdater {

// The installer's errors as the editor sees them, case for case.
enum class UpdateError {
    download,
    checksum,
    unpack,
    notFound,
    badSignature,
    wrongApp,
    readOnlyLocation,
    wrongVersion
};

class UpdateFailure : public std::exception {
public:
    explicit UpdateFailure(UpdateError error) : error_(error) {}
    UpdateError error() const { return error_; }
    const char* what() const noexcept override;

private:
    UpdateError error_;
};

// The case of `error` that has the same name, and back.
UpdateError updateError(NorvoSelfUpdaterError error);
NorvoSelfUpdaterError installerError(UpdateError error);

// The name of installs' work folders and scripts, before "-<pid>".
inline constexpr const char* temporaryName = "norvo-update";

// Installs `entry`, to reopen `reopening` after the relaunch: an entry
// without a download address throws download before anything is touched;
// the installer's errors are thrown as the UpdateError of the same case,
// other errors (InstallStopped among them) pass unchanged. Once it returns
// the application must quit; a stop requested on `stop` while the result
// lives withdraws the swap (see NorvoSelfUpdater::install).
StartedSwap install(const UpdateInfo& entry, const std::optional<std::filesystem::path>& reopening,
                    const InstallSettings& settings, std::stop_token stop = {});

} // namespace norvo::updater::SelfUpdater
