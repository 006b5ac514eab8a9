/*
 * Applies interactive edits to scenes. A preview-value edit stops scrubbing and playback, writes
 * one field of one scene and bumps the scene preview revision. commitInteractivePreviewEdit later
 * drops any pending preview build, flags the preview for a rebuild and calls changed with false.
 * applyToSelectedScenes writes one field to each selected scene and calls changed once.
 */
#include "editor/AppModel.h"

#include <algorithm>

namespace norvo::editor {

// Stops scrubbing and playback before the picture of a scene is edited.
void AppModel::prepareSceneInteractiveEdit() {
    setIsTimelineScrubbing(false);
    resumePlaybackAfterScrub = false;
    if (isPlaying_) {
        setIsPlaying(false);
        player_->pause();
    }
}

void AppModel::setScenePreviewValue(const Uuid& id, double Scene::*property, double value) {
    const auto scene = std::find_if(project_.scenes.begin(), project_.scenes.end(),
                                    [&](const Scene& candidate) { return candidate.id == id; });
    if (scene == project_.scenes.end()) return;
    const auto index = static_cast<std::size_t>(scene - project_.scenes.begin());
    prepareSceneInteractiveEdit();
    editProject([&](FramblyProject& project) { project.scenes[index].*property = value; });
    // The revision rises by one per call, so two edits in a row give two distinct revisions.
    editScenePreviewRevision([](std::int64_t& revision) { ++revision; });
}

// The player keeps the composition built before the edit until the next build.
void AppModel::commitInteractivePreviewEdit() {
    if (previewTask) previewTask->cancel();
    previewTask.reset();
    setIsBuildingPreview(false);
    setPreviewNeedsRebuild(true);
    changed(false);
}

template <class Value>
void AppModel::applyToSelectedScenes(Value Scene::*property, std::type_identity_t<Value> value,
                                     bool rebuild) {
    // With an empty selection or during export nothing is written and changed is not called.
    if (selectedSceneIDs_.empty() || isExporting_) return;
    for (std::size_t index = 0; index < project_.scenes.size(); ++index) {
        if (!selectedSceneIDs_.contains(project_.scenes[index].id)) continue;
        editProject([&](FramblyProject& project) {
            Scene& scene = project.scenes[index];
            scene.*property = value;
            // Each scene's audio fades are clamped after the write, whichever field was written.
            scene.clampAudioFades();
        });
    }
    // changed runs once after all selected scenes are written, not once per scene.
    changed(rebuild);
}

// The template is defined only in this file, so these five value types are the only ones it links
// for.
template void AppModel::applyToSelectedScenes<bool>(bool Scene::*, bool, bool);
template void AppModel::applyToSelectedScenes<int>(int Scene::*, int, bool);
template void AppModel::applyToSelectedScenes<double>(double Scene::*, double, bool);
template void AppModel::applyToSelectedScenes<TransitionKind>(TransitionKind Scene::*, TransitionKind, bool);
template void AppModel::applyToSelectedScenes<FitMode>(FitMode Scene::*, FitMode, bool);

} // namespace norvo::editor
