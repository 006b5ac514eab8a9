/*
 * Builds the scene a layer actually draws. When the plan has baked nothing, the scene is returned
 * unchanged. Otherwise the copy reads the planned movie's source at its trims and rate, with
 * neutral adjustments and no HDR, since the movie already carries the look. When the framing is
 * baked too, the copy also becomes a plain full-frame video without photo motion. Overlays get the
 * same treatment plus their planned duration.
 */
#include "engine/build/DrawnScene.h"

namespace norvo::engine {

void removeFraming(Scene& scene) {
    scene.fit = FitMode::fill;
    scene.backgroundTreatment = BackgroundTreatment::color;
    scene.scale = 1;
    scene.offsetX = 0;
    scene.offsetY = 0;
    scene.rotation = 0;
    scene.opacity = 1;
    scene.transformKeyframes.clear();
    scene.flippedHorizontally = false;
    scene.flippedVertically = false;
    scene.resetCrop();
}

Scene drawnScene(const Scene& scene, const PlannedPicture& picture) {
    // The scene is returned as a copy, unchanged.
    if (picture.baked == PlannedPicture::Baked::nothing) return scene;
    Scene drawn = scene;
    drawn.path = picture.source.path;
    drawn.sourceDuration = picture.source.sourceDuration;
    drawn.trimStart = picture.source.trimStart;
    drawn.trimEnd = picture.source.trimEnd;
    drawn.playbackRate = picture.source.playbackRate;
    drawn.adjustments = VisualAdjustments::neutral();
    drawn.isHDR = false;
    if (picture.baked == PlannedPicture::Baked::lookAndFraming) {
        // The movie replaces a photo, so the copy is treated as video from here on.
        drawn.kind = MediaKind::video;
        removeFraming(drawn);
        drawn.photoMotion = PhotoMotion::none;
    }
    return drawn;
}

VisualOverlay drawnOverlay(const VisualOverlay& overlay, const PlannedOverlay& planned) {
    VisualOverlay drawn = overlay;
    drawn.scene = drawnScene(overlay.scene, planned.picture);
    drawn.duration = planned.duration;
    return drawn;
}

} // namespace norvo::engine
