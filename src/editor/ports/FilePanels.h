#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace norvo::editor {

// The kinds of file whose panels each remember the folder last used.
enum class PanelFolder { media, projects, exports, subtitles };

struct OpenPanelRequest {
    QString title;
    QString prompt;        // the confirming button's title; empty: the panel's own
    QStringList fileTypes; // file name extensions without the dot; empty: any file
    bool allowsMultipleSelection = false;
    PanelFolder folder = PanelFolder::media;
    QString directory; // where the panel opens; empty: the panel's own choice
};

struct SavePanelRequest {
    QString title;
    QString prompt;
    QString suggestedName;
    QStringList fileTypes;
    PanelFolder folder = PanelFolder::media;
    QString directory;
};

struct FolderPanelRequest {
    QString title;
    QString prompt;
    bool canCreateFolders = true;
    PanelFolder folder = PanelFolder::media;
    QString directory;
};

// Modal open, save and folder panels. Each returns when the user has decided;
// an empty result means the panel was cancelled.
class FilePanels {
public:
    virtual ~FilePanels() = default;
    virtual std::vector<QString> chooseFilesToOpen(const OpenPanelRequest& request) = 0;
    virtual std::optional<QString> chooseSaveLocation(const SavePanelRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const FolderPanelRequest& request) = 0;
};

} // namespace norvo::editor
