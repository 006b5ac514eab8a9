/*
 * Checks how a Scene turns playback progress into a VisualTransform, and how slip moves a video's
 * trimmed source window. Small builders make a keyframed video, a photo with a chosen motion, and
 * keyframes from plain numbers; expectTransform compares all five fields with floating-point
 * tolerance. Table-driven cases pass each progress value through Scene::visualTransform, and
 * through framing for photos, and compare the result with hand-computed transforms. The slip tests
 * call slip on a scene and read back its trims, duration and fades.
 */
#include "core/project/Scene.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace norvo;

namespace {

// Each keyframe gets a fresh random id, so two keyframes built from the same numbers still differ
// by identity. The arguments follow make's field order: progress, scale, x, y, rotation, opacity.
TransformKeyframe motionKeyframe(double progress, double scale, double x, double y, double rotation,
                                 double opacity) {
    return TransformKeyframe::make({Uuid::random(), progress, scale, x, y, rotation, opacity});
}

// The scene's own rotation is 90, so a test can tell whether a result came from the scene's fields
// or from the keyframes.
Scene keyframedScene(std::vector<TransformKeyframe> keyframes) {
    Scene scene;
    scene.kind = MediaKind::video;
    scene.sourceDuration = 4;
    scene.rotation = 90;
    scene.transformKeyframes = std::move(keyframes);
    return scene;
}

// Scale 2, offsetY -0.5, rotation 30 and opacity 0.75 are fixed, and only motion, amount and
// offsetX vary. The photo tests can therefore check scale and x and expect the other three fields
// to pass through unchanged.
Scene movingPhoto(PhotoMotion motion, double amount, double offsetX) {
    Scene scene;
    scene.kind = MediaKind::image;
    scene.imageDuration = 4;
    scene.photoMotion = motion;
    scene.motionAmount = amount;
    scene.scale = 2;
    scene.offsetX = offsetX;
    scene.offsetY = -0.5;
    scene.rotation = 30;
    scene.opacity = 0.75;
    return scene;
}

// EXPECT_DOUBLE_EQ allows a few ULPs, so interpolated values such as 0.625 still match despite
// rounding. Checking each field separately makes a failure name the field.
void expectTransform(const VisualTransform& actual, const VisualTransform& expected) {
    EXPECT_DOUBLE_EQ(actual.scale, expected.scale);
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
    EXPECT_DOUBLE_EQ(actual.rotation, expected.rotation);
    EXPECT_DOUBLE_EQ(actual.opacity, expected.opacity);
}

using norvo::testing::notANumber;

} // namespace

TEST(VisualTransform, KeyframesHoldBeforeTheFirstAndAfterTheLastAndInterpolateBetween) {
    const Scene scene = keyframedScene(
        {motionKeyframe(0.25, 1, -0.5, 0.25, 10, 1), motionKeyframe(0.75, 3, 0.5, -0.75, 30, 0.5)});
    const VisualTransform first{1, -0.5, 0.25, 10, 1};
    const VisualTransform last{3, 0.5, -0.75, 30, 0.5};
    struct Case {
        double progress;
        VisualTransform expected;
    };
    // Worked example for progress 0.625: the fraction is (0.625-0.25)/(0.75-0.25) = 0.75. That
    // gives scale 1+0.75*2 = 2.5, x -0.5+0.75 = 0.25, y 0.25-0.75 = -0.5, rotation 10+0.75*20 = 25
    // and opacity 1-0.75*0.5 = 0.625. NaN and -1 both hold the first keyframe.
    const Case cases[] = {
        {0.125, first},
        {0.25, first},
        {-1, first},
        {notANumber, first},
        {0.5, {2, 0, -0.25, 20, 0.75}}, // the midpoint of all five values
        {0.625, {2.5, 0.25, -0.5, 25, 0.625}},
        {0.75, last},
        {0.875, last},
        {2, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        expectTransform(scene.visualTransform(c.progress), c.expected);
    }
}

TEST(VisualTransform, KeyframesCloserThanTheSmallestSpanAreBlendedOverThatSpan) {
    const Scene scene =
        keyframedScene({motionKeyframe(0.5, 1, 0, 0, 0, 1), motionKeyframe(0.50005, 2, 0, 0, 0, 1),
                        motionKeyframe(0.8, 4, 0, 0, 0, 1)});
    // These keyframes sit only 0.00005 apart. At the second one the scale is halfway from 1 to 2,
    // not already 2, because the change is spread over the smallest span.
    EXPECT_NEAR(scene.visualTransform(0.50005).scale, 1.5, 1e-9);
}

TEST(VisualTransform, StoredOrderOfKeyframesDoesNotMatterAndIsKept) {
    const TransformKeyframe a = motionKeyframe(0.25, 1, -0.5, 0, 0, 1);
    const TransformKeyframe b = motionKeyframe(0.75, 3, 0.5, 0, 40, 0);
    const Scene ordered = keyframedScene({a, b});
    const Scene reversed = keyframedScene({b, a});
    // The reversed scene must match the ordered one at both ends, the midpoint and points between.
    // The front check afterwards shows the stored vector was not reordered.
    for (double p : {0.0, 0.375, 0.5, 0.625, 1.0})
        expectTransform(reversed.visualTransform(p), ordered.visualTransform(p));
    EXPECT_EQ(reversed.transformKeyframes.front(), b);
}

TEST(VisualTransform, RotationIsTheScenesOwnWithoutKeyframesAndTheKeyframesWithThem) {
    // With no keyframes, the scene's own scale, offsets, rotation 90 and opacity hold at every
    // progress.
    Scene scene = keyframedScene({});
    scene.scale = 1.5;
    scene.offsetX = 0.25;
    scene.offsetY = -0.25;
    scene.opacity = 0.5;
    scene.photoMotion = PhotoMotion::zoomIn; // a video ignores photo motion
    for (double p : {0.0, 0.5, 1.0})
        expectTransform(scene.visualTransform(p), {1.5, 0.25, -0.25, 90, 0.5});

    // A single keyframe replaces every field, including rotation 15 over the scene's 90. It holds
    // at all progress because there is no second keyframe to move toward.
    scene.transformKeyframes = {motionKeyframe(0.5, 2, 0, 0, 15, 1)};
    for (double p : {0.0, 0.5, 1.0})
        expectTransform(scene.visualTransform(p), {2, 0, 0, 15, 1});
}

TEST(VisualTransform, PhotoMotionOfEachKindWithThePanLimits) {
    struct Case {
        PhotoMotion motion;
        double offsetX;
        double progress;
        double scale;
        double x;
    };
    // Amount 0.5 on a photo of scale 2: zooms run between 2 and 3, pans hold 2.5.
    const Case cases[] = {
        {PhotoMotion::none, 0.25, 0.5, 2, 0.25},
        {PhotoMotion::zoomIn, 0.25, 0, 2, 0.25},
        {PhotoMotion::zoomIn, 0.25, 0.5, 2.5, 0.25},
        {PhotoMotion::zoomIn, 0.25, 1, 3, 0.25},
        {PhotoMotion::zoomOut, 0.25, 0, 3, 0.25},
        {PhotoMotion::zoomOut, 0.25, 0.25, 2.75, 0.25},
        {PhotoMotion::zoomOut, 0.25, 1, 2, 0.25},
        {PhotoMotion::panLeft, 0.75, 0, 2.5, 1}, // min(0.75 + 0.5, 1)
        {PhotoMotion::panLeft, 0.75, 0.5, 2.5, 0.75},
        {PhotoMotion::panLeft, 0.75, 1, 2.5, 0.25},
        {PhotoMotion::panRight, -0.75, 0, 2.5, -1}, // max(−0.75 − 0.5, −1)
        {PhotoMotion::panRight, -0.75, 0.75, 2.5, -0.5},
        {PhotoMotion::panRight, -0.75, 1, 2.5, -0.25},
        {PhotoMotion::panRight, 0.75, 1, 2.5,
         1.25}, // max(0.75 + 0.5, −1): a right pan is limited on the left only
        {PhotoMotion::panLeft, -0.75, 1, 2.5, -1.25}, // and a left pan on the right only
        {PhotoMotion::zoomIn, 0.25, 7, 3, 0.25},      // progress limited to 1
    };
    // Pan example: panLeft from offsetX 0.75 runs from 0.75+0.5 (limited to 1) down to 0.75-0.5 =
    // 0.25, and sits at 0.75 at the midpoint. zoomOut at 0.25 gives 3-0.25*1 = 2.75.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << rawValue(c.motion) << " at " << c.progress);
        const Scene scene = movingPhoto(c.motion, 0.5, c.offsetX);
        expectTransform(scene.visualTransform(c.progress), {c.scale, c.x, -0.5, 30, 0.75});
        // framing must report the same scale, x and y as the transform, so anything placed by
        // framing follows the photo motion.
        EXPECT_EQ(scene.framing(c.progress), (OverlayFraming{c.scale, c.x, -0.5}));
    }
}

// Worked example: the gesture began with trims 1 and 2. A delta of 1 at rate 2 moves 2 s of
// source, giving trimStart 3 and trimEnd 0. A delta of -0.25 gives 0.5 and 2.5. Every case keeps
// (10-1-2)/2 = 3.5 s.
TEST(Slip, MovesTheSourceWindowAndKeepsTheLength) {
    struct Case {
        double delta;
        double trimStart;
        double trimEnd;
    };
    // Source 10 s, trims 1 and 2 when the gesture began, rate 2: 3 s of trims to share.
    const Case cases[] = {
        {1, 3, 0},                     // 1 s on the timeline is 2 s of source
        {5, 3, 0},                     // stops at the source's end
        {-0.25, 0.5, 2.5}, {-5, 0, 3}, // stops at the source's start
        {0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        Scene scene;
        scene.sourceDuration = 10;
        scene.trimStart = 7; // where an earlier step of the same gesture left it
        scene.trimEnd = 0;
        scene.playbackRate = 2;
        // slip takes the timeline delta and the trims captured when the gesture began, so the
        // trimStart of 7 set above has no effect on the result.
        scene.slip(c.delta, 1, 2);
        EXPECT_DOUBLE_EQ(scene.trimStart, c.trimStart);
        EXPECT_DOUBLE_EQ(scene.trimEnd, c.trimEnd);
        EXPECT_DOUBLE_EQ(scene.duration(), 3.5);
    }
}

// The trims start by leaving no source at all. A slip of 0.5 moves trimStart to 5.5, and trimEnd
// gives way to leave a 0.05 s window. The 1 s fade-in is then cut to half of the new duration.
TEST(Slip, KeepsAtLeastTheMinimumWindowAndLimitsTheFades) {
    Scene scene;
    scene.sourceDuration = 10;
    scene.trimStart = 5;
    scene.trimEnd = 5;
    scene.audioFadeIn = 1;
    scene.slip(0.5, 5, 5);
    EXPECT_DOUBLE_EQ(scene.trimStart, 5.5);
    EXPECT_DOUBLE_EQ(scene.trimEnd, 10 - 0.05 - 5.5);
    EXPECT_DOUBLE_EQ(scene.audioFadeIn, scene.duration() / 2);
}

// NaN and infinite deltas, and any slip on an image scene, leave the scene equal to the copy taken
// before.
TEST(Slip, PhotosAndNonFiniteDeltasChangeNothing) {
    Scene video;
    video.sourceDuration = 10;
    video.trimStart = 1;
    video.trimEnd = 2;
    for (double delta : {notANumber, std::numeric_limits<double>::infinity()}) {
        Scene slipped = video;
        slipped.slip(delta, 1, 2);
        EXPECT_EQ(slipped, video);
    }
    Scene still = video;
    still.kind = MediaKind::image;
    Scene slipped = still;
    slipped.slip(1, 1, 2);
    EXPECT_EQ(slipped, still);
}
