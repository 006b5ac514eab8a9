/*
 * Checks what a scene or overlay looks like once a planned picture stands in for its source. With
 * Baked::nothing, the scene is drawn as it is. With Baked::look, the source window and a neutral
 * look replace the scene's own. With Baked::lookAndFraming, the framing fields are reset as well.
 * In every case the transition and sound stay the scene's. Overlays take the same drawn scene and
 * the planned duration.
 */
#include "engine/build/DrawnScene.h"

#include <gtest/gtest.h>

namespace norvo::engine {
namespace {

using Baked = PlannedPicture::Baked;

// A video scene with every field a movie made ahead may stand for set.
Scene framedLookedScene() {
    // The source has 6 s with 1 s and 2 s trims at rate 1.5, so every part of the window differs
    // from the cached movie's.
    Scene scene = Scene::make({.path = "/clips/a.mov",
                               .kind = MediaKind::video,
                               .sourceDuration = 6,
                               .trimStart = 1,
                               .trimEnd = 2,
                               .playbackRate = 1.5});
    scene.fit = FitMode::fit;
    scene.backgroundTreatment = BackgroundTreatment::blur;
    scene.scale = 1.3;
    scene.offsetX = 0.2;
    scene.offsetY = -0.1;
    scene.rotation = 90;
    scene.opacity = 0.6;
    scene.transformKeyframes = {TransformKeyframe{}};
    scene.flippedHorizontally = true;
    scene.flippedVertically = true;
    scene.cropPreset = CropPreset::free;
    scene.cropX = 0.1;
    scene.cropWidth = 0.5;
    scene.photoMotion = PhotoMotion::zoomIn;
    scene.adjustments.saturation = 0.4;
    scene.isHDR = true;
    scene.transition = TransitionKind::dissolve;
    scene.transitionDuration = 0.3;
    scene.volume = 0.7;
    scene.muted = false;
    scene.ducksMusic = false;
    scene.audioFadeIn = 0.2;
    scene.audioFadeOut = 0.1;
    return scene;
}

// What each kind of picture draws: the scene's own, a movie with its look
// baked in, or a movie with its look and framing baked in. Its place, its
// transition and its sound are the scene's whatever the picture.
TEST(DrawnScene, DrawsNoMoreOfWhatTheMovieBakedIn) {
    const Scene scene = framedLookedScene();
    // The expectations below read this window as a 2 s source at /cache/movie.mov with no trims at
    // rate 1.
    const SourceWindow movie{"/cache/movie.mov", 2, 0, 0, 1};

    // With nothing baked in and the scene's own window, the scene is drawn unchanged.
    EXPECT_EQ(drawnScene(scene, {scene.window(), Baked::nothing}), scene);

    // Only the source, the adjustments and HDR change. Fit, crop, motion, transition and audio
    // fields stay as the scene set them.
    Scene look = scene;
    look.path = movie.path;
    look.sourceDuration = 2;
    look.trimStart = look.trimEnd = 0;
    look.playbackRate = 1;
    look.adjustments = VisualAdjustments::neutral();
    look.isHDR = false;
    EXPECT_EQ(drawnScene(scene, {movie, Baked::look}), look);

    // Baking the framing also resets fit, background, transform, flips, crop and photo motion on
    // top of the look changes.
    Scene plain = look;
    plain.fit = FitMode::fill;
    plain.backgroundTreatment = BackgroundTreatment::color;
    plain.scale = 1;
    plain.offsetX = plain.offsetY = 0;
    plain.rotation = 0;
    plain.opacity = 1;
    plain.transformKeyframes.clear();
    plain.flippedHorizontally = plain.flippedVertically = false;
    plain.resetCrop();
    plain.photoMotion = PhotoMotion::none;
    const Scene drawn = drawnScene(scene, {movie, Baked::lookAndFraming});
    EXPECT_EQ(drawn, plain);
    // Two seconds of source at rate 1 with no trims gives a 2 s scene.
    EXPECT_EQ(drawn.duration(), 2) << "a movie read whole at rate 1";
}

TEST(DrawnScene, AnOverlayShowsForItsPlannedDuration) {
    VisualOverlay overlay;
    overlay.scene = framedLookedScene();
    overlay.start = 1;
    overlay.duration = 5;
    // The planned picture bakes only the look, and the planned duration of 2 replaces the
    // overlay's own 5.
    const PlannedOverlay planned{{{"/cache/movie.mov", 2, 0, 0, 1}, Baked::look}, 2};
    const VisualOverlay drawn = drawnOverlay(overlay, planned);
    EXPECT_EQ(drawn.scene, drawnScene(overlay.scene, planned.picture));
    EXPECT_EQ(drawn.start, 1);
    EXPECT_EQ(drawn.duration, 2);
    // With the look baked, the drawn scene keeps the scale of 1.3 from framedLookedScene.
    EXPECT_EQ(drawn.scene.scale, 1.3) << "an overlay's movie keeps its framing to the layer";
}

} // namespace
} // namespace norvo::engine
