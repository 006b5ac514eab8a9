#pragma once

#include <QUrl>

#include <memory>
#include <vector>

class QMimeData;

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The editor commands behind the main window's file drop and its Delete,
// Copy, Cut and Paste actions: one call into the model each, so the window's
// part (what it accepts, when it enables) stays apart from the edit.
//
// Until the model's commands exist these do nothing: `addDroppedFiles` waits
// for the media commands, `timelineItemProvider` (which returns nothing
// meanwhile) and `pasteTimelineItems` for the timeline clipboard.
class WindowCommands {
public:
    explicit WindowCommands(editor::AppModel& model) : model_(model) {}
    virtual ~WindowCommands() = default;
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // Local files dropped on the window, in the order of the drop.
    virtual void addDroppedFiles(const std::vector<QUrl>& files);
    // Removes what the shown inspector has selected.
    virtual void deleteSelection();
    // The selection as clipboard data, or null when nothing can be copied;
    // with `cut` the selection is then deleted.
    virtual std::unique_ptr<QMimeData> timelineItemProvider(bool cut);
    // Clipboard data holding timeline items.
    virtual void pasteTimelineItems(const std::vector<const QMimeData*>& items);

protected:
    editor::AppModel& model_;
};

} // namespace norvo::ui
