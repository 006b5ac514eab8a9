#pragma once

#include "core/editing/SceneClipboardGroup.h"
#include "core/editing/TimelineClipboardItem.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace norvo::editor {

class AppModel;

// Copy, cut and paste of timeline elements through the system clipboard, as
// one item of JSON under `timelineItemMimeType`, and putting copied elements
// into the open project: what a paste and the duplicate of scenes insert.
class Clipboard {
public:
    // The most clipboard data a paste reads; more is ignored.
    static constexpr qsizetype maximumPastedBytes = 8 * 1024 * 1024;

    explicit Clipboard(AppModel& model) : model_(model) {}

    // The selection of the shown inspector's kind as clipboard data: scenes
    // with the items that follow them, or the one text block, audio clip or
    // overlay. None when nothing can be deleted, while media loads or a
    // voice-over records, with the music or output inspector, or when the
    // element holds a value that cannot be written. With `cut` the selection
    // is then deleted; a copy changes nothing.
    std::unique_ptr<QMimeData> timelineItemProvider(bool cut);

    // Reads the first of `items` that holds timeline item data (at most
    // `maximumPastedBytes`), decodes it off the GUI thread and then inserts it
    // on the GUI thread, unless another project was created or opened in
    // between. Nothing happens while exporting, loading media or recording;
    // data that is not an item is ignored without a message.
    void pasteTimelineItems(const std::vector<const QMimeData*>& items);

    // Inserts the item into the project and commits. Nothing happens while an
    // export, a media import or a voice-over recording runs. Scenes go after
    // the last selected scene (at the end when none is selected), with the
    // items that follow them, and become the selection. A text block, audio
    // clip or overlay is placed at the playhead, fitted into the timeline, and
    // becomes the selection of its kind. What cannot be inserted sets the
    // error message and changes nothing.
    void insertClipboardItem(const TimelineClipboardItem& item);

private:
    bool isBusy() const;
    std::optional<TimelineClipboardItem> selectedItem() const;
    void insertConnectedScenes(const SceneClipboardGroup& group);
    void insertText(TextOverlay text);
    void insertAudio(AudioClip clip);
    void insertOverlay(VisualOverlay overlay);
    void refuse(const char* message);

    AppModel& model_;
};

} // namespace norvo::editor
