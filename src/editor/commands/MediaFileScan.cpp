// The folder walks of adding media: which files of the dropped or chosen
// items an import reads.

#include "editor/commands/MediaFileTypes.h"
#include "editor/commands/MediaImport.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <system_error>

namespace norvo::editor {

namespace {

namespace fs = std::filesystem;

using Wanted = std::function<bool(const QString& path)>;

QString qtPath(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The entries of `folder` worth looking at, in name order: neither hidden nor
// symbolic links. None when the folder cannot be read.
std::vector<fs::directory_entry> visibleEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code failed;
    fs::directory_iterator iterator(folder, failed);
    for (const fs::directory_iterator end; !failed && iterator != end; iterator.increment(failed)) {
        const fs::directory_entry& entry = *iterator;
        if (entry.path().filename().string().starts_with('.')) continue;
        std::error_code unreadable;
        if (entry.is_symlink(unreadable) || unreadable) continue;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename() < b.path().filename();
    });
    return entries;
}

// Appends the regular files under `folder` that `wanted` takes, depth first.
void walk(const fs::path& folder, const Wanted& wanted, std::vector<QString>& files) {
    for (const fs::directory_entry& entry : visibleEntries(folder)) {
        std::error_code unreadable;
        if (entry.is_directory(unreadable)) {
            walk(entry.path(), wanted, files);
        } else if (entry.is_regular_file(unreadable)) {
            const QString path = qtPath(entry.path());
            if (wanted(path)) files.push_back(path);
        }
    }
}

// Each item, or what the walk of a folder finds; `takeItem` says which of the
// other items stay.
std::vector<QString> expand(const std::vector<QString>& items, const Wanted& wanted, const Wanted& takeItem) {
    std::vector<QString> files;
    for (const QString& item : items) {
        // A folder given directly is walked even when it is reached through a
        // link: the user chose it.
        if (QFileInfo(item).isDir())
            walk(fs::path(item.toStdString()), wanted, files);
        else if (takeItem(item))
            files.push_back(item);
    }
    return files;
}

} // namespace

std::vector<QString> MediaImport::mediaFiles(const std::vector<QString>& items) {
    return expand(items, MediaFileTypes::isMovieOrImage, [](const QString&) { return true; });
}

std::vector<QString> MediaImport::audioFiles(const std::vector<QString>& items) {
    // Only a regular file is typed: reading a pipe or a device could wait for ever.
    return expand(items, MediaFileTypes::isAudioOnly, [](const QString& item) {
        return QFileInfo(item).isFile() && MediaFileTypes::isAudioOnly(item);
    });
}

} // namespace norvo::editor
