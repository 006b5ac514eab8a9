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

namespace NorvoSelfUpdater {

// The swap script's line that starts the installed copy ("$2") again, with
// the project ("$3") after "--" when there is one.
std::string relaunchLine(bool reopening);

// The swap script: first puts back the backup of a swap that was cut short
// between its renames (when nothing is at the installed path); waits while
// process `waitFor` lives; ends at once, doing nothing, when its own file is
// gone (the install was withdrawn); stages the new copy ("$1") beside the
// installed one ("$2") in a folder only the user can write, without group-
// or other-write bits, and swaps it in (in one exchange when the installed
// or the new copy has its exchange program and the file system allows it,
// else by two renames), keeping the installed copy whenever a step fails and refusing to
// touch a "$2.new" or "$2.bak" it did not make;
// relaunches, then removes the work folder ("$4", only when it is
// "norvo-update-<digits>" beside the script) and itself.
std::string swapScript(pid_t waitFor, bool reopening);

// Writes the swap script for `waitFor` atomically to `scriptPath` (mode
// 0700) and starts it with /bin/sh in a session of its own, detached from
// this process's terminal, streams and process group; returns its process
// (a child of this one). The descriptor `heldFolder` (the work folder's
// lock, see WorkFolder), when given, stays open in the script until it
// ends. Throws std::system_error when it cannot.
pid_t launchSwap(const std::filesystem::path& newApp, const std::filesystem::path& destination,
                 const std::filesystem::path& workFolder, const std::filesystem::path& scriptPath,
                 const std::optional<std::filesystem::path>& reopening, pid_t waitFor, int heldFolder = -1);

} // namespace NorvoSelfUpdater

} // namespace norvo::updater
