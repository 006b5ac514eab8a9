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
// Until the model's commands exist these do nothing: `timelineItemProvider`
// (which returns nothing meanwhile) and `pasteTimelineItems` wait for the
// timeline clipboard.
class WindowCommands {
public:
    explicit WindowCommands(editor::AppModel& model) : model_(model) {}
    virtual ~WindowCommands() = default;
    WindowCommands(const WindowCommands&) = delete;
    WindowCommands& operator=(const WindowCommands&) = delete;

    // Local files and folders dropped on the window, in the order of the drop:
    // their clips and photos become scenes, their sound files audio clips.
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
