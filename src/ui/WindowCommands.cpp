#include "ui/WindowCommands.h"

#include "editor/AppModel.h"

#include <QMimeData>

namespace norvo::ui {

void WindowCommands::addDroppedFiles(const std::vector<QUrl>&) {}

void WindowCommands::deleteSelection() {
    model_.removal().deleteSelection();
}

std::unique_ptr<QMimeData> WindowCommands::timelineItemProvider(bool) {
    return nullptr;
}

void WindowCommands::pasteTimelineItems(const std::vector<const QMimeData*>&) {}

} // namespace norvo::ui
