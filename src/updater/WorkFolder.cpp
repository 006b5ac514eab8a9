/*
 * Makes and locks each install's work folder, and clears those that killed or crashed copies left.
 * A WorkFolder keeps an open descriptor with an exclusive flock on its folder;
 * removeAbandonedInstalls takes a folder it can lock itself as unheld and deletes it, then deletes
 * scripts whose folder is gone. The lock belongs to the open descriptor, so a swap script that
 * inherits it keeps the folder held after this process quits.
 */
#include "updater/WorkFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace norvo::updater {

namespace {

[[noreturn]] void throwWorkFolderError(int code, const std::string& what) {
    throw std::system_error(code, std::generic_category(), what);
}

// The folder at `path`, opened without following a link and locked; -1 when
// it is not a folder or someone else holds it.
int lockFolder(const std::filesystem::path& path) {
    // O_NOFOLLOW with O_DIRECTORY makes the open fail on a link or a non-folder; LOCK_NB makes a
    // held lock fail at once instead of waiting.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isPrivateFolder(const std::filesystem::path& path) {
    struct stat facts {};
    return ::lstat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == ::geteuid() &&
           (facts.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// "<prefix><digits>" followed by `suffix`.
bool isWorkName(const std::string& name, const std::string& prefix, const std::string& suffix) {
    // At least one digit must lie between prefix and suffix: with "norvo-update-" and ".sh",
    // "norvo-update-42.sh" matches, "norvo-update-.sh" and "norvo-update-4a.sh" do not, and with
    // suffix "" the ".sh" name fails the digit test.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    const auto first = name.begin() + static_cast<std::ptrdiff_t>(prefix.size());
    const auto last = name.end() - static_cast<std::ptrdiff_t>(suffix.size());
    return std::all_of(first, last, [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// After the removal, mkdir fails rather than reuse a folder that appeared again meanwhile.
WorkFolder::WorkFolder(const std::filesystem::path& base, const std::string& name) : path_(base / name) {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (error) throw std::system_error(error, "cannot remove " + path_.string());
    if (::mkdir(path_.c_str(), 0700) != 0) throwWorkFolderError(errno, "cannot make " + path_.string());
    fd_ = lockFolder(path_);
    // The folder made must be the one locked: a clean-up may have taken it
    // between the two.
    struct stat made {
    }, locked{};
    // A failed lock and a folder that is not the one at the path now are both reported as EBUSY.
    if (fd_ < 0 || ::fstat(fd_, &locked) != 0 || ::lstat(path_.c_str(), &made) != 0 ||
        made.st_ino != locked.st_ino || made.st_dev != locked.st_dev) {
        if (fd_ >= 0) ::close(fd_);
        throwWorkFolderError(EBUSY, "cannot hold " + path_.string());
    }
}

WorkFolder::~WorkFolder() {
    if (fd_ >= 0) ::close(fd_);
}

// The moved-from object gets -1, so only one destructor closes the descriptor.
WorkFolder::WorkFolder(WorkFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

// Removing does not release the lock; the descriptor stays open until destruction.
void WorkFolder::remove() const noexcept {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void removeAbandonedInstalls(const std::filesystem::path& base, const std::string& prefix) {
    if (!isPrivateFolder(base)) return;
    std::error_code error;
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> scripts;
    // A listing error ends the scan, and the names gathered so far are still handled; collecting
    // first keeps removals from disturbing the iteration.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isWorkName(name, prefix, ".sh")) scripts.push_back(it->path());
        if (isWorkName(name, prefix, "")) folders.push_back(it->path());
    }
    for (const auto& folder : folders) {
        const int fd = lockFolder(folder);
        if (fd < 0) continue; // held, or not a folder
        std::error_code ignored;
        // Removed while still locked, so no other clean-up can take it in between.
        std::filesystem::remove_all(folder, ignored);
        ::close(fd);
    }
    for (const auto& script : scripts) {
        std::string folder = script.string();
        // Dropping ".sh" gives the folder's path; symlink_status counts even a dangling link as
        // present, so only a truly absent folder lets the script go.
        folder.resize(folder.size() - 3);
        std::error_code ignored;
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder, ignored)))
            std::filesystem::remove(script, ignored);
    }
}

} // namespace norvo::updater
