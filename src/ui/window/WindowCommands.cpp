/*
 * Each command makes a short-lived editor object over the shared model and forwards one call to
 * it, so the window code never reaches the edit code directly.
 */
#include "ui/window/WindowCommands.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Clipboard.h"
#include "editor/commands/edits/Removal.h"
#include "editor/commands/work/MediaImport.h"

#include <QMimeData>

namespace norvo::ui {

void WindowCommands::addDroppedFiles(const std::vector<QUrl>& files) {
    std::vector<QString> paths;
    // Non-local URLs are dropped and the rest keep their drop order; an empty list still goes to
    // MediaImport.
    for (const QUrl& file : files)
        if (file.isLocalFile()) paths.push_back(file.toLocalFile());
    editor::MediaImport(model_).addDroppedFiles(paths);
}

void WindowCommands::deleteSelection() {
    editor::Removal(model_).deleteSelection();
}

std::unique_ptr<QMimeData> WindowCommands::timelineItemProvider(bool cut) {
    return editor::Clipboard(model_).timelineItemProvider(cut);
}

void WindowCommands::pasteTimelineItems(const std::vector<const QMimeData*>& items) {
    editor::Clipboard(model_).pasteTimelineItems(items);
}

} // namespace norvo::ui
