#pragma once

#include "core/values/Uuid.h"

#include <filesystem>
#include <memory>

namespace norvo::media {
class ScratchFolder;
}

namespace norvo::editor {

class UnfinishedExport;

// The files of one export: the hidden staging file beside the destination,
// which the movie is written to, and a private scratch folder for the engine.
// The staging file is created here, empty and exclusively, so the writer is
// only ever handed a file of this export's own: whatever already stands at
// that name (or at the destination) is never written over. Both go when the
// object does, unless the staging file was committed. While the staging file
// exists it is noted in the notes folder (see UnfinishedExport), so that a
// later start removes it when this run never could. Use from one thread at a
// time.
class ExportFiles {
public:
    // Name prefix of the scratch folders in the temporary folder.
    static constexpr const char* scratchFolderPrefix = "NorvoFramblyExport-";

    // Creates the staging file named for `destination` and `stagingID`, and
    // the scratch folder in `temporaryFolder` (made when missing); notes the
    // staging file in `notesFolder` (made when missing; an export whose note
    // cannot be written goes on without one). Throws std::runtime_error with
    // the text for the user when the staging file or the scratch folder
    // cannot be made; then nothing is left behind.
    ExportFiles(std::filesystem::path destination, const Uuid& stagingID,
                const std::filesystem::path& temporaryFolder, const std::filesystem::path& notesFolder);
    ~ExportFiles();
    ExportFiles(const ExportFiles&) = delete;
    ExportFiles& operator=(const ExportFiles&) = delete;

    const std::filesystem::path& destination() const { return destination_; }
    const std::filesystem::path& staging() const { return staging_; }
    const std::filesystem::path& scratchFolder() const;

    // Puts the finished staging file in the destination's place with one
    // rename in its folder, which replaces a file there or makes the name new
    // in a single step. Throws std::runtime_error with the text for the user
    // when the rename fails; the destination is then as it was.
    void commit();
    // Removes the staging file (unless committed) and the scratch folder,
    // ignoring failures.
    void remove();

private:
    std::filesystem::path destination_;
    std::filesystem::path staging_;
    bool stagingCreated_ = false;
    std::unique_ptr<UnfinishedExport> note_;
    std::unique_ptr<media::ScratchFolder> scratch_;
};

} // namespace norvo::editor
