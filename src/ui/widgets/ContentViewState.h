#pragma once

#include "core/project/Scene.h"
#include "editor/model/Observed.h"

#include <optional>

namespace norvo::ui {

// What the regions of the main window share beyond the editor model: view
// state that lives as long as the window's content and is never saved.
struct ContentViewState {
    // Width of the timeline's visible area in points; 0 until the timeline
    // pane has been laid out. Written by the pane, read by the fit command.
    editor::Observed<double> timelineViewportWidth{0};
    // The scene being cropped, shared by the canvas's crop editor and the
    // scene inspector.
    editor::Observed<std::optional<Scene>> cropDraft;
    // Display choices of the scene inspector.
    editor::Observed<bool> showsPreciseSceneControls{false};
    editor::Observed<bool> showsCropValues{false};
    // Files hover over the scene track.
    editor::Observed<bool> isSceneDropTargeted{false};
};

} // namespace norvo::ui
