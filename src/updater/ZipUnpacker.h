#pragma once

#include <cstdint>
#include <filesystem>
#include <stop_token>

namespace norvo::updater {

// How much an update archive may hold.
struct UnpackLimits {
    std::uint64_t maximumEntries = 50'000;
    std::uint64_t maximumBytes = std::uint64_t{4} << 30; // written, all entries together
};

// Unpacks the zip archive `archive` into the new folder `destination` (its
// parent must exist), reading each entry's type and mode from the central
// directory. Only folders and regular files are written, each strictly
// inside `destination`: an absolute name, a ".." part, a link, a device, a
// FIFO or a socket, a name met twice, more entries or more bytes than
// `limits` allow (counted while writing) and an unreadable archive all throw
// unpack. Set-user-ID, set-group-ID and world-write bits are dropped. A stop
// requested on `stop` ends it between entries and blocks with InstallStopped.
void unpackZip(const std::filesystem::path& archive, const std::filesystem::path& destination,
               const UnpackLimits& limits = {}, std::stop_token stop = {});

} // namespace norvo::updater
