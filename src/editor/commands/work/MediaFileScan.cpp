// The folder walks of adding media: which files of the dropped or chosen
// items an import reads.

#include "editor/commands/rules/MediaFileTypes.h"
#include "editor/commands/work/MediaImport.h"
#include "editor/files/MediaLocations.h"

#include <QFileInfo>

#include <filesystem>
#include <functional>

namespace norvo::editor {

namespace {

using Wanted = std::function<bool(const QString& path)>;

// Appends the regular files under `folder` that `wanted` takes, depth first.
void walk(const QString& folder, const Wanted& wanted, std::vector<QString>& files) {
    for (const std::filesystem::path& file : allFiles(folder)) {
        const QString path = QString::fromStdString(file.string());
        if (wanted(path)) files.push_back(path);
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
            walk(item, wanted, files);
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
