/*
 * Applies ready-made values to scenes and overlays, each command editing the project through
 * `editableDocument` and then committing. Colour looks and the neutral reset stop playback first,
 * then end in `commitLook`, which bumps the canvas's scene preview revision and commits live. A
 * crop from the crop editor commits live without that bump. Crop presets, overlay layouts and the
 * shared transition commit with `commit(true)`. A crop preset with a ratio probes the picture in a
 * background job and is written only when that job completes.
 */
#include "editor/commands/edits/Looks.h"

#include "core/project/ElementLookup.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/CropProportion.h"
#include "editor/jobs/JobRunner.h"
#include "editor/ports/AppModelServices.h"

#include <algorithm>

namespace norvo::editor {

namespace {

// What a picture is taken to be when its file tells no size.
constexpr double assumedProportion = 16.0 / 9.0;

} // namespace

void Looks::applyColorPreset(ColorPreset look) {
    const std::set<Uuid>& selected = model_.selection().selectedSceneIDs();
    if (selected.empty()) return;
    // Comes before the write, so playback and scrubbing are already stopped when the adjustments
    // change.
    model_.playback().prepareSceneInteractiveEdit();
    const VisualAdjustments values = adjustments(look);
    // All selected scenes change in this one edit, so they form a single undo step. Each scene's
    // adjustments are replaced whole, not merged. Selected identifiers that the project no longer
    // holds match no scene and are skipped.
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        for (Scene& scene : project.scenes)
            if (selected.contains(scene.id)) scene.adjustments = values;
    });
    commitLook();
}

void Looks::resetVisualAdjustments(const Uuid& id) {
    // The index is found in the current project and is used at once inside the edit, so nothing
    // can move the scene in between.
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    model_.playback().prepareSceneInteractiveEdit();
    editableDocument(model_).project.edit(
        [&](FramblyProject& project) { project.scenes[*index].adjustments = VisualAdjustments::neutral(); });
    commitLook();
}

void Looks::applyCrop(const Scene& edited) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), edited.id);
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        Scene& scene = project.scenes[*index];
        scene.cropPreset = edited.cropPreset;
        scene.cropX = edited.cropX;
        scene.cropY = edited.cropY;
        scene.cropWidth = edited.cropWidth;
        scene.cropHeight = edited.cropHeight;
    });
    model_.commitLiveEdit();
}

void Looks::applyCropPreset(CropPreset preset, const Uuid& id) {
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    // A preset without a ratio needs no picture proportion, so it is written at once, with no
    // probe.
    if (!aspectRatio(preset)) {
        writeCropPreset(preset, id, std::nullopt);
        return;
    }
    // The picture's proportion comes from a probe of its file, off the GUI thread.
    AppModel* model = &model_;
    model_.jobs().inBackground(
        [engine = model_.services().engine, scene = model_.document().project().scenes[*index]] {
            return probedCropPictureProportion(*engine, scene, {});
        },
        [model, preset, id](JobOutcome<std::optional<double>> probed) {
            // A failed probe passes no proportion, and `writeCropPreset` then falls back to 16:9.
            Looks(*model).writeCropPreset(preset, id, probed.succeeded() ? probed.value() : std::nullopt);
        });
}

void Looks::writeCropPreset(CropPreset preset, const Uuid& id, std::optional<double> picture) {
    // The scene is looked up again because the probe ran in the background: a scene that was
    // removed meanwhile writes and commits nothing, and one that was reordered is still found.
    const std::optional<std::size_t> index = indexByID<Scene>(model_.document().project(), id);
    if (!index) return;
    const std::optional<double> ratio = aspectRatio(preset);
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        Scene& scene = project.scenes[*index];
        scene.cropPreset = preset;
        if (ratio)
            scene.cropCentred(picture.value_or(assumedProportion), *ratio);
        else if (preset == CropPreset::original)
            scene.resetCrop();
        // Free keeps the rectangle as it is.
    });
    model_.commit(true);
}

void Looks::applyOverlayLayout(OverlayLayoutPreset layout) {
    const std::optional<std::size_t> index = model_.selection().selectedOverlayIndex();
    if (!index) return;
    const OverlayFraming values = framing(layout);
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        Scene& scene = project.overlays[*index].scene;
        scene.scale = values.scale;
        scene.offsetX = values.x;
        scene.offsetY = values.y;
        scene.transformKeyframes.clear();
    });
    model_.commit(true);
}

void Looks::applySelectedTransitionToAll() {
    const std::optional<std::size_t> index = model_.selection().selectedSceneIndex();
    if (!index) return;
    editableDocument(model_).project.edit([&](FramblyProject& project) {
        const Scene& selected = project.scenes[*index];
        const TransitionKind kind = selected.transition;
        const double duration = selected.transitionDuration;
        // The first scene has nothing to come from and keeps its own.
        for (std::size_t other = 1; other < project.scenes.size(); ++other) {
            project.scenes[other].transition = kind;
            project.scenes[other].transitionDuration = duration;
        }
    });
    model_.commit(true);
}

void Looks::commitLook() {
    // The revision bump comes before the commit, so the canvas learns of the new look.
    model_.preview().scenePreviewRevision.edit([](std::int64_t& revision) { ++revision; });
    model_.commitLiveEdit();
}

} // namespace norvo::editor
