#pragma once

#include "core/project/FramblyProject.h"

#include <QString>

#include <cstdint>
#include <mutex>

namespace norvo::editor {

// The writes of the recovery file, from whichever threads they run on, kept
// in the order of the projects they hold: each project is numbered when it is
// committed, and a write whose project is older than the one in the file, or
// than a removal, writes nothing. A project is encoded outside the lock, so
// only the file's own writing and removal wait for each other. Failures are
// silent: the file there, if any, stays whole.
class RecoveryWrites {
public:
    // Writes `project`, numbered `number`, as the file at `path`.
    void write(std::uint64_t number, const FramblyProject& project, const QString& path);
    // Deletes the file at `path` and drops every write numbered up to
    // `through`, under way or still to come. A file that is not there is no
    // error.
    void remove(std::uint64_t through, const QString& path);

private:
    std::mutex mutex_;
    // Writes numbered up to this one have nothing left to write.
    std::uint64_t done_ = 0;
};

} // namespace norvo::editor
