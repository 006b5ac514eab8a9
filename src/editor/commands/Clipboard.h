#pragma once

#include "core/SceneClipboardGroup.h"
#include "editor/commands/TimelineClipboardItem.h"

namespace norvo::editor {

class AppModel;

// Putting copied elements into the open project: what a paste and the
// duplicate of scenes insert.
class Clipboard {
public:
    explicit Clipboard(AppModel& model) : model_(model) {}

    // Inserts the item into the project and commits. Nothing happens while an
    // export, a media import or a voice-over recording runs. Scenes go after
    // the last selected scene (at the end when none is selected), with the
    // items that follow them, and become the selection.
    void insertClipboardItem(const TimelineClipboardItem& item);

private:
    void insertConnectedScenes(const SceneClipboardGroup& group);
    // Reads the thumbnails of the project again on a later turn of the GUI

    AppModel& model_;
};

} // namespace norvo::editor
