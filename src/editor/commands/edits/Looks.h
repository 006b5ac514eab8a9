#pragma once

#include "core/project/Presets.h"
#include "core/project/Scene.h"
#include "core/values/Uuid.h"

#include <optional>

namespace norvo::editor {

class AppModel;

// Ready-made values applied in one step: a colour look, the neutral look, a
// crop from the crop editor or from an aspect-ratio preset, an overlay layout
// and the selected scene's transition given to every scene.
//
// Looks and the crop editor's result commit like a canvas gesture, through the
// model's interactive commit (the canvas shows them at once, the preview
// once its rebuild is in); crop presets, layouts and the shared
// transition commit with a preview build. A command whose target is missing
// writes nothing, pauses nothing and commits nothing.
class Looks {
public:
    explicit Looks(AppModel& model) : model_(model) {}

    // Replaces all colour adjustments of every selected scene by the look's,
    // as one undo step; stops playback and scrubbing first.
    void applyColorPreset(ColorPreset look);
    // Clears all colour adjustments of one scene; stops playback and
    // scrubbing first.
    void resetVisualAdjustments(const Uuid& id);
    // Takes the crop preset and rectangle of `edited` as they are into the
    // project's scene with its identifier; nothing else of it.
    void applyCrop(const Scene& edited);
    // `original` restores the whole picture, `free` keeps the rectangle; a
    // preset with a ratio crops to the largest centred rectangle of that ratio
    // in the picture, whose proportion comes from a probe of the media's size
    // (16:9 when it tells none) turned by a rotation of 90 or 270: the preset
    // is written once that probe has run in the background.
    void applyCropPreset(CropPreset preset, const Uuid& id);
    // Frames the selected overlay's picture by the layout and drops its
    // keyframes, which would override it.
    void applyOverlayLayout(OverlayLayoutPreset layout);
    // Gives the selected scene's transition and its length to every scene but
    // the first, as one undo step.
    void applySelectedTransitionToAll();

private:
    // Writes the preset into the scene, cropping a picture of width ÷ height
    // `picture` for a preset with a ratio, and commits with a build.
    void writeCropPreset(CropPreset preset, const Uuid& id, std::optional<double> picture);
    // Ends a look change: counts it for the canvas and commits like a gesture.
    void commitLook();

    AppModel& model_;
};

} // namespace norvo::editor
