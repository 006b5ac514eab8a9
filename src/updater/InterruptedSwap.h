#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace norvo::updater {

// The file a swap puts into each folder it makes or moves beside the
// installed copy ("<install>.new", "<install>.bak"): no such entry without it
// is ever touched.
inline constexpr const char* swapMarkName = ".norvo-update-swap";

// The program, in a copy's "bin", that exchanges two folders for the swap.
inline constexpr const char* exchangeProgramName = "norvo-frambly-exchange";

// Exchanges the entries at `first` and `second` in one step, so that neither
// path is ever missing; returns 0, or the system's error (EINVAL or ENOSYS
// where the file system cannot, ENOENT when either is missing) with nothing
// changed.
int exchangeEntries(const std::filesystem::path& first, const std::filesystem::path& second);

// What the check of an installed copy's surroundings found.
struct SwapSurroundings {
    // The install path: the copy that runs there, or the path its backup was
    // put back to.
    std::filesystem::path installPath;
    // Whether a backup of a swap cut short was put back.
    bool restored = false;
    // "<install>.new" and "<install>.bak" entries that no swap made: never
    // touched, and no update can be swapped in while they are there.
    std::vector<std::filesystem::path> foreign;

    // A line per foreign entry, naming it; empty when there is none.
    std::string message() const;
};

// Checks the surroundings of the copy rooted at `root` (the install path, or
// its "<install>.bak" when that copy runs from its backup). A swap killed
// between moving the installed copy aside and moving the new one in left the
// install path empty and the old copy in a marked "<install>.bak": this puts
// it back. Entries the swap did not make are only named. Does nothing for a
// relative path. Never throws.
SwapSurroundings restoreInterruptedSwap(const std::filesystem::path& root);

} // namespace norvo::updater
