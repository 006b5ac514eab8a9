/*
 * Finds and repairs where a project's media files are. It reports which scenes, overlays, audio
 * clips and music point at missing files, and moves broken paths to a file of the same name beside
 * the project or in its Media subfolder. It also lists a folder's files depth first in name order.
 * Filesystem calls use error codes, so an unreadable path counts as absent instead of throwing.
 * Both project-wide passes remember their result per stored path, because many elements can share
 * one file.
 */
#include "editor/files/MediaLocations.h"

#include "media/files/StoredPaths.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>

namespace norvo::editor {

namespace fs = std::filesystem;

namespace {

// Any filesystem error counts as "does not exist".
bool existsAt(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

fs::path folderPath(const QString& folder) {
    return fs::path(folder.toStdString());
}

bool isHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// The entries of `folder` in name order; none when it cannot be read.
std::vector<fs::directory_entry> sortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    fs::directory_iterator next(folder, error);
    // Reading stops at the first error, and the entries read so far are still sorted and returned.
    for (; !error && next != fs::directory_iterator(); next.increment(error))
        entries.push_back(*next);
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename() < b.path().filename();
    });
    return entries;
}

} // namespace

bool mediaExists(const std::string& path) {
    // A relative path never counts as existing here, whatever the working folder.
    if (!media::isNameablePath(path)) return false;
    const fs::path stored(path);
    return stored.is_absolute() && existsAt(stored);
}

MissingMediaFindings findMissingMedia(const FramblyProject& project) {
    std::unordered_map<std::string, bool> missingByPath;
    // Unnameable paths count as missing without a lookup; other paths are checked once each. For
    // example, 40 scenes cut from 2 files cost 2 existence checks.
    const auto isMissing = [&](const std::string& path) {
        if (!media::isNameablePath(path)) return true;
        const auto [known, isNew] = missingByPath.try_emplace(path, false);
        if (isNew) known->second = !mediaExists(path);
        return known->second;
    };
    MissingMediaFindings findings;
    for (const Scene& scene : project.scenes)
        if (isMissing(scene.path)) findings.sceneIDs.insert(scene.id);
    for (const VisualOverlay& overlay : project.overlays)
        if (isMissing(overlay.scene.path)) findings.overlayIDs.insert(overlay.id);
    for (const AudioClip& clip : project.audioClips)
        if (isMissing(clip.path)) findings.audioIDs.insert(clip.id);
    findings.isMusicMissing = project.music && isMissing(project.music->path);
    return findings;
}

std::optional<std::string> nearby(const std::string& path, const QString& projectFolder) {
    const fs::path folder = folderPath(projectFolder);
    // Tries in order: an absolute path as stored, a relative path resolved against the project
    // folder, then the bare file name.
    if (media::isNameablePath(path)) {
        const fs::path stored(path);
        if (stored.is_absolute() && existsAt(stored)) return path;
        if (!stored.empty() && stored.is_relative() && existsAt(folder / stored))
            return (folder / stored).lexically_normal().string();
    }
    // A path the system cannot name is missing where it points; a file of its
    // name may still lie near the project.
    const std::string_view storedName = media::storedFileName(path);
    if (!media::isNameablePath(storedName)) return std::nullopt;
    const fs::path name(storedName);
    // An empty name, ".", or ".." would name the folder itself, not a file.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    // Example: "/old/a.mov" is gone and the folder is "/p", so "/p/a.mov" is tried, then
    // "/p/Media/a.mov".
    for (const fs::path& candidate : {folder / name, folder / "Media" / name})
        if (existsAt(candidate)) return candidate.string();
    return std::nullopt;
}

void resolveNearbyMedia(FramblyProject& project, const QString& projectFolder) {
    // Each stored path is looked for once: a big project cuts many scenes
    // from a few files, and this runs as the project opens.
    std::unordered_map<std::string, std::optional<std::string>> foundByPath;
    const auto repair = [&](std::string& path) {
        if (!media::isNameablePath(path)) {
            // Only its file name is looked for: too cheap to remember, and
            // such a path is not copied as a key.
            if (std::optional<std::string> found = nearby(path, projectFolder)) path = std::move(*found);
            return;
        }
        auto [known, isNew] = foundByPath.try_emplace(path);
        if (isNew) known->second = nearby(path, projectFolder);
        // A path with nothing found is left as stored.
        if (known->second) path = *known->second;
    };
    for (Scene& scene : project.scenes)
        repair(scene.path);
    for (VisualOverlay& overlay : project.overlays)
        repair(overlay.scene.path);
    for (AudioClip& clip : project.audioClips)
        repair(clip.path);
    if (project.music) repair(project.music->path);
}

std::vector<fs::path> allFiles(const QString& folder) {
    std::vector<fs::path> files;
    // Entries still to visit, the next one last.
    std::vector<fs::directory_entry> pending;
    // Entries are pushed in reverse, so the first name is popped first. For "a.txt" and "b/",
    // "a.txt" is listed before anything in "b".
    const auto visitLater = [&](const fs::path& parent) {
        std::vector<fs::directory_entry> entries = sortedEntries(parent);
        pending.insert(pending.end(), entries.rbegin(), entries.rend());
    };
    visitLater(folderPath(folder));
    while (!pending.empty()) {
        const fs::directory_entry entry = std::move(pending.back());
        pending.pop_back();
        // A hidden folder is skipped whole, never descended into; the starting folder itself is
        // not tested.
        if (isHidden(entry.path())) continue;
        std::error_code error;
        // Uses the link's own status, so symbolic links are neither followed nor listed.
        const fs::file_status status = entry.symlink_status(error);
        if (error) continue;
        if (fs::is_directory(status)) {
            visitLater(entry.path());
        } else if (fs::is_regular_file(status)) {
            files.push_back(entry.path());
        }
    }
    return files;
}

} // namespace norvo::editor
