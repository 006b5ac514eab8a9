/*
 * Exercises applyVideoEffects, which edits a rendered frame in place for one moment of the
 * timeline. It is given each scene's kind and adjustments, the scene placements in time, and the
 * blur regions. EffectsTimeline gathers those three lists and turns them into a BuiltVideo.
 * fittedFrame supplies a letterboxed picture, so changes in the black bars can be told apart from
 * changes in the picture band. The tests pin down that photos and neutral video stay
 * byte-identical, that a placement counts both its ends while a region excludes its end, that
 * regions too thin are skipped, and that during an overlap the incoming scene decides.
 */
#include "engine/export/VideoEffects.h"

#include "PixelProbes.h"

#include <gtest/gtest.h>

using namespace norvo;
using namespace norvo::engine;
using pixels::at;
using pixels::packed;

namespace {

// Only kind and adjustments are set, and the default adjustments are neutral; the first test
// relies on this when it expects an untouched video frame.
Scene scene(MediaKind kind, VisualAdjustments adjustments = {}) {
    Scene s;
    s.kind = kind;
    s.adjustments = adjustments;
    return s;
}

// A 90 × 160 frame: a striped picture in the band y 20 … 70 (red left,
// blue right), black elsewhere, as the compositor draws a fitted scene.
QImage fittedFrame() {
    return pixels::made(90, 160, [](int x, int y) {
        // Rows 0…19 and 70…159 are pure black, so any colour later found at y 2 or y 120 can only
        // come from a filled background.
        if (y < 20 || y >= 70) return packed(0, 0, 0);
        return x < 45 ? packed(230, 20, 20) : packed(20, 20, 230);
    });
}

// built() copies each scene's kind and adjustments into sceneLooks in list order, beside the
// placements in their own order.
struct EffectsTimeline {
    std::vector<Scene> scenes;
    std::vector<ScenePlacement> placements;
    std::vector<BlurRegion> regions;

    BuiltVideo built() const {
        BuiltVideo b;
        for (const Scene& scene : scenes)
            b.sceneLooks.push_back({scene.kind, scene.adjustments});
        b.placements = placements;
        b.blurRegions = regions;
        return b;
    }

    // The frame is taken by value, so each call works on its own copy. The default argument gives
    // a fresh fitted frame every time.
    QImage frameAt(double seconds, QImage frame = fittedFrame()) const {
        applyVideoEffects(built(), seconds, frame, pixels::sharedContext());
        return frame;
    }
};

ScenePlacement placed(double start, double duration, double overlap = 0) {
    return {.start = start, .duration = duration, .overlap = overlap};
}

// The default foreground is exactly the picture band of fittedFrame, so a region left at its
// defaults fills only the black bars.
BlurRegion regionOver(double start, double end, QRectF foreground = {0, 20, 90, 50}, double amount = 0,
                      double dim = 0) {
    return {.start = start, .end = end, .foreground = foreground, .amount = amount, .dim = dim};
}

} // namespace

TEST(VideoEffects, PhotosAndNeutralVideosLeaveTheFrameAlone) {
    const QImage original = fittedFrame();
    const EffectsTimeline timeline{
        .scenes = {scene(MediaKind::image, {.exposure = 1, .saturation = -1}), scene(MediaKind::video)},
        .placements = {placed(0, 2, 0), placed(2, 2, 0)},
        .regions = {regionOver(0, 2)}, // even a region never touches a photo
    };
    for (const double t : {0.0, 1.0, 2.5, 4.0, 9.0, -1.0}) {
        SCOPED_TRACE(t);
        QImage frame = original.copy();
        const uchar* before = frame.constBits();
        applyVideoEffects(timeline.built(), t, frame, pixels::sharedContext());
        EXPECT_TRUE(pixels::sameBytes(frame, original));
        // An unchanged bits pointer shows the image was neither detached nor reallocated.
        EXPECT_EQ(frame.constBits(), before);
    }
}

TEST(VideoEffects, AdjustsTheVideoSceneOnScreenWithBothPlacementEndsIncluded) {
    const EffectsTimeline timeline{
        .scenes = {scene(MediaKind::video, {.exposure = 1})},
        .placements = {placed(1, 2, 0)},
    };
    const QImage original = fittedFrame();
    // Exposure 1 lifts red at the picture pixel (10, 30) from 230 to above 240 at the start,
    // middle and end of the 1…3 s placement. At 0.99 s and 3.01 s nothing changes.
    for (const double t : {1.0, 2.0, 3.0})
        EXPECT_GT(at(timeline.frameAt(t), 10, 30).r, 240) << t;
    EXPECT_TRUE(pixels::sameBytes(timeline.frameAt(0.99), original));
    EXPECT_TRUE(pixels::sameBytes(timeline.frameAt(3.01), original));
}

TEST(VideoEffects, BlurredBackgroundFillsAroundTheForegroundMeasuredFromTheTop) {
    const EffectsTimeline timeline{
        .scenes = {scene(MediaKind::video)},
        .placements = {placed(0, 5, 0)},
        .regions = {regionOver(0, 5)},
    };
    const QImage original = fittedFrame();
    const QImage frame = timeline.frameAt(1);
    // The foreground band keeps the frame's own pixels.
    for (int y = 20; y < 70; ++y)
        for (int x = 0; x < 90; x += 7)
            ASSERT_EQ(at(frame, x, y).r, at(original, x, y).r) << x << "," << y;
    // Above and below it the picture's blurred cover shows: red on the left,
    // blue on the right, where the frame was black.
    for (const int y : {2, 10, 100, 150}) {
        // Column 5 lies under the red half and column 84 under the blue half, so each bar takes
        // the colour of the picture above or below it.
        EXPECT_GT(at(frame, 5, y).r, 150) << y;
        EXPECT_GT(at(frame, 84, y).b, 150) << y;
    }
    // With the region's end excluded, the frame at the end is untouched.
    EXPECT_TRUE(pixels::sameBytes(timeline.frameAt(5), original));
}

TEST(VideoEffects, DimDarkensOnlyTheBackgroundAndAdjustmentsCoverTheWholeFrame) {
    EffectsTimeline timeline{
        .scenes = {scene(MediaKind::video)},
        .placements = {placed(0, 5, 0)},
        .regions = {regionOver(0, 5, {0, 20, 90, 50}, 0, 0.5)},
    };
    // The frame is rendered twice with only dim differing. In the lower bar at (5, 120), red drops
    // by more than 30; inside the band at (5, 40), it stays equal.
    const QImage dimmed = timeline.frameAt(1);
    timeline.regions[0].dim = 0;
    const QImage plain = timeline.frameAt(1);
    EXPECT_LT(at(dimmed, 5, 120).r, at(plain, 5, 120).r - 30);
    EXPECT_EQ(at(dimmed, 5, 40).r, at(plain, 5, 40).r);

    // With saturation -1, the band, the lower bar and the upper bar all turn grey within 1. The
    // adjustment therefore reaches the filled background as well as the picture.
    timeline.scenes[0].adjustments.saturation = -1;
    const QImage grey = timeline.frameAt(1);
    for (const auto& p : {at(grey, 5, 40), at(grey, 5, 120), at(grey, 80, 5)}) {
        EXPECT_NEAR(p.r, p.g, 1);
        EXPECT_NEAR(p.g, p.b, 1);
    }
}

TEST(VideoEffects, RegionsTooThinAreSkippedForEarlierOnes) {
    EffectsTimeline timeline{
        .scenes = {scene(MediaKind::video)},
        .placements = {placed(0, 5, 0)},
        .regions = {regionOver(0, 5), regionOver(0, 5, {0, 20, 1, 50}), regionOver(0, 5, {0, 20, 90, 0.5})},
    };
    EXPECT_GT(at(timeline.frameAt(1), 5, 120).r, 150); // the first region applies
    timeline.regions.erase(timeline.regions.begin());
    // Without the first region, the 1-pixel-wide and the 0.5-pixel-high foregrounds are both
    // skipped, and the frame stays as drawn.
    EXPECT_TRUE(pixels::sameBytes(timeline.frameAt(1), fittedFrame()));
}

TEST(VideoEffects, DuringAnOverlapTheIncomingSceneGoverns) {
    // Scene 0 (0 … 2 s) darkens and has no blur; scene 1 (1.5 … 3.5 s)
    // brightens and is fitted over a blurred background.
    const EffectsTimeline timeline{
        .scenes = {scene(MediaKind::video, {.exposure = -2}), scene(MediaKind::video, {.exposure = 1})},
        .placements = {placed(0, 2, 0), placed(1.5, 2, 0.5)},
        .regions = {regionOver(1.5, 3.5)},
    };
    const QImage original = fittedFrame();
    // At 1 s only scene 0 is on screen. Exposure -2 darkens the picture, and the lower bar stays
    // black because the region starts at 1.5 s.
    const QImage before = timeline.frameAt(1);
    EXPECT_LT(at(before, 10, 30).r, at(original, 10, 30).r);
    EXPECT_EQ(at(before, 5, 120).r, 0);

    // At 1.75 s both placements cover the time, yet the blue side brightens, so scene 1's exposure
    // wins over scene 0's.
    const QImage during = timeline.frameAt(1.75);
    EXPECT_GT(at(during, 80, 30).b, at(original, 80, 30).b);
    EXPECT_GT(at(during, 5, 120).r, 150); // the incoming scene's background covers the whole frame
}

TEST(VideoEffects, PlacementsWithoutAScenePassOver) {
    const EffectsTimeline timeline{
        .scenes = {},
        .placements = {placed(0, 2, 0)},
        .regions = {regionOver(0, 2)},
    };
    // A placement with no scene look beside it leaves the frame untouched, even while a region
    // covers that time.
    EXPECT_TRUE(pixels::sameBytes(timeline.frameAt(1), fittedFrame()));
}
