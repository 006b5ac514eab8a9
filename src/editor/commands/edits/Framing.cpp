/*
 * Implements Framing on the model's editable project: each setter finds the scene by id, writes
 * inside one project.edit and leaves the commit decision to commitIf. When a scene has transform
 * keyframes, its position or scale goes into a keyframe at the selected scene's progress through
 * upsertTransformKeyframe, and its stored fields stay unchanged. A keyframe write merges with a
 * nearby keyframe and keeps the list sorted by progress. The nudge reads the stored offsets of the
 * selected scene or text block and routes through setScenePosition or TextBlocks::setTextPosition
 * with commit on.
 */
#include "editor/commands/edits/Framing.h"

#include "core/project/ElementLookup.h"
#include "core/project/Timeline.h"
#include "core/values/Clamp.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/TextBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo::editor {

namespace {

// The fields the framing resets put back; keyframes, crop, opacity and the
// motion amount are not framing.
void resetFraming(Scene& scene) {
    scene.scale = 1;
    scene.offsetX = 0;
    scene.offsetY = 0;
    scene.rotation = 0;
    scene.flippedHorizontally = false;
    scene.flippedVertically = false;
    scene.photoMotion = PhotoMotion::none;
}

} // namespace

double Framing::selectedSceneProgress() const {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    if (!index) return 0;
    // Asked for by every transform control of the inspector as it refreshes:
    // the one placement only, however long the project.
    const std::optional<ScenePlacement> placement =
        Timeline::placementAt(model_.document().project().scenes, *index);
    // The test !(duration > 0) also rejects a NaN duration. Example: start 10, duration 4 and
    // playhead 11 give 0.25; playhead 15 gives 1.25, clamped to 1, and playhead 9 gives 0.
    if (!placement || !(placement->duration > 0)) return 0;
    return clamped((model_.playback().playhead() - placement->start) / placement->duration, 0, 1);
}

void Framing::setScenePosition(const Uuid& id, double x, double y, bool commit) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    if (!model_.document().project().scenes[*index].transformKeyframes.empty()) {
        // Only x and y are given, so scale, rotation and opacity come from the transform the scene
        // shows at that progress.
        upsertTransformKeyframe(*index, std::nullopt, x, y, std::nullopt, std::nullopt);
    } else {
        editableDocument(model_).project.edit([&](FramblyProject& project) {
            Scene& scene = project.scenes[*index];
            // For example, x 1.3 is stored as 1 and y −2 as −1.
            scene.offsetX = clamped(x, -1, 1);
            scene.offsetY = clamped(y, -1, 1);
        });
    }
    commitIf(commit);
}

void Framing::setSceneScale(const Uuid& id, double scale, bool commit) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    if (!model_.document().project().scenes[*index].transformKeyframes.empty()) {
        upsertTransformKeyframe(*index, scale, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    } else {
        // Clamped through Scene::scaleLimits, the same constant that SceneFields::scale uses.
        editableDocument(model_).project.edit(
            [&](FramblyProject& project) { project.scenes[*index].scale = Scene::scaleLimits.clamp(scale); });
    }
    commitIf(commit);
}

void Framing::setSceneCrop(const Uuid& id, SceneCropComponent component, double value, bool commit) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        Scene& scene = project.scenes[*index];
        // Every crop edit switches the preset to free first, even when the clamped value equals
        // the old one.
        scene.cropPreset = CropPreset::free;
        switch (component) {
        case SceneCropComponent::left:
            // The left edge may go only as far right as leaves room for the current width: with
            // cropWidth 0.6, a value of 0.7 stores 0.4, and −0.1 stores 0.
            scene.cropX = std::min(1 - scene.cropWidth, atLeast(value, 0));
            break;
        case SceneCropComponent::top:
            scene.cropY = std::min(1 - scene.cropHeight, atLeast(value, 0));
            break;
        case SceneCropComponent::width:
            // Width is clamped first, and the left edge is then pulled back against the new width:
            // cropX 0.5 with a new width of 0.8 becomes 0.2. Swapping these steps would test the
            // old width.
            scene.cropWidth = Scene::editedCropSpanLimits.clamp(value);
            scene.cropX = std::min(1 - scene.cropWidth, scene.cropX);
            break;
        case SceneCropComponent::height:
            scene.cropHeight = Scene::editedCropSpanLimits.clamp(value);
            scene.cropY = std::min(1 - scene.cropHeight, scene.cropY);
            break;
        }
    });
    commitIf(commit);
}

void Framing::upsertTransformKeyframe(std::size_t sceneIndex, std::optional<double> scale,
                                      std::optional<double> x, std::optional<double> y,
                                      std::optional<double> rotation, std::optional<double> opacity) {
    // A stale index does nothing, so the write never reaches past the scene vector.
    if (sceneIndex >= model_.document().project().scenes.size()) return;
    // Always the selected scene's progress, whichever scene is written.
    const double progress = selectedSceneProgress();
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        std::vector<TransformKeyframe>& keyframes = project.scenes[sceneIndex].transformKeyframes;
        // Sampled inside the edit but before the keyframe list changes, so the omitted values come
        // from the transform the current keyframes produce.
        const VisualTransform now = project.scenes[sceneIndex].visualTransform(progress);
        // A keyframe's rotation turns the picture on top of the scene's own
        // rotation, so a scene's first keyframe adds none.
        const double startRotation = keyframes.empty() ? 0 : now.rotation;
        TransformKeyframe written = TransformKeyframe::make({
            .progress = progress,
            .scale = scale.value_or(now.scale),
            .x = x.value_or(now.x),
            .y = y.value_or(now.y),
            .rotation = rotation ? TransformKeyframe::editedRotationLimits.clamp(*rotation) : startRotation,
            .opacity = opacity.value_or(now.opacity),
        });
        // The first keyframe within keyframeMergeDistance wins. With progress 0.5, a keyframe at
        // 0.505 (0.005 away) is overwritten and keeps its id; one at 0.52 is too far, so a new
        // keyframe is appended.
        const auto near = std::find_if(keyframes.begin(), keyframes.end(), [&](const TransformKeyframe& k) {
            return std::abs(k.progress - progress) < keyframeMergeDistance;
        });
        if (near != keyframes.end()) {
            written.id = near->id;
            *near = written;
        } else {
            keyframes.push_back(written);
        }
        // push_back appends at the end, so sorting restores progress order; stable_sort keeps
        // keyframes of equal progress in their existing order.
        std::stable_sort(
            keyframes.begin(), keyframes.end(),
            [](const TransformKeyframe& a, const TransformKeyframe& b) { return a.progress < b.progress; });
    });
}

void Framing::addKeyframeAtPlayhead() {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    if (!index) return;
    upsertTransformKeyframe(*index, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Commits even when the new keyframe repeats the transform already shown, because it does not
    // go through commitIf.
    model_.commitLiveEdit();
}

void Framing::endGesture() {
    model_.commitLiveEdit();
}

void Framing::removeNearestTransformKeyframe() {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    // The empty check guards the erase below, since min_element on an empty list returns end.
    if (!index || model_.document().project().scenes[*index].transformKeyframes.empty()) return;
    const double progress = selectedSceneProgress();
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        std::vector<TransformKeyframe>& keyframes = project.scenes[*index].transformKeyframes;
        const auto nearer = [&](const TransformKeyframe& a, const TransformKeyframe& b) {
            return std::abs(a.progress - progress) < std::abs(b.progress - progress);
        };
        // The first of equally near keyframes.
        keyframes.erase(std::min_element(keyframes.begin(), keyframes.end(), nearer));
    });
    model_.commitLiveEdit();
}

void Framing::resetSceneFraming(const Uuid& id) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    editableDocument(model_).project.edit(
        [&](FramblyProject& project) { resetFraming(project.scenes[*index]); });
    // Resets commit with a preview build rather than through the interactive commit.
    model_.commit(true);
}

void Framing::resetSelectedSceneFraming() {
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    // Every matching scene is reset inside one edit, so the commit below makes one undo step.
    if (selected.empty() || model_.exportState().isExporting()) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        for (Scene& scene : project.scenes)
            if (selected.contains(scene.id)) resetFraming(scene);
    });
    model_.commit(true);
}

bool Framing::canNudgeSelection() const {
    const Selection& selection = model_.selection();
    switch (selection.inspector()) {
    case Inspector::scene:
        return selection.selectedSceneIndex().has_value();
    case Inspector::text:
        return selection.selectedTextIndex().has_value();
    // Every other inspector is refused, even while a scene is selected.
    default:
        return false;
    }
}

void Framing::nudgeSelection(double horizontal, double vertical) {
    const Selection& selection = model_.selection();
    const FramblyProject& project = model_.document().project();
    if (selection.inspector() == Inspector::scene) {
        if (const std::optional<std::size_t> index = selection.selectedSceneIndex()) {
            // Copied: the edit below writes the project this reads from.
            const Scene& scene = project.scenes[*index];
            const Uuid id = scene.id;
            // The new offsets are computed from the stored ones before the call, and
            // setScenePosition clamps them: offsetX 0.995 plus 0.01 stores 1. When the scene has
            // keyframes, the sum is written into a keyframe instead.
            setScenePosition(id, scene.offsetX + horizontal, scene.offsetY + vertical, true);
        }
    } else if (selection.inspector() == Inspector::text) {
        if (const std::optional<std::size_t> index = selection.selectedTextIndex()) {
            const TextOverlay& block = project.texts[*index];
            const Uuid id = block.id;
            // Text blocks go through TextBlocks with commit true, which handles their position in
            // its own way.
            TextBlocks(model_).setTextPosition(id, block.x + horizontal, block.y + vertical, true);
        }
    }
}

// A gesture that ends where it began (a click on the picture, a drag back
// to the start, a nudge against the limit) changed nothing and commits
// nothing: no undo step, no “Edited”, no rebuild.
void Framing::commitIf(bool commit) {
    if (!commit) return;
    const Document& document = model_.document();
    // The whole project is compared, so any other uncommitted change made during the gesture also
    // counts as a change.
    if (document.project() == document.history().lastProjectState()) return;
    model_.commitLiveEdit();
}

} // namespace norvo::editor
