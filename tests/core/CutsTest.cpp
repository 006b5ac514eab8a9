/*
 * Checks how timeline items are cut: splitting scenes, text blocks, audio clips and visual
 * overlays into two pieces, slicing a scene to a window, and trimming an overlay's head or tail.
 * Helpers build items with known source lengths, trims and rates, and compare transforms with a
 * small tolerance. expectSameMotion checks that a piece, over its own progress 0 to 1, shows what
 * the whole showed over a sub-range; this is how keyframes re-sampled after a cut are verified.
 * The tests cover minimum piece lengths, non-finite input, which piece keeps the identity, fades
 * lost at inner cut points, and trims limited by media, project end and minimum length.
 */
#include "core/project/AudioClip.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/VisualOverlay.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace norvo;

namespace {

using norvo::testing::infinity;
using norvo::testing::notANumber;

// Played length is the untrimmed source divided by the rate, as the tests use it: 10 s with 1 s
// trimmed at each end at rate 2 gives 8 / 2 = 4 s.
Scene videoToCut(double sourceDuration, double trimStart = 0, double trimEnd = 0, double rate = 1) {
    Scene scene;
    scene.kind = MediaKind::video;
    scene.sourceDuration = sourceDuration;
    scene.trimStart = trimStart;
    scene.trimEnd = trimEnd;
    scene.playbackRate = rate;
    return scene;
}

// Every photo gets motion amount 0.5 and rotation 90, so tests can see that the scene's rotation
// is not copied into keyframes made from its motion.
Scene photoToCut(double duration, PhotoMotion motion = PhotoMotion::none) {
    Scene scene;
    scene.kind = MediaKind::image;
    scene.imageDuration = duration;
    scene.photoMotion = motion;
    scene.motionAmount = 0.5;
    scene.rotation = 90;
    return scene;
}

TextOverlay textToCut(double start, double duration) {
    TextOverlay t;
    t.text = "Hello";
    t.start = start;
    t.duration = duration;
    return t;
}

// Same arithmetic as videoToCut: played length is (sourceDuration − trimStart − trimEnd) / rate.
AudioClip audioToCut(double sourceDuration, double trimStart = 0, double trimEnd = 0, double rate = 1) {
    AudioClip clip;
    clip.path = "/media/voice.m4a";
    clip.sourceDuration = sourceDuration;
    clip.trimStart = trimStart;
    clip.trimEnd = trimEnd;
    clip.playbackRate = rate;
    return clip;
}

VisualOverlay overlayToCut(Scene scene, double start, double duration) {
    VisualOverlay o;
    o.scene = std::move(scene);
    o.start = start;
    o.duration = duration;
    return o;
}

// y is always 0; each keyframe gets a random id, which the fresh-id checks compare against.
TransformKeyframe keyframeToCut(double progress, double scale, double x, double rotation,
                                double opacity = 1) {
    return TransformKeyframe::make({Uuid::random(), progress, scale, x, 0, rotation, opacity});
}

std::vector<double> progresses(const Scene& scene) {
    std::vector<double> result;
    for (const TransformKeyframe& k : scene.transformKeyframes)
        result.push_back(k.progress);
    return result;
}

// A 1e-9 tolerance absorbs rounding from re-sampling keyframes at new progresses.
void expectNearTransform(const VisualTransform& actual, const VisualTransform& expected) {
    EXPECT_NEAR(actual.scale, expected.scale, 1e-9);
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.rotation, expected.rotation, 1e-9);
    EXPECT_NEAR(actual.opacity, expected.opacity, 1e-9);
}

// The picture as shown: a keyframe's rotation adds to the scene's own.
VisualTransform shown(const Scene& scene, double progress) {
    // Without keyframes, the scene's transform is used as it is.
    VisualTransform t = scene.visualTransform(progress);
    if (!scene.transformKeyframes.empty()) t.rotation += scene.rotation;
    return t;
}

// The picture of `piece` over its whole length is the picture of `whole`
// between the progresses `from` and `to`.
void expectSameMotion(const Scene& piece, const Scene& whole, double from, double to) {
    // Six samples including both ends; p maps into the whole's range, so from 0.25 to 1 at p = 0.5
    // compares with the whole at 0.625.
    for (double p : {0.0, 0.125, 0.25, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE(p);
        expectNearTransform(shown(piece, p), shown(whole, from + (to - from) * p));
    }
}

void expectFreshKeyframeIDs(const Scene& piece, const Scene& original) {
    // Any piece keyframe that reuses an id from the original fails the check.
    std::set<Uuid> old;
    for (const TransformKeyframe& k : original.transformKeyframes)
        old.insert(k.id);
    for (const TransformKeyframe& k : piece.transformKeyframes)
        EXPECT_FALSE(old.count(k.id));
}

} // namespace

// --- Minimum lengths ------------------------------------------------------

TEST(Splits, PiecesOfExactlyTheMinimumAreAllowedAndShorterOnesRefused) {
    struct Case {
        std::string what;
        double offset;
        bool splits;
    };
    // Durations twice the minimum make both pieces exactly the minimum in binary.
    const Scene shortVideo = videoToCut(0.1);
    const Scene shortPhoto = photoToCut(0.5);
    const Scene onePhoto = photoToCut(1);
    const TextOverlay shortText = textToCut(2, 0.2);
    const TextOverlay oneText = textToCut(2, 1);
    const AudioClip shortClip = audioToCut(0.1);
    const VisualOverlay shortOverlay = overlayToCut(photoToCut(3), 1, 0.2);
    // Maps a case label to its item; any label not listed falls through to the overlay.
    const auto splits = [&](const std::string& what, double o) {
        if (what == "video 0.1") return shortVideo.split(o).has_value();
        if (what == "photo 0.5") return shortPhoto.split(o).has_value();
        if (what == "photo 1") return onePhoto.split(o).has_value();
        if (what == "text 0.2") return shortText.split(o).has_value();
        if (what == "text 1") return oneText.split(o).has_value();
        if (what == "audio 0.1") return shortClip.split(o).has_value();
        return shortOverlay.split(o).has_value();
    };
    // For each kind, a split into two exactly-minimum pieces is allowed, and a hair either side
    // makes one piece too short. The cases place the minimum for video and audio between 0.0499
    // and 0.05, for photos between 0.2499 and 0.25, and for text and overlays between 0.0999 and
    // 0.1; on a 1 s photo, 0.2 and 0.8 are refused, while 0.25 and 0.75 are allowed.
    const Case cases[] = {
        {"video 0.1", 0.05, true},      {"video 0.1", 0.0499, false}, {"video 0.1", 0.0501, false},
        {"photo 0.5", 0.25, true},      {"photo 0.5", 0.2499, false}, {"photo 0.5", 0.2501, false},
        {"photo 1", 0.25, true},        {"photo 1", 0.2, false},      {"photo 1", 0.75, true},
        {"photo 1", 0.8, false},        {"text 0.2", 0.1, true},      {"text 0.2", 0.0999, false},
        {"text 0.2", 0.1001, false},    {"text 1", 0.1, true},        {"text 1", 0.05, false},
        {"text 1", 0.95, false},        {"audio 0.1", 0.05, true},    {"audio 0.1", 0.0499, false},
        {"audio 0.1", 0.0501, false},   {"overlay 0.2", 0.1, true},   {"overlay 0.2", 0.0999, false},
        {"overlay 0.2", 0.1001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what + " at " + std::to_string(c.offset));
        EXPECT_EQ(splits(c.what, c.offset), c.splits);
    }
    EXPECT_FALSE(videoToCut(0.09).split(0.045)); // both pieces would be 0.045 s
    // Every kind refuses a non-finite offset, even on an item 10 s long.
    for (double o : {notANumber, infinity, -infinity}) {
        EXPECT_FALSE(videoToCut(10).split(o));
        EXPECT_FALSE(photoToCut(10).split(o));
        EXPECT_FALSE(textToCut(0, 10).split(o));
        EXPECT_FALSE(audioToCut(10).split(o));
        EXPECT_FALSE(overlayToCut(photoToCut(10), 0, 10).split(o));
    }
}

// --- Scenes -----------------------------------------------------------------

TEST(SceneSplit, VideoPiecesKeepIdentityTransitionTrimsAndFadesAsRequired) {
    Scene scene = videoToCut(10, 1, 1, 2); // 8 s of source at rate 2: 4 s
    scene.transition = TransitionKind::dissolve;
    scene.transitionDuration = 0.5;
    scene.audioFadeIn = 0.75;
    scene.audioFadeOut = 0.75;
    // At 1 s and rate 2, the cut falls 2 s into the source: the leading piece plays source 1 to 3
    // (trimEnd 10 − 3 = 7), and the trailing piece plays 3 to 9, lasting 6 / 2 = 3 s.
    const auto pieces = scene.split(1);
    ASSERT_TRUE(pieces);
    const Scene& leading = pieces->leading;
    const Scene& trailing = pieces->trailing;

    EXPECT_EQ(leading.id, scene.id);
    EXPECT_NE(trailing.id, scene.id);
    // The transition stays with the leading piece; the trailing piece gets a cut but keeps the 0.5
    // s duration value.
    EXPECT_EQ(leading.transition, TransitionKind::dissolve);
    EXPECT_EQ(trailing.transition, TransitionKind::cut);
    EXPECT_EQ(trailing.transitionDuration, 0.5);

    EXPECT_DOUBLE_EQ(leading.trimStart, 1);
    EXPECT_DOUBLE_EQ(leading.trimEnd, 7); // plays source 1…3
    EXPECT_DOUBLE_EQ(trailing.trimStart, 3);
    EXPECT_DOUBLE_EQ(trailing.trimEnd, 1);
    EXPECT_DOUBLE_EQ(leading.duration(), 1);
    EXPECT_DOUBLE_EQ(trailing.duration(), 3);

    EXPECT_DOUBLE_EQ(leading.audioFadeIn, 0.5); // half of the 1 s piece
    // Inner fades are dropped: the leading fade-out and the trailing fade-in are zero, while the
    // 0.75 s fade-out fits within half of the 3 s trailing piece and is kept.
    EXPECT_DOUBLE_EQ(leading.audioFadeOut, 0);
    EXPECT_DOUBLE_EQ(trailing.audioFadeIn, 0);
    EXPECT_DOUBLE_EQ(trailing.audioFadeOut, 0.75);
}

TEST(SceneSplit, PhotoPiecesShareTheLengthAndEachRunsTheWholeMotion) {
    Scene scene = photoToCut(1, PhotoMotion::zoomIn);
    scene.scale = 2;
    // Cut a quarter through a 1 s photo: each piece keeps zoomIn and runs the full change from
    // scale 2 to 3 over its own length, instead of sharing one motion.
    const auto pieces = scene.split(0.25);
    ASSERT_TRUE(pieces);
    EXPECT_DOUBLE_EQ(pieces->leading.imageDuration, 0.25);
    EXPECT_DOUBLE_EQ(pieces->trailing.imageDuration, 0.75);
    for (const Scene* piece : {&pieces->leading, &pieces->trailing}) {
        EXPECT_EQ(piece->photoMotion, PhotoMotion::zoomIn);
        EXPECT_TRUE(piece->transformKeyframes.empty());
        EXPECT_DOUBLE_EQ(piece->visualTransform(0).scale, 2);
        EXPECT_DOUBLE_EQ(piece->visualTransform(1).scale, 3);
    }
}

TEST(SceneSplit, KeyframeAtTheCutIsReplacedByTheMeetingKeyframes) {
    Scene scene = videoToCut(4);
    // Keyframes sit at progress 0, 0.5 and 1; cutting at 2 of 4 s lands exactly on the middle one.
    scene.transformKeyframes = {keyframeToCut(0, 1, -0.5, 0), keyframeToCut(0.5, 2, 0, 20, 0.5),
                                keyframeToCut(1, 4, 0.5, 40, 0)};
    const auto pieces = scene.split(2);
    ASSERT_TRUE(pieces);
    // Each piece keeps just an end pair, with fresh ids, and both sides meet at the middle
    // keyframe's value.
    EXPECT_EQ(progresses(pieces->leading), (std::vector<double>{0, 1}));
    EXPECT_EQ(progresses(pieces->trailing), (std::vector<double>{0, 1}));
    expectNearTransform(pieces->leading.visualTransform(1), {2, 0, 0, 20, 0.5});
    expectNearTransform(pieces->trailing.visualTransform(0), {2, 0, 0, 20, 0.5});
    expectFreshKeyframeIDs(pieces->leading, scene);
    expectFreshKeyframeIDs(pieces->trailing, scene);
}

TEST(SceneSplit, KeyframedSceneShowsTheSameTransformOnBothSidesOfTheCut) {
    Scene scene = videoToCut(4);
    scene.transformKeyframes = {keyframeToCut(0, 1, -0.5, 0), keyframeToCut(0.5, 2, 0, 20, 0.5),
                                keyframeToCut(1, 4, 0.5, 40, 0)};
    // Cut at progress 0.25: the leading range 0 to 0.25 holds no inner keyframe, so it gets 0 and
    // 1. In the trailing range, 0.25 to 1, the keyframe at 0.5 lands at (0.5 − 0.25) / 0.75 = 1/3.
    const auto pieces = scene.split(1); // at progress 0.25
    ASSERT_TRUE(pieces);
    EXPECT_EQ(progresses(pieces->leading), (std::vector<double>{0, 1}));
    EXPECT_EQ(progresses(pieces->trailing), (std::vector<double>{0, 1.0 / 3, 1}));
    expectNearTransform(pieces->leading.visualTransform(1), scene.visualTransform(0.25));
    expectNearTransform(pieces->trailing.visualTransform(0), scene.visualTransform(0.25));
    expectSameMotion(pieces->leading, scene, 0, 0.25);
    expectSameMotion(pieces->trailing, scene, 0.25, 1);
}

// --- Text blocks, audio clips, overlays ---------------------------------------

TEST(TextSplit, TrailingPieceIsACopyWithNewIdentityAfterTheCut) {
    TextOverlay block = textToCut(2, 1);
    block.isCaption = true;
    block.linkedSceneID = Uuid::random();
    // A block from 2 to 3 cut 0.25 in: the leading piece is 2 to 2.25, and the trailing piece is
    // 2.25 to 3 and copies the text, the caption flag and the scene link.
    const auto pieces = block.split(0.25);
    ASSERT_TRUE(pieces);
    EXPECT_EQ(pieces->leading.id, block.id);
    EXPECT_DOUBLE_EQ(pieces->leading.start, 2);
    EXPECT_DOUBLE_EQ(pieces->leading.duration, 0.25);
    EXPECT_NE(pieces->trailing.id, block.id);
    EXPECT_DOUBLE_EQ(pieces->trailing.start, 2.25);
    EXPECT_DOUBLE_EQ(pieces->trailing.duration, 0.75);
    EXPECT_TRUE(pieces->trailing.isCaption);
    EXPECT_EQ(pieces->trailing.linkedSceneID, block.linkedSceneID);
    EXPECT_EQ(pieces->trailing.text, "Hello");
}

TEST(AudioSplit, PiecesShareTheSourceAndLoseTheInnerFades) {
    AudioClip clip = audioToCut(10, 1, 1, 2); // 8 s of source at rate 2: 4 s
    clip.start = 3;
    clip.fadeIn = 0.75;
    clip.fadeOut = 0.75;
    clip.linkedSceneID = Uuid::random();
    clip.sourceSceneID = Uuid::random();
    // Same source arithmetic as the scene test; the clip starts at 3, so the trailing piece starts
    // at 3 + 1 = 4. Both scene links are copied to the trailing piece.
    const auto pieces = clip.split(1);
    ASSERT_TRUE(pieces);
    const AudioClip& leading = pieces->leading;
    const AudioClip& trailing = pieces->trailing;
    EXPECT_EQ(leading.id, clip.id);
    EXPECT_DOUBLE_EQ(leading.start, 3);
    EXPECT_DOUBLE_EQ(leading.trimStart, 1);
    EXPECT_DOUBLE_EQ(leading.trimEnd, 7);
    EXPECT_DOUBLE_EQ(leading.duration(), 1);
    EXPECT_DOUBLE_EQ(leading.fadeIn, 0.5); // limited to half the piece
    EXPECT_DOUBLE_EQ(leading.fadeOut, 0);

    EXPECT_NE(trailing.id, clip.id);
    EXPECT_DOUBLE_EQ(trailing.start, 4);
    EXPECT_DOUBLE_EQ(trailing.trimStart, 3);
    EXPECT_DOUBLE_EQ(trailing.trimEnd, 1);
    EXPECT_DOUBLE_EQ(trailing.duration(), 3);
    EXPECT_DOUBLE_EQ(trailing.fadeIn, 0);
    // The trailing piece is 3 s, so its 0.75 s fade-out fits and is kept, while the inner fades of
    // both pieces are zero.
    EXPECT_DOUBLE_EQ(trailing.fadeOut, 0.75);
    EXPECT_EQ(trailing.linkedSceneID, clip.linkedSceneID);
    EXPECT_EQ(trailing.sourceSceneID, clip.sourceSceneID);
}

TEST(OverlaySplit, PiecesSliceTheSceneAndKeepItsMotion) {
    Scene media = photoToCut(3, PhotoMotion::zoomIn);
    const VisualOverlay whole = overlayToCut(media, 1, 2);
    // Cutting 0.5 into a 2 s overlay is progress 0.25. The leading piece keeps both the overlay
    // and scene ids, the trailing piece gets new ones, and each scene's image duration matches its
    // piece.
    const auto pieces = whole.split(0.5);
    ASSERT_TRUE(pieces);
    const VisualOverlay& leading = pieces->leading;
    const VisualOverlay& trailing = pieces->trailing;
    EXPECT_EQ(leading.id, whole.id);
    EXPECT_EQ(leading.scene.id, media.id);
    EXPECT_DOUBLE_EQ(leading.start, 1);
    EXPECT_DOUBLE_EQ(leading.duration, 0.5);
    EXPECT_DOUBLE_EQ(leading.scene.imageDuration, 0.5);
    EXPECT_NE(trailing.id, whole.id);
    EXPECT_NE(trailing.scene.id, media.id);
    EXPECT_DOUBLE_EQ(trailing.start, 1.5);
    EXPECT_DOUBLE_EQ(trailing.duration, 1.5);
    EXPECT_DOUBLE_EQ(trailing.scene.imageDuration, 1.5);
    // The motion runs over the overlay's 2 s, not the photo's 3 s.
    expectSameMotion(leading.scene, media, 0, 0.25);
    expectSameMotion(trailing.scene, media, 0.25, 1);
    // The motion is turned into keyframes, so photoMotion is cleared on the sliced scene.
    EXPECT_EQ(leading.scene.photoMotion, PhotoMotion::none);
}

TEST(OverlaySplit, NoResultWhenTheVideoCannotBeSliced) {
    // A 1 s video cannot fill a 2 s overlay, so no slice exists; a 2 s video can.
    EXPECT_FALSE(overlayToCut(videoToCut(1), 0, 2).split(1)); // shows longer than its media
    EXPECT_TRUE(overlayToCut(videoToCut(2), 0, 2).split(1));
}

// --- Slices -----------------------------------------------------------------

TEST(Slice, PhotoWithMotionBecomesKeyframesOverTheWindow) {
    Scene scene = photoToCut(4, PhotoMotion::zoomOut);
    scene.scale = 2;
    // Slicing a 4 s zoomOut photo whole gives keyframes that run from scale 3 at progress 0 to
    // scale 2 at 1; the identity is kept and photoMotion is cleared.
    const auto whole = scene.slice(0, 4);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->photoMotion, PhotoMotion::none);
    EXPECT_EQ(whole->id, scene.id);
    ASSERT_EQ(progresses(*whole), (std::vector<double>{0, 1}));
    expectNearTransform(whole->visualTransform(0), {3, 0, 0, 0, 1});
    expectNearTransform(whole->visualTransform(1), {2, 0, 0, 0, 1});
    EXPECT_EQ(whole->transformKeyframes[0].rotation, 0); // the scene keeps its own 90°

    // A window from 1 to 3 of 4 s covers progress 0.25 to 0.75 of the photo's motion.
    const auto window = scene.slice(1, 2);
    ASSERT_TRUE(window);
    EXPECT_DOUBLE_EQ(window->imageDuration, 2);
    EXPECT_EQ(window->photoMotion, PhotoMotion::none);
    expectSameMotion(*window, scene, 0.25, 0.75);

    const auto beyond = scene.slice(3, 2); // a photo may be sliced past its end
    ASSERT_TRUE(beyond);
    EXPECT_DOUBLE_EQ(beyond->imageDuration, 2);
}

TEST(Slice, KeyframesInsideTheWindowAreKeptAsSamples) {
    Scene scene = videoToCut(8);
    scene.transformKeyframes = {keyframeToCut(0, 1, -1, 0), keyframeToCut(0.5, 2, 0, 30),
                                keyframeToCut(1, 4, 1, 60)};
    // On an 8 s video, 2 to 6 is progress 0.25 to 0.75; the inner keyframe at 0.5 stays at 0.5 and
    // keeps its 30° rotation, under a fresh id, and the trims become 2 and 8 − 6 = 2.
    const auto sliced = scene.slice(2, 4); // progresses 0.25 … 0.75
    ASSERT_TRUE(sliced);
    EXPECT_EQ(progresses(*sliced), (std::vector<double>{0, 0.5, 1}));
    expectSameMotion(*sliced, scene, 0.25, 0.75);
    EXPECT_DOUBLE_EQ(sliced->transformKeyframes[1].rotation, 30);
    expectFreshKeyframeIDs(*sliced, scene);
    EXPECT_DOUBLE_EQ(sliced->trimStart, 2);
    EXPECT_DOUBLE_EQ(sliced->trimEnd, 2);
}

TEST(Slice, VideoBoundsAndTrimsAtTheRate) {
    const Scene scene = videoToCut(10, 1, 1, 2); // 4 s
    // At rate 2 with 1 s trimmed at the start, a slice from 1 lasting 2 plays source 1 + 2 = 3 to
    // 3 + 4 = 7, leaving trimEnd 10 − 7 = 3.
    const auto middle = scene.slice(1, 2);
    ASSERT_TRUE(middle);
    EXPECT_DOUBLE_EQ(middle->trimStart, 3);
    EXPECT_DOUBLE_EQ(middle->trimEnd, 3);
    EXPECT_TRUE(middle->transformKeyframes.empty()); // nothing moves, nothing baked

    // On the 4 s scene, an end 0.0005 s past is accepted and one 0.002 s past is refused; 0.05 s
    // is long enough and 0.0499 is not. A negative start, a start that is not a number, an
    // infinite length and a third argument that is not a number are all refused.
    EXPECT_TRUE(scene.slice(2, 2.0005));
    EXPECT_FALSE(scene.slice(2, 2.002));
    EXPECT_TRUE(scene.slice(0, 0.05));
    EXPECT_FALSE(scene.slice(0, 0.0499));
    EXPECT_FALSE(scene.slice(-0.25, 1));
    EXPECT_FALSE(scene.slice(notANumber, 1));
    EXPECT_FALSE(scene.slice(0, infinity));
    EXPECT_FALSE(scene.slice(0, 1, notANumber));
}

TEST(Slice, FadesSurviveOnlyAtTheScenesOwnEnds) {
    Scene scene = videoToCut(4);
    scene.audioFadeIn = 1.5;
    scene.audioFadeOut = 1.5;
    struct Case {
        double from;
        double length;
        double fadeIn;
        double fadeOut;
    };
    // The fades are 1.5 s on a 4 s scene. The whole slice keeps both, because 1.5 is within half
    // of 4. The slice from 1 to 3 touches neither end of the scene, so it keeps neither fade.
    const Case cases[] = {
        {0, 4, 1.5, 1.5},
        {0, 2, 1, 0}, // keeps the fade-in, limited to half the slice
        {2, 2, 0, 1}, // keeps the fade-out, limited to half the slice
        {1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto sliced = scene.slice(c.from, c.length);
        ASSERT_TRUE(sliced);
        EXPECT_DOUBLE_EQ(sliced->audioFadeIn, c.fadeIn);
        EXPECT_DOUBLE_EQ(sliced->audioFadeOut, c.fadeOut);
    }
}

// --- Overlay trims ------------------------------------------------------------

TEST(OverlayTrim, HeadMovesWithinTheRoomBeforeAndKeepsTheMinimum) {
    // A video trimmed 1 s at the start, shown from 2 for 4 s. Moving the head by −5 stops after
    // the 1 s of media before it: start 1, trimStart 0. Moving it by 10 stops with 0.1 s left:
    // start 6 − 0.1 = 5.9, trimStart 1 + 3.9 = 4.9. trimEnd always leaves the rest of the 10 s
    // source.
    const VisualOverlay clip = overlayToCut(videoToCut(10, 1, 0, 1), 2, 4);
    struct Case {
        double delta;
        double start;
        double duration;
        double trimStart;
    };
    const Case cases[] = {
        {-5, 1, 5, 0}, // only 1 s of media before the visible part
        {-0.5, 1.5, 4.5, 0.5},
        {1, 3, 3, 2},
        {10, 5.9, 0.1, 4.9}, // keeps 0.1 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const VisualOverlay trimmed = clip.trimmed(true, c.delta, 20);
        EXPECT_NEAR(trimmed.start, c.start, 1e-12);
        EXPECT_NEAR(trimmed.duration, c.duration, 1e-12);
        EXPECT_NEAR(trimmed.scene.trimStart, c.trimStart, 1e-12);
        EXPECT_NEAR(trimmed.scene.trimEnd, 10 - c.trimStart - c.duration, 1e-12);
    }
    const VisualOverlay still = overlayToCut(photoToCut(4), 0.5, 4);
    // A photo has no media before it, so the head stops only at project time 0, and the image
    // duration grows to the new 4.5 s.
    const VisualOverlay headOfPhoto = still.trimmed(true, -5, 20);
    EXPECT_DOUBLE_EQ(headOfPhoto.start, 0);
    EXPECT_DOUBLE_EQ(headOfPhoto.duration, 4.5);
    EXPECT_DOUBLE_EQ(headOfPhoto.scene.imageDuration, 4.5);
}

TEST(OverlayTrim, TailStopsAtTheMinimumTheProjectEndAndTheMediaEnd) {
    struct Case {
        std::string what;
        VisualOverlay clip;
        double delta;
        double projectDuration;
        double duration;
    };
    // Tail limits: a project ending at 8 caps the overlay at 8 − 2 = 6 s, and a trimStart of 3
    // leaves 7 s of media. When only 10 − 9.9375 = 0.0625 s of media is left, the result is that
    // amount, below the 0.1 minimum.
    const Case cases[] = {
        {"shortened", overlayToCut(videoToCut(10), 2, 4), -1, 20, 3},
        {"minimum", overlayToCut(videoToCut(10), 2, 4), -5, 20, 0.1},
        {"project end", overlayToCut(photoToCut(4), 2, 4), 10, 8, 6},
        {"media end", overlayToCut(videoToCut(10, 3), 2, 4), 10, 20, 7},
        {"media left below the minimum", overlayToCut(videoToCut(10, 9.9375), 2, 0.1), -1, 20, 0.0625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VisualOverlay trimmed = c.clip.trimmed(false, c.delta, c.projectDuration);
        // A tail trim never moves the start.
        EXPECT_DOUBLE_EQ(trimmed.start, c.clip.start);
        EXPECT_DOUBLE_EQ(trimmed.duration, c.duration);
    }
}

TEST(OverlayTrim, UnchangedBeyondTheProjectOrForNonFiniteInput) {
    const VisualOverlay clip = overlayToCut(videoToCut(10), 2, 4);
    // The overlay ends at 6: with a project of 5.99 it stays unchanged, but 5.9995 is close enough
    // to count. A delta that is not a number or an infinite project duration also leaves it
    // unchanged.
    EXPECT_EQ(clip.trimmed(false, -1, 5.99), clip);
    EXPECT_NE(clip.trimmed(false, -1, 5.9995), clip); // within a millisecond of the end
    EXPECT_EQ(clip.trimmed(true, notANumber, 20), clip);
    EXPECT_EQ(clip.trimmed(true, 1, infinity), clip);
}

TEST(OverlayTrim, MotionInTheKeptStretchIsUnchanged) {
    const Scene media = photoToCut(4, PhotoMotion::panLeft);
    const VisualOverlay clip = overlayToCut(media, 2, 4);
    // Moving the head of a 4 s panLeft photo overlay by 1 keeps progress 0.25 to 1 of its motion,
    // now as two keyframes.
    const VisualOverlay head = clip.trimmed(true, 1, 20);
    EXPECT_EQ(head.scene.photoMotion, PhotoMotion::none);
    EXPECT_EQ(progresses(head.scene), (std::vector<double>{0, 1}));
    expectSameMotion(head.scene, media, 0.25, 1);

    Scene keyframed = videoToCut(10, 1);
    keyframed.transformKeyframes = {keyframeToCut(0.5, 2, 0, 30)};
    const VisualOverlay longer = overlayToCut(keyframed, 2, 4).trimmed(true, -1, 20);
    // The new stretch runs from progress −0.25 to 1 of the old length; 0 and
    // the keyframe at 0.5 lie inside it and are sampled too.
    EXPECT_EQ(progresses(longer.scene), (std::vector<double>{0, 0.2, 0.6, 1}));
    // Over the new 5 s stretch, old progress 0 lands at 0.25 / 1.25 = 0.2 and the keyframe at 0.5
    // lands at 0.75 / 1.25 = 0.6, still with its 30° rotation.
    EXPECT_DOUBLE_EQ(longer.scene.transformKeyframes[2].rotation, 30);
    expectSameMotion(longer.scene, keyframed, -0.25, 1);
}
