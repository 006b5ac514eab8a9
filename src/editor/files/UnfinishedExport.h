#pragma once

#include "core/values/Uuid.h"
#include "media/files/WorkLock.h"

#include <filesystem>
#include <optional>

namespace norvo::editor {

// The note of an export under way, so that its hidden staging file can be
// found again wherever the destination is: a file named after the staging ID
// in a folder of the application's cache, holding the staging file's path and
// locked while the export runs (see media::WorkLock). When a run ends without
// removing its staging file (a crash, a kill), the next start finds the note
// unlocked and removes the file it names.
class UnfinishedExport {
public:
    // Name of the notes' folder in the application's cache folder.
    static constexpr const char* folderName = "Unfinished Exports";

    // Notes `staging`, the staging file of the export `stagingID`, in
    // `folder` (made when missing). Throws std::filesystem::filesystem_error
    // when the note cannot be written.
    UnfinishedExport(const std::filesystem::path& folder, const Uuid& stagingID,
                     const std::filesystem::path& staging);
    // Removes the note: the staging file was committed or removed.
    ~UnfinishedExport();
    UnfinishedExport(const UnfinishedExport&) = delete;
    UnfinishedExport& operator=(const UnfinishedExport&) = delete;

    // Removes the staging files of the notes in `folder` that no running
    // export holds, and those notes. A note is only trusted for a regular
    // file of this user whose hidden name carries the note's staging ID;
    // links are never followed and errors are ignored.
    static void removeAbandoned(const std::filesystem::path& folder);

private:
    std::filesystem::path note_;
    std::optional<media::WorkLock> lock_;
};

} // namespace norvo::editor
