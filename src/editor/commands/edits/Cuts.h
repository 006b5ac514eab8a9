#pragma once

namespace norvo::editor {

class AppModel;

// Cutting the selected element at the playhead: splitting it in two, or
// trimming away the part before or after the playhead.
class Cuts {
public:
    explicit Cuts(AppModel& model) : model_(model) {}

    // Cuts the selected element of the inspector's kind in two at the
    // playhead and selects the trailing piece; with several scenes selected,
    // the primary one. Does nothing unless the selection can be split.
    void splitSelectionAtPlayhead();
    // Cuts the primary selected scene in two at the playhead, selects the
    // trailing piece and shows the scene inspector. Checks only that a scene
    // is selected and no export runs, for the scene context menus.
    void splitSelectedSceneAtPlayhead();

    // Cuts away the part of the selected element before the playhead
    // (`keepingAfter`) or after it; the element keeps its identity and
    // selection. Stops playback first, then moves the playhead to the kept
    // part's new start (or end) and rebuilds the preview to resume there.
    void trimSelectionToPlayhead(bool keepingAfter);

private:
    AppModel& model_;
};

} // namespace norvo::editor
