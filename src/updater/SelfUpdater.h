#pragma once

#include "core/UpdateInfo.h"
#include "updater/NorvoSelfUpdater.h"
#include "updater/NorvoSelfUpdaterError.h"

#include <exception>
#include <filesystem>
#include <optional>

namespace norvo::updater::SelfUpdater {

// The installer's errors as the editor sees them, case for case.
enum class UpdateError { download, checksum, unpack, notFound, badSignature, wrongApp, readOnlyLocation };

class UpdateFailure : public std::exception {
public:
    explicit UpdateFailure(UpdateError error) : error_(error) {}
    UpdateError error() const { return error_; }
    const char* what() const noexcept override;

private:
    UpdateError error_;
};

// The case of `error` that has the same name.
UpdateError updateError(NorvoSelfUpdaterError error);

// The name of installs' work folders and scripts, before "-<pid>".
inline constexpr const char* temporaryName = "norvo-update";

// Installs `entry`, to reopen `reopening` after the relaunch: an entry
// without a download address throws download before anything is touched;
// the installer's errors are thrown as the UpdateError of the same case,
// other errors pass unchanged. Once it returns the application must quit.
void install(const UpdateInfo& entry, const std::optional<std::filesystem::path>& reopening,
             const InstallSettings& settings);

} // namespace norvo::updater::SelfUpdater
