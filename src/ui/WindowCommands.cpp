/*
 * Forwards the main window's drop, delete, copy, cut and paste commands to the app model, one call
 * each.
 */
#include "ui/WindowCommands.h"

#include "editor/AppModel.h"

#include <QMimeData>

namespace norvo::ui {

void WindowCommands::addDroppedFiles(const std::vector<QUrl>& files) {
    std::vector<QString> paths;
    for (const QUrl& file : files)
        if (file.isLocalFile()) paths.push_back(file.toLocalFile());
    model_.mediaImport().addDroppedFiles(paths);
}

void WindowCommands::deleteSelection() {
    model_.removal().deleteSelection();
}

std::unique_ptr<QMimeData> WindowCommands::timelineItemProvider(bool cut) {
    return model_.clipboard().timelineItemProvider(cut);
}

void WindowCommands::pasteTimelineItems(const std::vector<const QMimeData*>& items) {
    model_.clipboard().pasteTimelineItems(items);
}

} // namespace norvo::ui
