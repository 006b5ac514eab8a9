/*
 * Collects a project into a folder of its own, for moving or archiving it with its media.
 * `collect` works on a copy of the project: a `MediaCopies` goes through every media path, copying
 * each distinct source file once into the "Media" folder and rewriting the path to point at the
 * copy. Only after all copies are made is the project file written beside that folder, so a
 * failure part-way leaves copies but no project file. `safeFileName` makes the file and folder
 * names fit the file system.
 */
#include "editor/files/ProjectCollection.h"

#include "editor/files/FileCopy.h"
#include "editor/files/ProjectFile.h"

#include <QDir>

#include <map>

namespace norvo::editor {

namespace fs = std::filesystem;

namespace {

// Longest name kept, in bytes; a name cut at this length never ends inside a UTF-8 character.
constexpr std::size_t longestName = 200;
constexpr const char* mediaFolderName = "Media";

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The C1 controls U+0080 to U+009F, as UTF-8: C2 80 to C2 9F.
bool isC1Control(const std::string& text, std::size_t at) {
    // `text[at]` is checked first, so the second byte is read only when `at + 1` is still inside
    // the string.
    return static_cast<unsigned char>(text[at]) == 0xC2 && at + 1 < text.size() &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// One stored media path to its copy, each source copied once per run.
class MediaCopies {
public:
    explicit MediaCopies(fs::path mediaFolder) : mediaFolder_(std::move(mediaFolder)) {}

    // Points `path` at its copy, copying the file the first time.
    void rewrite(std::string& path) {
        // `try_emplace` inserts an empty entry only for a path not seen before. Two scenes cut
        // from one file therefore share one copy and one rewritten path.
        const auto [known, isNew] = copyByPath_.try_emplace(path);
        if (isNew) known->second = copy(path).string();
        path = known->second;
    }

    // Callable only on an rvalue, since it moves the list out and leaves the object empty.
    std::vector<fs::path> copies() && { return std::move(copies_); }

private:
    fs::path copy(const std::string& stored) {
        const fs::path source(stored);
        const fs::path name(safeFileName(source.filename().string()));
        const std::string stem = name.stem().string();
        const std::string extension = name.extension().string();
        // Gives the target name for each attempt: attempt 1 keeps the safe name as it is, and
        // attempt 3 for "clip.mov" gives "clip 3.mov".
        fs::path target = copyToNewFile(source, [&](int attempt) {
            if (attempt == 1) return mediaFolder_ / name;
            return mediaFolder_ / (stem + " " + std::to_string(attempt) + extension);
        });
        copies_.push_back(target);
        return target;
    }

    fs::path mediaFolder_;
    std::map<std::string, std::string> copyByPath_;
    std::vector<fs::path> copies_;
};

} // namespace

std::string safeFileName(const std::string& name) {
    std::string safe;
    safe.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        // A C1 control is two bytes, so both become one "-" and `++at` skips the second byte.
        if (isC1Control(name, at)) {
            safe += '-';
            ++at;
        } else if (name[at] == '/' || isControl(static_cast<unsigned char>(name[at]))) {
            safe += '-';
        } else {
            safe += name[at];
        }
    }
    // Leading dots and spaces are stripped, so "..hidden" becomes "hidden" and "..." becomes
    // empty, which then falls back to the default name.
    safe.erase(0, safe.find_first_not_of(". "));
    if (safe.size() > longestName) {
        std::size_t end = longestName;
        // Steps back past continuation bytes, so the cut drops a whole character. With a two-byte
        // character at bytes 199 and 200, `safe[200]` is a continuation byte, so the name is cut
        // to 199 bytes.
        while (end > 0 && isContinuationByte(safe[end]))
            --end;
        safe.resize(end);
    }
    if (safe.empty() || safe == "." || safe == "..") return fallbackCollectionName;
    return safe;
}

std::string collectionName(const std::string& projectName) {
    // "Untitled" becomes the fallback name; any other name only goes through `safeFileName`.
    return projectName == untitledProjectName ? std::string(fallbackCollectionName)
                                              : safeFileName(projectName);
}

QString collectionFolder(const QString& chosenFolder, const std::string& collectionName) {
    // For the name "Trip" this gives the folder "Trip Media" inside `chosenFolder`.
    return QDir(chosenFolder).filePath(QString::fromStdString(collectionName + " Media"));
}

std::vector<fs::path> collect(const FramblyProject& project, const QString& collectionFolder,
                              const std::string& collectionName) {
    const fs::path folder(collectionFolder.toStdString());
    const fs::path mediaFolder = folder / mediaFolderName;
    std::error_code error;
    fs::create_directories(mediaFolder, error);
    if (error)
        throw FileCopyError("The folder \u201C" + mediaFolder.filename().string() +
                            "\u201D could not be created: " + error.message() + ".");

    // Paths are rewritten in a copy, so the caller's project keeps its original media paths.
    FramblyProject collected = project;
    MediaCopies copies(mediaFolder);
    for (Scene& scene : collected.scenes)
        copies.rewrite(scene.path);
    for (VisualOverlay& overlay : collected.overlays)
        copies.rewrite(overlay.scene.path);
    for (AudioClip& clip : collected.audioClips)
        copies.rewrite(clip.path);
    if (collected.music) copies.rewrite(collected.music->path);

    // The project file lies in the collection folder itself, next to "Media". For "Trip" it is
    // "Trip.norvoframbly".
    const fs::path projectFile = folder / (collectionName + "." + projectFileExtension);
    writeProjectFile(collected, QString::fromStdString(projectFile.string()));
    return std::move(copies).copies();
}

} // namespace norvo::editor
