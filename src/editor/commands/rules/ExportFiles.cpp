/*
 * Sets up, commits and removes the files of one export. The constructor notes the staging name,
 * creates the staging file exclusively, then makes the scratch folder; a failure at either step
 * undoes what came before. `commit` renames the staging file onto the destination. `remove`, also
 * run by the destructor, deletes whatever is left. `stagingCreated_` decides whether the staging
 * path may be unlinked.
 */
#include "editor/commands/rules/ExportFiles.h"

#include "core/files/SafeExport.h"
#include "editor/files/UnfinishedExport.h"
#include "media/files/ScratchFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

namespace norvo::editor {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) {
    // The system's message for an errno value.
    return std::error_code(error, std::generic_category()).message();
}

std::runtime_error notWritten(const fs::path& destination, int error) {
    return std::runtime_error("The file \u201C" + destination.filename().string() +
                              "\u201D could not be written: " + reason(error) + ".");
}

} // namespace

ExportFiles::ExportFiles(fs::path destination, const Uuid& stagingID, const fs::path& temporaryFolder,
                         const fs::path& notesFolder)
    : destination_(std::move(destination)),
      staging_(SafeExport::stagingURL(destination_.string(), stagingID)) {
    // Noted before the file exists, so no moment passes with a staging file
    // that nothing points to.
    try {
        note_ = std::make_unique<UnfinishedExport>(notesFolder, stagingID, staging_);
    } catch (const fs::filesystem_error&) {
    }
    // O_EXCL fails when any file already has the name, and O_NOFOLLOW refuses a symbolic link
    // there.
    const int file = ::open(staging_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (file < 0) {
        const int error = errno;
        // Without the file, the note is withdrawn too.
        note_.reset();
        throw notWritten(destination_, error);
    }
    ::close(file);
    // Set only after this object created the file, so `remove` never unlinks a file it did not
    // make.
    stagingCreated_ = true;
    try {
        fs::create_directories(temporaryFolder);
        scratch_ = std::make_unique<media::ScratchFolder>(temporaryFolder, scratchFolderPrefix);
    } catch (const fs::filesystem_error& failure) {
        // The destructor does not run when a constructor throws, so the staging file and note are
        // cleared here.
        remove();
        throw std::runtime_error(
            "The export's scratch folder could not be created: " + failure.code().message() + ".");
    }
}

ExportFiles::~ExportFiles() {
    remove();
}

const fs::path& ExportFiles::scratchFolder() const {
    // Valid only before `remove`, which resets `scratch_`.
    return scratch_->path();
}

void ExportFiles::commit() {
    // On failure the staging file stays, and `remove` or the destructor deletes it.
    if (std::rename(staging_.c_str(), destination_.c_str()) != 0) throw notWritten(destination_, errno);
    // The staging name no longer exists, so later cleanup must not unlink it.
    stagingCreated_ = false;
    note_.reset();
}

void ExportFiles::remove() {
    if (stagingCreated_) ::unlink(staging_.c_str());
    stagingCreated_ = false;
    note_.reset();
    scratch_.reset();
}

} // namespace norvo::editor
