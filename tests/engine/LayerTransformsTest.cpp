/*
 * Checks how LayerTransformer turns a scene's fit mode, rotation, flips, crop, position and
 * keyframes, together with a source's stored size and display matrix, into an affine transform per
 * progress, a crop in stored source pixels, and a visible source. The schedule functions then
 * write these into a LayerInstruction's transform, opacity and crop schedules. Most cases map
 * source points through a transform with apply() and compare where corners and centres land on a
 * 1080 × 1920 canvas. Schedules are read back either as raw commands() or as valueAt a layer time
 * built from seconds.
 */
#include "engine/build/LayerTransforms.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace norvo;
using namespace norvo::engine;
using media::AffineTransform;
using media::LayerInstruction;
using media::MediaTime;

namespace {

// Portrait canvas, 1080 wide and 1920 tall. Its centre at (540, 960) is the reference point for
// most position checks.
const media::PixelSize portraitCanvas{1080, 1920};
// Landscape source, 1920 × 1080, with an identity display matrix, so its stored and shown sizes
// agree.
const SourceGeometry landscapeSource{1920, 1080, AffineTransform::identity()};

struct Point {
    double x, y;
};
// Maps a point the way the transform coefficients are laid out: x' = a·x + c·y + tx and y' = b·x +
// d·y + ty. The inverse used in the crop test follows the same layout.
Point apply(const AffineTransform& t, double x, double y) {
    return {t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty};
}

// A 10-second video scene, filled by default, whose fit mode the tests vary.
Scene video(FitMode fit = FitMode::fill) {
    return Scene::make({.path = "/v.mov", .kind = MediaKind::video, .sourceDuration = 10, .fit = fit});
}

// A 4-second still that zooms in. Tests that need it to stand still set photoMotion to none
// afterwards.
Scene zoomingPhoto() {
    return Scene::make(
        {.path = "/p.jpg", .kind = MediaKind::image, .imageDuration = 4, .photoMotion = PhotoMotion::zoomIn});
}

// Every expected time goes through the same layerTime conversion as the code under test, so exact
// comparisons of MediaTime values hold.
MediaTime layerAt(double seconds) {
    return layerTime(seconds);
}

// Compares all six coefficients. The tight default suits closed-form values, and callers pass 1e-6
// where values come from interpolation.
void expectTransformNear(const AffineTransform& t, const AffineTransform& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(t.a, expected.a, tolerance);
    EXPECT_NEAR(t.b, expected.b, tolerance);
    EXPECT_NEAR(t.c, expected.c, tolerance);
    EXPECT_NEAR(t.d, expected.d, tolerance);
    EXPECT_NEAR(t.tx, expected.tx, tolerance);
    EXPECT_NEAR(t.ty, expected.ty, tolerance);
}

// Keyframe at a progress between 0 and 1, with rotation in degrees. Tests set its x, and
// out-of-range values, on the returned object.
TransformKeyframe keyframe(double progress, double scale = 1, double rotation = 0, double opacity = 1) {
    return TransformKeyframe::make(
        {.progress = progress, .scale = scale, .rotation = rotation, .opacity = opacity});
}

} // namespace

TEST(LayerTransforms, FillAndFitPlaceALandscapeSourceInAPortraitCanvas) {
    // Fill scales the 1080-high source to the 1920-high canvas, k ≈ 1.778. The width becomes
    // 1920·k ≈ 3413.3, and tx = (1080 − 3413.3) / 2 ≈ −1166.7 centres that overhang horizontally.
    const double k = 1920.0 / 1080.0;
    expectTransformNear(LayerTransformer(video(FitMode::fill), landscapeSource, portraitCanvas).at(0),
                        {k, 0, 0, k, (1080 - 1920 * k) / 2, 0});
    // Fit takes the smaller factor, 1080 / 1920 = 0.5625. The picture becomes 1080 × 607.5, and ty
    // = (1920 − 607.5) / 2 = 656.25 centres it vertically.
    const AffineTransform fit = LayerTransformer(video(FitMode::fit), landscapeSource, portraitCanvas).at(0);
    expectTransformNear(fit, {0.5625, 0, 0, 0.5625, 0, 656.25});
    // The source centre (960, 540) must land on the canvas centre (540, 960) in either mode.
    const Point centre = apply(fit, 960, 540);
    EXPECT_NEAR(centre.x, 540, 1e-9);
    EXPECT_NEAR(centre.y, 960, 1e-9);
}

TEST(LayerTransforms, RotationNinetyFillsThePortraitCanvasExactly) {
    Scene s = video();
    s.rotation = 90;
    // Turned 90°, the 1920 × 1080 source stands 1080 × 1920, exactly the canvas, so fill needs a
    // scale of 1 and no overhang.
    const AffineTransform t = LayerTransformer(s, landscapeSource, portraitCanvas).at(0);
    // The source's corners land on the canvas corners, turned clockwise.
    const Point topLeft = apply(t, 0, 0), bottomRight = apply(t, 1920, 1080);
    EXPECT_NEAR(topLeft.x, 1080, 1e-9);
    EXPECT_NEAR(topLeft.y, 0, 1e-9);
    EXPECT_NEAR(bottomRight.x, 0, 1e-9);
    EXPECT_NEAR(bottomRight.y, 1920, 1e-9);

    // A phone's portrait clip: its display matrix turns it upright the same way.
    const SourceGeometry phone{1920, 1080, {0, 1, -1, 0, 0, 0}};
    // The display matrix alone must place the corners where the scene's own 90° rotation placed
    // them above.
    const AffineTransform upright = LayerTransformer(video(), phone, portraitCanvas).at(0);
    EXPECT_NEAR(apply(upright, 0, 0).x, 1080, 1e-9);
    EXPECT_NEAR(apply(upright, 1920, 1080).y, 1920, 1e-9);
}

TEST(LayerTransforms, FramingLimitsAndCropOrigins) {
    struct Case {
        const char* what;
        double keyScale, keyX;
        double expectedScale, expectedX;
    };
    const double k = 1920.0 / 1080.0;
    // Each case stores a value outside its range and states what the transformer must use. Scale
    // is held to 0.25–4, and x to at most 1, where the centre lands at 540 + 1·540 = 1080, the
    // canvas's right edge.
    for (const Case& c :
         {Case{"scale 5 acts as 4", 5, 0, 4, 0}, Case{"scale 0.1 acts as 0.25", 0.1, 0, 0.25, 0},
          Case{"x beyond 1 acts as 1", 1, 3, 1, 1}}) {
        Scene s = video();
        TransformKeyframe kf = keyframe(0, 1);
        // Assigning after make bypasses any limits applied when a keyframe is built, so the
        // clamping checked here has to happen in LayerTransformer.
        kf.scale = c.keyScale; // stored past its limits, as a file could hold it
        kf.x = c.keyX;
        s.transformKeyframes = {kf};
        const AffineTransform t = LayerTransformer(s, landscapeSource, portraitCanvas).at(0);
        // Without rotation, a is the fill factor k times the clamped scale, for example k·4 ≈ 7.11
        // when 5 was stored.
        EXPECT_NEAR(t.a, k * c.expectedScale, 1e-9) << c.what;
        const Point centre = apply(t, 960, 540);
        EXPECT_NEAR(centre.x, 540 + c.expectedX * 540, 1e-9) << c.what;
    }

    Scene pastEdge = video(FitMode::fill);
    // An origin of 1.2 is taken as 0.99, and the requested width 0.5 shrinks to the 0.01 of the
    // source that remains.
    pastEdge.cropX = 1.2;
    pastEdge.cropWidth = 0.5;
    const AffineTransform t = LayerTransformer(pastEdge, landscapeSource, portraitCanvas).at(0);
    // The crop starts at 0.99 of the width and keeps its last 1 % (19.2 px): that strip fills the width.
    const double x0 = 0.99 * 1920, wc = 1920 - x0;
    // Fill then stretches that 19.2-pixel strip across the 1080-pixel canvas width, from x0 =
    // 1900.8 to 1920.
    EXPECT_NEAR(apply(t, x0, 0).x, 0, 1e-6);
    EXPECT_NEAR(apply(t, x0 + wc, 0).x, 1080, 1e-6);

    // A negative crop origin gives the same transform as no crop at all, so it is not allowed to
    // shift the picture.
    Scene negative = video(FitMode::fit);
    negative.cropX = -0.3;
    expectTransformNear(LayerTransformer(negative, landscapeSource, portraitCanvas).at(0),
                        LayerTransformer(video(FitMode::fit), landscapeSource, portraitCanvas).at(0));
}

TEST(LayerTransforms, PhotosIgnoreTheirOwnRotationFlipsAndCropButNotKeyframeRotation) {
    Scene p = zoomingPhoto();
    p.photoMotion = PhotoMotion::none;
    // Photo geometry is given without a display matrix, in the same 9:16 proportion as the canvas.
    const SourceGeometry still{1080, 1920};
    const AffineTransform plain = LayerTransformer(p, still, portraitCanvas).at(0);
    Scene turned = p;
    turned.rotation = 90;
    turned.flippedHorizontally = true;
    turned.cropX = 0.25;
    turned.cropWidth = 0.5;
    // Scene rotation, horizontal flip and crop together leave a photo's transform unchanged.
    expectTransformNear(LayerTransformer(turned, still, portraitCanvas).at(0), plain);
    turned.transformKeyframes = {keyframe(0, 1, 44.5)};
    const AffineTransform rotated = LayerTransformer(turned, still, portraitCanvas).at(0);
    // atan2(b, a) reads the matrix's turn angle back in degrees. Keyframe rotation on a photo
    // still applies, rounded to whole degrees.
    EXPECT_NEAR(std::atan2(rotated.b, rotated.a) * 180 / M_PI, 45, 1e-9) << "44.5 rounds away from zero";
    turned.transformKeyframes = {keyframe(0, 1, -44.5)};
    const AffineTransform back = LayerTransformer(turned, still, portraitCanvas).at(0);
    // The negative half rounds to −45, symmetric with the positive case.
    EXPECT_NEAR(std::atan2(back.b, back.a) * 180 / M_PI, -45, 1e-9);
}

TEST(LayerTransforms, AKeyframeTiltTurnsTheFramedPictureClockwiseAboutItsCentre) {
    // Whatever the media, crop, flips and position, a tilt of 30° places each
    // source point where the untilted layer places it, turned 30° clockwise on
    // screen about the picture's centre: the picture keeps its size and what
    // it shows, and a mirrored picture turns the same way as a plain one.
    struct Case {
        const char* what;
        Scene scene;
        SourceGeometry source;
    };
    Scene cropped = video(FitMode::fit);
    cropped.cropY = 0.25;
    cropped.cropHeight = 0.5;
    Scene mirrored = video(FitMode::fill);
    mirrored.flippedHorizontally = true;
    Scene upsideDown = video(FitMode::fit);
    upsideDown.flippedVertically = true;
    upsideDown.rotation = 90;
    Scene still = zoomingPhoto();
    still.photoMotion = PhotoMotion::none;
    // Together the cases cover a crop, a mirror, a turn combined with a vertical flip, and a
    // photo, so the tilt rule is checked independently of how the picture was framed.
    const Case cases[] = {{"fitted and cropped video", cropped, landscapeSource},
                          {"mirrored video", mirrored, landscapeSource},
                          {"turned and flipped video", upsideDown, landscapeSource},
                          {"photo", still, {1080, 1920}}};
    for (const Case& c : cases) {
        // x 0 keeps the picture centred, and x 0.5 moves its centre to 540 + 0.5·540 = 810. The
        // tilt must pivot about whichever centre applies.
        for (const double x : {0.0, 0.5}) {
            Scene level = c.scene, tilted = c.scene;
            // Both variants share scale 0.8 and x and differ only in rotation, so any difference
            // between the two transforms comes from the tilt.
            TransformKeyframe flat = keyframe(0, 0.8);
            flat.x = x;
            TransformKeyframe turned = flat;
            turned.rotation = 30;
            level.transformKeyframes = {flat};
            tilted.transformKeyframes = {turned};
            const AffineTransform before = LayerTransformer(level, c.source, portraitCanvas).at(0.5);
            const AffineTransform after = LayerTransformer(tilted, c.source, portraitCanvas).at(0.5);
            // Only x is offset, so the pivot's y stays at the canvas middle, 960.
            const Point centre{540 + x * 540, 960};
            const double radians = 30 * M_PI / 180;
            // Three non-collinear source points determine an affine map. Matching them proves the
            // tilted transform equals the level one followed by the 30° turn.
            for (const Point p :
                 {Point{0, 0}, Point{c.source.width, 0}, Point{c.source.width / 3, c.source.height}}) {
                const Point level = apply(before, p.x, p.y);
                const double dx = level.x - centre.x, dy = level.y - centre.y;
                // A positive angle in this rotation formula turns clockwise on a y-down screen.
                // Each point's offset from the centre is rotated and added back.
                const Point expected{centre.x + dx * std::cos(radians) - dy * std::sin(radians),
                                     centre.y + dx * std::sin(radians) + dy * std::cos(radians)};
                const Point actual = apply(after, p.x, p.y);
                EXPECT_NEAR(actual.x, expected.x, 1e-6) << c.what << " at x " << x;
                EXPECT_NEAR(actual.y, expected.y, 1e-6) << c.what << " at x " << x;
            }
            // Tilting must leave the crop rectangle unchanged.
            EXPECT_EQ(LayerTransformer(tilted, c.source, portraitCanvas).crop(),
                      LayerTransformer(level, c.source, portraitCanvas).crop())
                << c.what;
        }
    }
}

TEST(LayerTransforms, CropsAreTakenAsShownAndMappedBackToTheSourcesPixels) {
    // The left half of the picture as shown, of a 1920 × 1080 source stored or
    // turned in several ways; the wipe starts from its left column as shown.
    struct Case {
        const char* what;
        SourceGeometry source;
        int rotation;
        bool flippedHorizontally, flippedVertically;
        media::CropRectangle whole, leftEdge;
    };
    // The display matrix shows the stored 1920 × 1080 frame as 1080 wide by 1920 tall.
    const SourceGeometry phone{1920, 1080, {0, 1, -1, 0, 0, 0}}; // shown turned clockwise
    // Expected rectangles are stored source pixels. A clockwise turn brings the stored bottom to
    // the shown left, so the shown left half is stored rows 540–1080 and its first shown column is
    // stored row 1079. At 270° it is the top rows instead. A horizontal flip or a 180° turn gives
    // the right half, ending in column 1919. A vertical flip keeps the left half.
    const Case cases[] = {
        {"plain", landscapeSource, 0, false, false, {0, 0, 960, 1080}, {0, 0, 1, 1080}},
        {"display matrix", phone, 0, false, false, {0, 540, 1920, 540}, {0, 1079, 1920, 1}},
        {"rotated 90", landscapeSource, 90, false, false, {0, 540, 1920, 540}, {0, 1079, 1920, 1}},
        {"rotated 180", landscapeSource, 180, false, false, {960, 0, 960, 1080}, {1919, 0, 1, 1080}},
        {"rotated 270", landscapeSource, 270, false, false, {0, 0, 1920, 540}, {0, 0, 1920, 1}},
        {"flipped horizontally", landscapeSource, 0, true, false, {960, 0, 960, 1080}, {1919, 0, 1, 1080}},
        {"flipped vertically", landscapeSource, 0, false, true, {0, 0, 960, 1080}, {0, 0, 1, 1080}},
    };
    for (const Case& c : cases) {
        Scene s = video(FitMode::fit);
        s.rotation = c.rotation;
        s.flippedHorizontally = c.flippedHorizontally;
        s.flippedVertically = c.flippedVertically;
        // Only the width is set, so the kept half starts at the shown left edge in every case.
        s.cropWidth = 0.5;
        const VisibleSource visible = LayerTransformer(s, c.source, portraitCanvas).visibleSource();
        EXPECT_EQ(visible.whole, c.whole) << c.what;
        EXPECT_EQ(visible.leftEdge, c.leftEdge) << c.what;
    }

    // Uncropped, every way shows the whole source.
    Scene whole = video();
    whole.rotation = 90;
    EXPECT_EQ(LayerTransformer(whole, phone, portraitCanvas).crop(),
              (media::CropRectangle{0, 0, 1920, 1080}));
}

TEST(LayerTransforms, AtOtherAnglesTheCropKeepsAllItShows) {
    // Turned 30°, the middle of the picture filling the canvas: every canvas
    // pixel that shows the source shows a part inside the crop.
    Scene s = video(FitMode::fill);
    s.rotation = 30;
    s.cropX = s.cropY = 0.25;
    s.cropWidth = s.cropHeight = 0.5;
    const LayerTransformer transformer(s, landscapeSource, portraitCanvas);
    const AffineTransform t = transformer.at(0);
    const media::CropRectangle crop = transformer.crop();
    // With 1920 × 1080 at 0.9, the area is under about 1.87 million pixels, so the picture is
    // still cropped after rotation.
    EXPECT_LT(crop.width * crop.height, 1920.0 * 1080 * 0.9) << "it still crops";
    const double det = t.a * t.d - t.b * t.c;
    // Steps of 64 and 36 sample 31 rows and 31 columns, including the canvas's edges.
    for (int y = 0; y <= 1920; y += 64)
        for (int x = 0; x <= 1080; x += 36) {
            // Inverts t by its 2 × 2 inverse [d −c; −b a] / det applied to (x − tx, y − ty),
            // taking each canvas point back to source coordinates (u, v).
            const double u = (t.d * (x - t.tx) - t.c * (y - t.ty)) / det;
            const double v = (-t.b * (x - t.tx) + t.a * (y - t.ty)) / det;
            if (u < 0 || v < 0 || u > 1920 || v > 1080) continue; // beside the source
            EXPECT_GE(u, crop.x - 1e-6) << x << ", " << y;
            EXPECT_LE(u, crop.x + crop.width + 1e-6) << x << ", " << y;
            EXPECT_GE(v, crop.y - 1e-6) << x << ", " << y;
            EXPECT_LE(v, crop.y + crop.height + 1e-6) << x << ", " << y;
        }
}

TEST(LayerSchedules, CropsHoldThroughTheLayerAndItsKeyframeTilt) {
    Scene s = video(FitMode::fit);
    s.cropWidth = 0.5;
    Scene turned = s;
    turned.rotation = 90;

    // A scene's crop holds from its start.
    LayerInstruction still;
    // Placement from 1 to 3 seconds with no overlap. std::nullopt hands no share of the progress
    // to an incoming transition.
    applySceneTransformSchedule(still, LayerTransformer(s, landscapeSource, portraitCanvas),
                                ScenePlacement{.start = 1, .duration = 2, .overlap = 0}, std::nullopt);
    // Half of the 1920 width, held from the start at 1 until just before the end at 3.
    EXPECT_EQ(still.crop.valueAt(layerAt(1)), (media::CropRectangle{0, 0, 960, 1080}));
    EXPECT_EQ(still.crop.valueAt(layerAt(2.9)), (media::CropRectangle{0, 0, 960, 1080}));

    // Tilted by keyframes from 0° to 90°, it shows the same half all along:
    // the tilt turns the cropped picture, it does not crop it again.
    s.transformKeyframes = {keyframe(0, 1, 0), keyframe(1, 1, 90)};
    LayerInstruction turning;
    applySceneTransformSchedule(turning, LayerTransformer(s, landscapeSource, portraitCanvas),
                                ScenePlacement{.start = 1, .duration = 2, .overlap = 0}, std::nullopt);
    EXPECT_EQ(turning.crop.valueAt(layerAt(1)), (media::CropRectangle{0, 0, 960, 1080}));
    EXPECT_EQ(turning.crop.valueAt(layerAt(2)), (media::CropRectangle{0, 0, 960, 1080}));
    EXPECT_EQ(turning.crop.valueAt(layerAt(3)), (media::CropRectangle{0, 0, 960, 1080}));

    // An overlay's crop too.
    LayerInstruction overlay;
    // The arguments are the overlay's start 1.5 and its length 2. A layer turned 90° keeps the
    // stored bottom half, as in the crop table above.
    applyOverlaySchedule(overlay, LayerTransformer(turned, landscapeSource, portraitCanvas), 1.5, 2);
    EXPECT_EQ(overlay.crop.valueAt(layerAt(2)), (media::CropRectangle{0, 540, 1920, 540}));
}

TEST(LayerSchedules, PushesTravelOneCanvasSizeAlongTheCanvasWhateverTheLayerScale) {
    // A phone clip shown at half size and a landscape clip filling the
    // portrait canvas (3,413 px wide): each moves exactly the canvas width or
    // height along the canvas's own axes, although the phone's pixels run
    // across them.
    Scene half = video(FitMode::fill);
    // Half scale of a fill, on a clip whose stored x-axis runs down the canvas, so a push along
    // the canvas cannot follow its pixel rows.
    half.scale = 0.5;
    const SourceGeometry phone{1920, 1080, {0, 1, -1, 0, 0, 0}};
    const AffineTransform small = LayerTransformer(half, phone, portraitCanvas).at(0);
    const AffineTransform filled =
        LayerTransformer(video(FitMode::fill), landscapeSource, portraitCanvas).at(0);
    struct Case {
        TransitionKind transition;
        Point incomingShift, outgoingShift;
    };
    // pushLeft brings the incoming layer from one canvas width to the right and sends the outgoing
    // one a width to the left, and pushRight mirrors that. slideUp starts the incoming layer 1920
    // above and ends the outgoing one 1920 below.
    for (const AffineTransform& t : {small, filled})
        for (const Case& c : {Case{TransitionKind::pushLeft, {1080, 0}, {-1080, 0}},
                              Case{TransitionKind::pushRight, {-1080, 0}, {1080, 0}},
                              Case{TransitionKind::slideUp, {0, -1920}, {0, 1920}}}) {
            SCOPED_TRACE(static_cast<int>(c.transition));
            LayerInstruction incoming, outgoing;
            const VisibleSource whole{};
            // The transition runs from layer time 2 for 1 second, so it is checked at 2 and at 3.
            // The same rest transform serves both layers.
            applyMotionTransition(c.transition, incoming, &outgoing, t, t, whole, whole, layerAt(2), 1,
                                  portraitCanvas);
            const Point centre = apply(t, 960, 540);
            const Point entering = apply(incoming.transform.valueAt(layerAt(2)), 960, 540);
            const Point leaving = apply(outgoing.transform.valueAt(layerAt(3)), 960, 540);
            EXPECT_NEAR(entering.x - centre.x, c.incomingShift.x, 1e-9);
            EXPECT_NEAR(entering.y - centre.y, c.incomingShift.y, 1e-9);
            EXPECT_NEAR(leaving.x - centre.x, c.outgoingShift.x, 1e-9);
            EXPECT_NEAR(leaving.y - centre.y, c.outgoingShift.y, 1e-9);
            // When the push ends, the incoming layer stands exactly at its rest transform.
            expectTransformNear(incoming.transform.valueAt(layerAt(3)), t);
        }
}

// While they move, both pictures show only what they show at rest: a filled
// landscape clip in a portrait canvas keeps to its middle 607.5 source
// columns, and the incoming one takes its whole crop back once it stands.
TEST(LayerSchedules, MovingPicturesAreClippedToWhatTheCanvasShowsAtRest) {
    // Fill scales by k = 1920 / 1080, so the canvas width covers 1080 / k = 607.5 source columns,
    // centred at (1920 − 607.5) / 2 = 656.25.
    const LayerTransformer transformer(video(FitMode::fill), landscapeSource, portraitCanvas);
    const AffineTransform t = transformer.at(0);
    const VisibleSource source = transformer.visibleSource();
    const media::CropRectangle atRest{656.25, 0, 607.5, 1080};
    const auto expectCrop = [](const media::CropRectangle& seen, const media::CropRectangle& expected) {
        EXPECT_NEAR(seen.x, expected.x, 1e-6);
        EXPECT_NEAR(seen.y, expected.y, 1e-6);
        EXPECT_NEAR(seen.width, expected.width, 1e-6);
        EXPECT_NEAR(seen.height, expected.height, 1e-6);
    };
    for (const TransitionKind transition :
         {TransitionKind::pushLeft, TransitionKind::pushRight, TransitionKind::slideUp}) {
        SCOPED_TRACE(static_cast<int>(transition));
        LayerInstruction incoming, outgoing;
        // Both layers start with their whole crop, so the checks show the transition overriding it
        // during the move and restoring it afterwards.
        incoming.crop.set(source.whole, layerAt(2));
        outgoing.crop.set(source.whole, layerAt(0));
        applyMotionTransition(transition, incoming, &outgoing, t, t, source, source, layerAt(2), 1,
                              portraitCanvas);
        for (const double s : {2.0, 2.5, 2.99}) {
            expectCrop(incoming.crop.valueAt(layerAt(s)), atRest);
            expectCrop(outgoing.crop.valueAt(layerAt(s)), atRest);
        }
        // Before the move, at 1.5, the outgoing layer still shows its whole crop, and the incoming
        // one has it back at 3.
        expectCrop(outgoing.crop.valueAt(layerAt(1.5)), source.whole);
        expectCrop(incoming.crop.valueAt(layerAt(3)), source.whole);
    }
}

TEST(LayerSchedules, PhotoMotionIsOneRampOverThePlacement) {
    const Scene p = zoomingPhoto();
    LayerTransformer transformer(p, {1080, 1920}, portraitCanvas);
    LayerInstruction layer;
    // The overlap 0.5 of a 4-second placement is 0.5 / 4 = 0.125 of the progress, which is the
    // last argument.
    applySceneTransformSchedule(layer, transformer,
                                ScenePlacement{.start = 3.5, .duration = 4, .overlap = 0.5}, 0.125);
    // Photo motion is a single ramp from 3.5 over the full 4 seconds to the transform at progress
    // 1.
    ASSERT_EQ(layer.transform.commands().size(), 1u);
    const auto& ramp = layer.transform.commands()[0];
    EXPECT_EQ(ramp.kind, media::Schedule<AffineTransform>::Command::Kind::ramp);
    EXPECT_EQ(ramp.range.start, layerAt(3.5));
    EXPECT_EQ(ramp.range.duration, layerAt(4));
    expectTransformNear(ramp.to, transformer.at(1));

    // A push into it adds its own ramp over the overlap; after the push the zoom goes on.
    LayerInstruction previous;
    // The push runs from 3.5 for 0.5 seconds toward at(0.125), the zoom's value when the push
    // ends.
    applyMotionTransition(TransitionKind::pushLeft, layer, &previous, transformer.at(0.125),
                          AffineTransform::identity(), {0, 0, 1080, 1920}, {0, 0, 1920, 1080}, layerAt(3.5),
                          0.5, portraitCanvas);
    // At 5 seconds, 1.5 s into the placement, the layer follows the zoom blend at 1.5 / 4 = 0.375,
    // so the push's ramp left the zoom intact after it.
    expectTransformNear(layer.transform.valueAt(layerAt(5)),
                        interpolate(transformer.at(0), transformer.at(1), 1.5 / 4), 1e-6);
    // At the start the layer stands one canvas width, +1080, to the right of where the push ends.
    expectTransformNear(layer.transform.valueAt(layerAt(3.5)),
                        {transformer.at(0.125).a, 0, 0, transformer.at(0.125).d,
                         transformer.at(0.125).tx + 1080, transformer.at(0.125).ty});
}

TEST(LayerSchedules, PushWithKeyframesStartsItsOwnRampsAfterThePush) {
    Scene s = video();
    s.transformKeyframes = {keyframe(0.5, 2)};
    LayerTransformer transformer(s, landscapeSource, portraitCanvas);
    LayerInstruction layer;
    applySceneTransformSchedule(layer, transformer,
                                ScenePlacement{.start = 3.5, .duration = 2, .overlap = 0.5}, 0.25);
    const auto& commands = layer.transform.commands();
    // The remaining ramps start at 3.5 + 0.5 = 4.0, lasting 0.5 s up to the keyframe at progress
    // 0.5, and at 3.5 + 1 = 4.5.
    ASSERT_EQ(commands.size(), 2u) << "0 to 0.25 belongs to the push";
    EXPECT_EQ(commands[0].range.start, layerAt(3.5) + layerAt(0.5));
    EXPECT_EQ(commands[0].range.duration, layerAt(0.5));
    EXPECT_EQ(commands[1].range.start, layerAt(3.5) + layerAt(1));

    // Its opacity is not skipped: a push is not a fade.
    LayerInstruction opacity;
    applyOpacity(opacity, s, ScenePlacement{.start = 3.5, .duration = 2, .overlap = 0.5},
                 TransitionKind::pushLeft);
    // A push keeps the layer's opacity from the scene start at 3.5.
    EXPECT_EQ(opacity.opacity.commands().front().range.start, layerAt(3.5));
    EXPECT_EQ(opacity.opacity.commands().size(), 3u); // two ramps and the final 0
}

TEST(LayerSchedules, DissolveWithKeyframesSkipsOpacityUntilTheFadeEnds) {
    Scene s = video();
    // One keyframe at progress 0.5 with scale 2 and opacity 0.5.
    s.transformKeyframes = {keyframe(0.5, 2, 0, 0.5)};
    LayerInstruction layer;
    applyOpacity(layer, s, ScenePlacement{.start = 3.5, .duration = 2, .overlap = 0.5},
                 TransitionKind::dissolve);
    const auto& c = layer.opacity.commands();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].range.start, layerAt(3.5) + layerAt(0.5)); // 0.25 → 0.5
    EXPECT_EQ(c[1].range.start, layerAt(3.5) + layerAt(1));   // 0.5 → 1
    // The dissolve's own fade runs over the 0.5-second overlap from 0 up to the opacity at
    // progress 0.25, where the kept keyframe ramps begin.
    EXPECT_EQ(c[2].range, (media::MediaTimeRange{layerAt(3.5), layerAt(0.5)}));
    EXPECT_EQ(c[2].from, 0.0f);
    EXPECT_NEAR(c[2].to, s.visualTransform(0.25).opacity, 1e-6);
    // At 3.5 + 2 = 5.5 the scene ends and its layer drops to 0.
    EXPECT_EQ(c[3].range.start, layerAt(5.5));
    EXPECT_EQ(c[3].to, 0.0f);
    // All transform pairs stay for a fade.
    LayerInstruction transforms;
    applySceneTransformSchedule(transforms, LayerTransformer(s, landscapeSource, portraitCanvas),
                                ScenePlacement{.start = 3.5, .duration = 2, .overlap = 0.5}, std::nullopt);
    // Without a push share, both transform ramps stay.
    EXPECT_EQ(transforms.transform.commands().size(), 2u);
}

TEST(LayerSchedules, FadeThroughBackgroundUsesHalves) {
    Scene s = video();
    s.opacity = 0.8;
    LayerInstruction incoming;
    // The 0.5-second overlap splits into halves of 0.25. The layer stays dark from 3.5 to 3.75,
    // then ramps to its opacity 0.8 by 4.0, so 3.875 is half-way at 0.4.
    applyOpacity(incoming, s, ScenePlacement{.start = 3.5, .duration = 2, .overlap = 0.5},
                 TransitionKind::fadeBlack);
    EXPECT_EQ(incoming.opacity.valueAt(layerAt(3.6)), 0.0f);
    EXPECT_EQ(incoming.opacity.valueAt(layerAt(3.74)), 0.0f) << "dark through the first half";
    EXPECT_NEAR(incoming.opacity.valueAt(layerAt(3.875)), 0.4f, 1e-6) << "half-way up in the second half";
    EXPECT_NEAR(incoming.opacity.valueAt(layerAt(4.0)), 0.8f, 1e-6);
    EXPECT_EQ(incoming.opacity.valueAt(layerAt(5.5)), 0.0f) << "hidden after its scene";

    LayerInstruction outgoing;
    outgoing.opacity.set(0.8f, layerAt(0));
    // The outgoing layer ramps from 1 to 0 over the first half, 3.5 to 3.75, regardless of the 0.8
    // set before, so 3.625 reads 0.5.
    applyFadeToBlackOutgoing(outgoing, 3.5, 0.5);
    EXPECT_EQ(outgoing.opacity.valueAt(layerAt(3.5)), 1.0f) << "the ramp starts from 1";
    EXPECT_NEAR(outgoing.opacity.valueAt(layerAt(3.625)), 0.5f, 1e-6);
    EXPECT_EQ(outgoing.opacity.valueAt(layerAt(3.75)), 0.0f);
}

TEST(LayerSchedules, WipeRampsCropRectangles) {
    LayerInstruction incoming, outgoing;
    const VisibleSource entering = LayerTransformer(video(), landscapeSource, portraitCanvas).visibleSource();
    // The layers have different source sizes, 1920 × 1080 entering and 1280 × 720 leaving, so each
    // layer's crop uses its own pixels.
    const VisibleSource leaving = LayerTransformer(video(), {1280, 720}, portraitCanvas).visibleSource();
    applyMotionTransition(TransitionKind::wipe, incoming, &outgoing, {}, {}, entering, leaving, layerAt(2), 1,
                          portraitCanvas);
    const media::CropRectangle half = incoming.crop.valueAt(layerAt(2.5));
    // The incoming crop grows from its one-column left edge to the full 1920 with x kept at 0, so
    // half-way it is (1 + 1920) / 2 = 960.5 wide.
    EXPECT_NEAR(half.width, (1 + 1920) / 2.0, 1e-9);
    EXPECT_EQ(half.x, 0);
    const media::CropRectangle out = outgoing.crop.valueAt(layerAt(2.5));
    // The outgoing crop shrinks from the whole 1280 × 720 toward its last column, 1279. Half-way x
    // is 1279 / 2 = 639.5 and the width is (1280 + 1) / 2 = 640.5.
    EXPECT_NEAR(out.x, 1279 / 2.0, 1e-9);
    EXPECT_NEAR(out.width, 1281 / 2.0, 1e-9);
    EXPECT_EQ(outgoing.crop.valueAt(layerAt(3)), (media::CropRectangle{1279, 0, 1, 720}));
    // A wipe works only through crops and adds no transform commands.
    EXPECT_TRUE(incoming.transform.empty());
}

TEST(LayerSchedules, OverlayOpacityEndsAtItsEnd) {
    Scene s = Scene::make({.path = "/o.png",
                           .kind = MediaKind::image,
                           .imageDuration = 3,
                           .fit = FitMode::fit,
                           .scale = 0.42,
                           .opacity = 0.7});
    LayerInstruction layer;
    // The overlay starts at 1.5 and lasts 2, so it ends at 3.5.
    applyOverlaySchedule(layer, LayerTransformer(s, {400, 300}, portraitCanvas), 1.5, 2);
    // The overlay is hidden before its start, at its own opacity 0.7 inside, and hidden again from
    // its end.
    EXPECT_EQ(layer.opacity.valueAt(layerAt(0)), 0.0f);
    EXPECT_NEAR(layer.opacity.valueAt(layerAt(2)), 0.7f, 1e-6);
    EXPECT_EQ(layer.opacity.valueAt(layerAt(3.5)), 0.0f);
    EXPECT_EQ(layer.transform.commands().size(), 1u);
}

TEST(LayerSchedules, KeyframeRotationTurnsRigidly) {
    Scene s = video();
    s.transformKeyframes = {keyframe(0, 1, 0), keyframe(1, 1, 90)};
    LayerTransformer transformer(s, landscapeSource, portraitCanvas);
    LayerInstruction layer;
    applySceneTransformSchedule(layer, transformer, ScenePlacement{.start = 0, .duration = 2, .overlap = 0},
                                std::nullopt);
    // The quarter turn is written as many short ramps rather than one blend between the end
    // transforms.
    EXPECT_GE(layer.transform.commands().size(), 18u);
    // Between samples the picture keeps its shape: no skew, and the size the
    // transform has at that progress (a straight blend of 0° and 90° would
    // shrink it to 71 % half-way).
    auto size = [](const AffineTransform& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); };
    for (double t : {0.25, 0.5, 1.0, 1.5}) {
        const AffineTransform m = layer.transform.valueAt(layerAt(t));
        // A rotation times a uniform scale has a = d and b = −c. The 1 % tolerance is relative to
        // the picture's size.
        EXPECT_NEAR(m.a, m.d, 0.01 * size(m)) << t;
        EXPECT_NEAR(m.b, -m.c, 0.01 * size(m)) << t;
        // The placement lasts 2 seconds, so time t is progress t / 2.
        EXPECT_NEAR(size(m) / size(transformer.at(t / 2)), 1, 0.01) << t;
    }
}

TEST(LayerTransforms, ForegroundRectangle) {
    Scene s = video(FitMode::fit);
    // The fitted landscape picture is 1080 × 607.5, centred vertically at y 656.25.
    EXPECT_EQ(foregroundRect(landscapeSource, portraitCanvas, s), QRectF(0, 656.25, 1080, 607.5));
    s.rotation = 90;
    // Turned 90°, the fitted picture covers the whole canvas.
    EXPECT_EQ(foregroundRect(landscapeSource, portraitCanvas, s), QRectF(0, 0, 1080, 1920));
    s.rotation = 0;
    s.offsetX = 1;
    s.offsetY = 0;
    s.scale = 0.5;
    // Half scale gives 540 × 303.75 centred at x 1080. The rectangle runs from 810 and is clipped
    // at the canvas edge to 270 wide, and y = 960 − 151.875 = 808.125.
    EXPECT_EQ(foregroundRect(landscapeSource, portraitCanvas, s), QRectF(810, 808.125, 270, 303.75));
    Scene away = video(FitMode::fit);
    away.offsetX = 1;
    away.scale = 0.25;
    away.offsetY = -1;
    // A quarter-size picture pushed to a corner still overlaps the canvas, so the rectangle is not
    // empty.
    EXPECT_FALSE(foregroundRect(landscapeSource, {1080, 1920}, away).isEmpty());
    Scene off = video(FitMode::fit);
    off.offsetX = 3; // stored past its limit: pushed wholly off the canvas
    EXPECT_TRUE(foregroundRect(landscapeSource, portraitCanvas, off).isEmpty());
}
