#pragma once

#include "editor/ports/FilePanels.h"

#include <QPointer>
#include <QWidget>

namespace norvo::app {

// Qt's file dialogs as the editor model's panels, modal over `parent`, each
// opening in the folder its request names.
class DesktopFilePanels final : public editor::FilePanels {
public:
    explicit DesktopFilePanels(QWidget* parent = nullptr) : parent_(parent) {}

    // Opens later dialogs over `window` (the main window, once it exists).
    void setParentWindow(QWidget* window) { parent_ = window; }

    std::vector<QString> chooseFilesToOpen(const editor::OpenPanelRequest& request) override;
    std::optional<QString> chooseSaveLocation(const editor::SavePanelRequest& request) override;
    std::optional<QString> chooseFolder(const editor::FolderPanelRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace norvo::app
