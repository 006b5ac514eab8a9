#pragma once

#include <filesystem>
#include <string>

namespace norvo::updater {

// An install's work folder in the private base, held while this lives: a
// lock on the folder tells the start-up clean-up of every copy that it is in
// use. A swap script that inherits the lock holds the folder until it ends.
class WorkFolder {
public:
    // Makes the folder `name` in `base` afresh (mode 0700), removing what an
    // earlier install of this process left there, and locks it. Throws
    // std::system_error when it cannot, or when another process holds it.
    WorkFolder(const std::filesystem::path& base, const std::string& name);
    // Releases this process's hold; the folder stays.
    ~WorkFolder();
    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&&) = delete;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The locked descriptor, for a child that is to hold the folder too.
    int lockDescriptor() const { return fd_; }
    // Removes the folder and everything in it, as far as it can.
    void remove() const noexcept;

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Removes from the private base `base` the work folders ("<prefix><digits>")
// that no running install or swap script holds, and the scripts
// ("<prefix><digits>.sh") whose work folder is gone: what installs of copies
// that were killed or crashed left behind. Does nothing unless `base` is a
// folder of this user's, not a link, that no group or other user can write.
// Never throws.
void removeAbandonedInstalls(const std::filesystem::path& base, const std::string& prefix);

} // namespace norvo::updater
