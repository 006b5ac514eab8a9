#pragma once

#include "core/project/FramblyProject.h"
#include "core/values/Uuid.h"

#include <QString>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace norvo::editor {

// Where a project's media files are, or were. A stored media path counts as
// present when something (a folder too) exists there. A relative path is
// never taken relative to the working directory: opening a project takes it
// relative to the project file's folder, and anywhere else it is missing. A
// path the system cannot name (`media::isNameablePath`) is missing without
// asking the system, and is never copied to be looked at.

// Whether the media file of a stored path is there.
bool mediaExists(const std::string& path);

// The elements of a project whose media file is not there.
struct MissingMediaFindings {
    std::set<Uuid> sceneIDs;
    std::set<Uuid> overlayIDs;
    std::set<Uuid> audioIDs;
    bool isMusicMissing = false;

    friend bool operator==(const MissingMediaFindings&, const MissingMediaFindings&) = default;
};

// Looks at every media path of `project` once (cuts of one file share it).
MissingMediaFindings findMissingMedia(const FramblyProject& project);

// Where the media file of `path` is for a project in `projectFolder`: the
// path itself when it exists (absolute, a relative one taken relative to the
// project folder), else a file of the same name in the project folder, else
// one in its "Media" folder. None when none of them exists.
std::optional<std::string> nearby(const std::string& path, const QString& projectFolder);

// Repairs, in place, each media path of `project` whose file is not there but
// lies beside the project file or in its "Media" folder (see `nearby`); other
// paths stay as stored.
void resolveNearbyMedia(FramblyProject& project, const QString& projectFolder);

// Every regular file below `folder`, walked depth first with the entries of
// each folder in name order. Symbolic links, hidden entries (names starting
// with a dot, with what lies below them) and unreadable folders are left out;
// a folder that cannot be read at all gives none.
std::vector<std::filesystem::path> allFiles(const QString& folder);

} // namespace norvo::editor
