/*
 * Decides from the selection and playback state which project scene the canvas may edit, and asks
 * Framing how far the playhead lies into the selected scene.
 */
#include "ui/canvas/EditableScene.h"

#include "editor/AppModel.h"
#include "editor/commands/edits/Framing.h"

namespace norvo::ui {

std::optional<std::size_t> editableSceneIndex(const editor::AppModel& model) {
    const editor::Selection& selection = model.selection();
    const editor::Playback& playback = model.playback();
    // All conditions must hold. Exactly one selected id is required, so a multiple selection
    // yields none even when selectedSceneIndex has a value.
    if (selection.inspector() != editor::Inspector::scene || playback.isPlaying() ||
        playback.isTimelineScrubbing() || selection.selectedSceneIDs().size() != 1)
        return std::nullopt;
    return selection.selectedSceneIndex();
}

const Scene* editableScene(const editor::AppModel& model) {
    const std::optional<std::size_t> index = editableSceneIndex(model);
    if (!index) return nullptr;
    return &model.document().project().scenes[*index];
}

double editableSceneProgress(editor::AppModel& model) {
    return editor::Framing(model).selectedSceneProgress();
}

} // namespace norvo::ui
