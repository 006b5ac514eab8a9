/*
 * Recovers from a swap killed midway and reports entries beside an install that no swap made.
 * madeBySwap recognises the swap's own folders by their mark file; restoreInterruptedSwap first
 * maps a copy running from its marked backup to the install path, renames that backup back when
 * the install path is absent, and then lists unmarked ".new" and ".bak" entries. exchangeEntries
 * wraps renameat2 with RENAME_EXCHANGE.
 */
#include "updater/InterruptedSwap.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace norvo::updater {

namespace {

constexpr std::string_view backupSuffix = ".bak";

bool isAbsent(const std::filesystem::path& path) {
    struct stat facts {};
    // Only ENOENT counts as absent; a path lstat fails on for another reason counts as present, so
    // nothing is renamed onto it.
    return ::lstat(path.c_str(), &facts) != 0 && errno == ENOENT;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.string() + std::string(suffix));
}

// Whether `path` is a folder (not a link) holding the swap's mark.
bool madeBySwap(const std::filesystem::path& path) {
    struct stat facts {};
    // lstat rather than stat, so a link to a marked folder is not taken for the swap's own.
    if (::lstat(path.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) return false;
    return ::lstat((path / swapMarkName).c_str(), &facts) == 0 && S_ISREG(facts.st_mode);
}

} // namespace

int exchangeEntries(const std::filesystem::path& first, const std::filesystem::path& second) {
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return 0;
    return errno;
}

std::string SwapSurroundings::message() const {
    std::string text;
    for (const auto& entry : foreign)
        text += (text.empty() ? "" : "\n") + entry.string() +
                " was not made by an update: it was left alone, and no update can be put in place beside it.";
    return text;
}

SwapSurroundings restoreInterruptedSwap(const std::filesystem::path& given) {
    std::filesystem::path root = given.lexically_normal();
    if (!root.has_filename()) root = root.parent_path();
    // A relative path, or the root folder itself, is returned untouched with nothing checked.
    if (!root.is_absolute() || !root.has_filename()) return {root};
    // A copy started from the backup the cut-short swap left.
    const std::string name = root.filename().string();
    // The length test keeps a bare ".bak" out; "Frambly.bak" maps to "Frambly", and only when that
    // path is absent.
    if (name.size() > backupSuffix.size() && name.ends_with(backupSuffix) && madeBySwap(root)) {
        const auto installPath = root.parent_path() / name.substr(0, name.size() - backupSuffix.size());
        if (isAbsent(installPath)) root = installPath;
    }

    SwapSurroundings found{root};
    const auto backup = withSuffix(root, backupSuffix);
    // The mark is removed after the rename so the restored copy no longer looks like a swap's
    // folder.
    if (isAbsent(root) && madeBySwap(backup) && ::rename(backup.c_str(), root.c_str()) == 0) {
        ::unlink((root / swapMarkName).c_str());
        found.restored = true;
    }
    // Runs after any restore, so a backup just put back is absent and not reported.
    for (const auto& entry : {withSuffix(root, ".new"), backup})
        if (!isAbsent(entry) && !madeBySwap(entry)) found.foreign.push_back(entry);
    return found;
}

} // namespace norvo::updater
