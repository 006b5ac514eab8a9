#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace norvo::updater {

// The private folder that holds installs' work folders and swap scripts:
// made with mode 0700 when missing (its parents as needed). Throws
// std::system_error unless it is then a folder of this user's, not a link,
// that no group or other user can write: anyone else who could write there
// could swap code in after verification.
void preparePrivateBase(const std::filesystem::path& base);

// The work folder `name` in the private base, made afresh (mode 0700):
// whatever an earlier install of this process left there is removed first,
// and a failure to remove it throws.
std::filesystem::path freshWorkFolder(const std::filesystem::path& base, const std::string& name);

namespace NorvoSelfUpdater {

// The swap script's line that starts the installed copy ("$2") again, with
// the project ("$3") after "--" when there is one.
std::string relaunchLine(bool reopening);

// The swap script: waits while process `waitFor` lives, swaps the new copy
// ("$1") into the installed one's place ("$2"), keeping the installed copy
// whenever a step fails, relaunches, then removes the work folder ("$4",
// only when it is "norvo-update-<digits>" beside the script) and itself.
std::string swapScript(pid_t waitFor, bool reopening);

// Writes the swap script for `waitFor` atomically to `scriptPath` (mode
// 0700) and starts it with /bin/sh in a session of its own, detached from
// this process's terminal, streams and process group; returns its process
// (a child of this one). Throws std::system_error when it cannot.
pid_t launchSwap(const std::filesystem::path& newApp, const std::filesystem::path& destination,
                 const std::filesystem::path& workFolder, const std::filesystem::path& scriptPath,
                 const std::optional<std::filesystem::path>& reopening, pid_t waitFor);

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
