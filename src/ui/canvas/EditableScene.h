#pragma once

#include "core/project/Scene.h"

#include <cstddef>
#include <optional>

namespace norvo::editor {
class AppModel;
}

namespace norvo::ui {

// The scene whose picture the canvas lets the user edit: the one selected
// scene, while the scene inspector shows and the timeline neither plays nor is
// scrubbed. None otherwise: playing, scrubbing, several or no scenes selected,
// or another inspector. The scene is the project's own, not a copy: it is
// valid until the project next changes.
std::optional<std::size_t> editableSceneIndex(const editor::AppModel& model);
const Scene* editableScene(const editor::AppModel& model);

// How far the playhead lies into the selected scene, 0 to 1: 0 without a
// selected scene or when its placement takes no time.
double editableSceneProgress(editor::AppModel& model);

} // namespace norvo::ui
