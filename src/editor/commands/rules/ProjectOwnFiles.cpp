#include "editor/commands/rules/ProjectOwnFiles.h"

#include "media/files/StoredPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace norvo::editor {

namespace {

namespace fs = std::filesystem;

struct FileIdentity {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

std::optional<FileIdentity> identityOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

// The path with its existing folders' links resolved; the path itself when
// even that fails.
fs::path resolved(const fs::path& path) {
    std::error_code failed;
    fs::path result = fs::weakly_canonical(path, failed);
    return failed ? path.lexically_normal() : result;
}

} // namespace

std::vector<fs::path> projectOwnFiles(const FramblyProject& project,
                                      const std::optional<fs::path>& projectFile) {
    std::vector<fs::path> files;
    // A path the system cannot name is no file that a write could replace;
    // left out, it is neither copied nor resolved folder by folder.
    const auto add = [&](const std::string& path) {
        if (!path.empty() && media::isNameablePath(path)) files.emplace_back(path);
    };
    for (const Scene& scene : project.scenes)
        add(scene.path);
    for (const VisualOverlay& overlay : project.overlays)
        add(overlay.scene.path);
    for (const AudioClip& clip : project.audioClips)
        add(clip.path);
    if (project.music) add(project.music->path);
    if (projectFile) files.push_back(*projectFile);
    return files;
}

bool replacesOneOf(const fs::path& destination, const std::vector<fs::path>& files) {
    if (const std::optional<FileIdentity> target = identityOf(destination))
        return std::any_of(files.begin(), files.end(),
                           [&](const fs::path& file) { return identityOf(file) == target; });
    const fs::path target = resolved(destination);
    return std::any_of(files.begin(), files.end(),
                       [&](const fs::path& file) { return resolved(file) == target; });
}

} // namespace norvo::editor
