#pragma once

#include "core/files/JsonText.h"
#include "core/project/FramblyProject.h"

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace norvo::editor {

// The file name extension of project files, without the dot.
inline constexpr const char* projectFileExtension = "norvoframbly";

// The name of a project that has none of its own: a new project's, until it
// is saved.
inline constexpr const char* untitledProjectName = "Untitled";

// A project file bigger than this is refused before it is read: the longest
// JSON text the project reader takes.
inline constexpr std::int64_t largestProjectFile = static_cast<std::int64_t>(maximumJsonTextSize);

// Why a project file could not be read or written.
enum class ProjectFileFailure {
    notAFile, // a folder, a pipe, a device or anything else but a regular file
    tooLarge, // beyond `largestProjectFile`
    unreadable,
    unwritable,
};

// A failure of reading or writing a project file. `what()` is its user-facing
// description, naming the file and, where there is one, the system's reason.
class ProjectFileError : public std::runtime_error {
public:
    ProjectFileError(ProjectFileFailure failure, const QString& path, const QString& reason = {});
    ProjectFileFailure failure() const { return failure_; }

private:
    ProjectFileFailure failure_;
};

// Reads the project file at `path`: only a regular file of at most
// `largestProjectFile` bytes is read. A project of an older version gets its
// items linked to their scenes and is brought to the current version. Throws
// ProjectFileError, JsonCodingError for text that is no project, or
// ProjectException (`unsupportedVersion`) for a version outside 1 to the
// current one.
FramblyProject readProjectFile(const QString& path);

// Writes `project` as a project file at `path`, atomically: the old file stays
// whole until the new one is complete. Throws JsonCodingError when the project
// holds a value a file cannot hold, ProjectFileError when writing fails.
void writeProjectFile(const FramblyProject& project, const QString& path);

// Writes `project` as a recovery file at `path`: compact JSON, atomically,
// failing as `writeProjectFile` does.
void writeRecoveryFile(const FramblyProject& project, const QString& path);

// Writes a project's encoded `text` at `path`, atomically; throws
// ProjectFileError when writing fails.
void writeProjectText(const std::string& text, const QString& path);

// The project's name after it was saved as `path`: the file's name without
// its extension.
std::string projectNameForFile(const QString& path);

// The file name a save panel offers for the project named `name`, followed by
// "." and `extension`; a name longer than a file name may be is elided in its
// middle.
QString suggestedFileName(const std::string& name, const char* extension);

} // namespace norvo::editor
