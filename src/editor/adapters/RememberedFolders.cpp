/*
 * Wraps another FilePanels. A request that has no directory of its own gets the folder kept for
 * its kind, and after a non-empty answer the folder that was chosen is written back to the
 * settings store under that kind's key.
 */
#include "editor/adapters/RememberedFolders.h"

#include <QFileInfo>

namespace norvo::editor {

RememberedFolders::RememberedFolders(std::shared_ptr<FilePanels> panels,
                                     std::shared_ptr<SettingsStore> settings)
    : panels_(std::move(panels)), settings_(std::move(settings)) {}

QString RememberedFolders::settingsKey(PanelFolder folder) {
    const auto key = [](const char* name) {
        return QStringLiteral("norvo.video-frambly.") + QLatin1String(name);
    };
    switch (folder) {
    case PanelFolder::media:
        return key("mediaFolder");
    case PanelFolder::projects:
        return key("projectFolder");
    case PanelFolder::exports:
        return key("exportFolder");
    case PanelFolder::subtitles:
        return key("subtitleFolder");
    }
    // Reached only for a value outside the four enumerators, and falls back to the media key.
    return key("mediaFolder");
}

QString RememberedFolders::keptFolder(PanelFolder folder) const {
    const std::optional<QString> kept = settings_->string(settingsKey(folder));
    // A stored path that is empty, missing or no longer a directory yields an empty string, so the
    // request's directory stays empty.
    if (!kept || kept->isEmpty() || !QFileInfo(*kept).isDir()) return {};
    return *kept;
}

void RememberedFolders::keep(PanelFolder folder, const QString& chosenFolder) {
    if (!chosenFolder.isEmpty()) settings_->setString(settingsKey(folder), chosenFolder);
}

std::vector<QString> RememberedFolders::chooseFilesToOpen(const OpenPanelRequest& request) {
    OpenPanelRequest asked = request;
    // A directory set by the caller wins over the kept one, and the folder the user then picks is
    // still stored afterwards.
    if (asked.directory.isEmpty()) asked.directory = keptFolder(request.folder);
    std::vector<QString> chosen = panels_->chooseFilesToOpen(asked);
    // Only the first file's folder is kept: choosing /a/x.mov and /b/y.mov stores /a.
    if (!chosen.empty() && !chosen.front().isEmpty())
        keep(request.folder, QFileInfo(chosen.front()).absolutePath());
    return chosen;
}

std::optional<QString> RememberedFolders::chooseSaveLocation(const SavePanelRequest& request) {
    SavePanelRequest asked = request;
    if (asked.directory.isEmpty()) asked.directory = keptFolder(request.folder);
    std::optional<QString> chosen = panels_->chooseSaveLocation(asked);
    if (chosen && !chosen->isEmpty()) keep(request.folder, QFileInfo(*chosen).absolutePath());
    return chosen;
}

std::optional<QString> RememberedFolders::chooseFolder(const FolderPanelRequest& request) {
    FolderPanelRequest asked = request;
    if (asked.directory.isEmpty()) asked.directory = keptFolder(request.folder);
    std::optional<QString> chosen = panels_->chooseFolder(asked);
    // A chosen folder is stored as itself rather than its parent, so absoluteFilePath is used here
    // where the file panels use absolutePath.
    if (chosen && !chosen->isEmpty()) keep(request.folder, QFileInfo(*chosen).absoluteFilePath());
    return chosen;
}

} // namespace norvo::editor
