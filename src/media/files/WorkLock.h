#pragma once

#include <filesystem>
#include <optional>

namespace norvo::media {

struct WorkLockAttempt;

// An exclusive lock (flock) on a small file, held while some work uses what
// the file stands for: a scratch folder, a file being written elsewhere. The
// system drops the lock when the process ends, however it ends, so work whose
// lock file nobody holds was left behind by a run that no longer exists and
// may be cleared away. The descriptor is not inherited by programs the
// process starts. Move-only; the lock goes with the object.
class WorkLock {
public:
    // Creates the file at `path` exclusively (mode 0600, never through a
    // link) and locks it. None when the path is taken or the folder is gone,
    // or when someone cleared the file away before it was locked: the caller
    // picks another name or gives up. Throws std::filesystem::filesystem_error
    // on other failures.
    static std::optional<WorkLock> create(const std::filesystem::path& path);

    // Takes the lock of the existing regular file at `path` when nobody holds
    // it. A file removed while this ran counts as no file.
    static WorkLockAttempt takeUnheld(const std::filesystem::path& path);

    ~WorkLock();
    WorkLock(WorkLock&& other) noexcept;
    WorkLock& operator=(WorkLock&& other) noexcept;
    WorkLock(const WorkLock&) = delete;
    WorkLock& operator=(const WorkLock&) = delete;

    // The locked file, open for reading and writing.
    int descriptor() const { return fd_; }

private:
    explicit WorkLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct WorkLockAttempt {
    enum class Holder { nobody, someone, noFile };
    Holder holder = Holder::noFile;
    // Set with Holder::nobody: the lock, now held by the caller.
    std::optional<WorkLock> lock;
};

} // namespace norvo::media
