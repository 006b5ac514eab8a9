#pragma once

#include "editor/ports/FilePanels.h"
#include "editor/ports/SettingsStore.h"

#include <memory>

namespace norvo::editor {

// Panels that open in the folder last used for their kind of file (media,
// projects, exported movies, subtitles), kept in the settings from one run
// to the next. A file chosen leaves its folder, a folder chosen itself; a
// cancelled panel leaves what was kept. A kept folder that no longer exists
// is not offered.
class RememberedFolders final : public FilePanels {
public:
    RememberedFolders(std::shared_ptr<FilePanels> panels, std::shared_ptr<SettingsStore> settings);

    // The settings key of a kind ("norvo.video-frambly.mediaFolder", …).
    static QString settingsKey(PanelFolder folder);

    std::vector<QString> chooseFilesToOpen(const OpenPanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const SavePanelRequest& request) override;
    std::optional<QString> chooseFolder(const FolderPanelRequest& request) override;

private:
    QString keptFolder(PanelFolder folder) const;
    void keep(PanelFolder folder, const QString& chosenFolder);

    std::shared_ptr<FilePanels> panels_;
    std::shared_ptr<SettingsStore> settings_;
};

} // namespace norvo::editor
