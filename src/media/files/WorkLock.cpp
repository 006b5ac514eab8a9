/*
 * Takes flock locks on lock files and keeps each descriptor in a move-only owner that closes it.
 * create() makes a new file and waits for its lock; takeUnheld() only tries the lock of a file
 * that already exists. Both check after locking that the file still has a name.
 */
#include "media/files/WorkLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace norvo::media {

namespace fs = std::filesystem;

namespace {

// Whether the open file still has a name: a cleaner that held the lock before
// us may have removed it, and a lock on a removed file guards nothing.
bool stillLinked(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && status.st_nlink > 0;
}

} // namespace

std::optional<WorkLock> WorkLock::create(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST || errno == ENOENT) return std::nullopt;
        throw fs::filesystem_error("cannot create the lock file", path,
                                   std::error_code(errno, std::generic_category()));
    }
    // The descriptor is owned before the lock is taken, so a throw or an empty result below still
    // closes it.
    WorkLock lock(fd);
    // Blocks while another run holds the lock, and retries when a signal interrupts the wait.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            throw fs::filesystem_error("cannot lock the lock file", path,
                                       std::error_code(errno, std::generic_category()));
    if (!stillLinked(fd)) return std::nullopt;
    return lock;
}

WorkLockAttempt WorkLock::takeUnheld(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    WorkLock lock(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return {};
    int locked = 0;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    // Any flock failure other than EINTR reports someone, whether or not a holder exists, so the
    // work is left alone.
    if (locked != 0) return {WorkLockAttempt::Holder::someone, std::nullopt};
    if (!stillLinked(fd)) return {};
    return {WorkLockAttempt::Holder::nobody, std::move(lock)};
}

WorkLock::~WorkLock() {
    if (fd_ >= 0) ::close(fd_);
}

WorkLock::WorkLock(WorkLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WorkLock& WorkLock::operator=(WorkLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

} // namespace norvo::media
