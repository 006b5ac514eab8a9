/*
 * Checks the project value types. Each make function clamps its fields into their allowed ranges,
 * and durations follow from source length, trims and playback rate. The trim helpers keep a
 * minimum of source. The tests pin these limits with worked numbers, such as the 0.05 s of source
 * that trims must leave, the 0.25 s shortest photo and the 0.1 s shortest overlay. They also check
 * that equality compares every field, so a not-a-number field is unequal even to itself.
 */
#include "core/project/AudioClip.h"
#include "core/project/FramblyProject.h"
#include "core/project/MusicTrack.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/Trims.h"
#include "core/project/VisualOverlay.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace norvo;

namespace {
using norvo::testing::notANumber;

// Builds a photo through Scene::make rather than by setting its fields directly.
Scene madePhoto(double imageDuration) {
    return Scene::make({.kind = MediaKind::image, .imageDuration = imageDuration});
}
} // namespace

// Character 14 is the version digit and character 19 the variant, one of 8, 9, A or B. All 100 ids
// round-trip through parse and are distinct.
TEST(Uuid, RandomIsVersion4AndFormatsUpperCase) {
    std::set<Uuid> seen;
    for (int i = 0; i < 100; ++i) {
        Uuid id = Uuid::random();
        std::string text = id.toString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos);
        EXPECT_EQ(Uuid::parse(text), id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

// parse takes the 36-character hyphenated form in either case and gives the same id. Forms without
// hyphens, in braces, with a non-hex digit, with a wrong separator or shifted by a space are
// refused.
TEST(Uuid, ParsesAnyCaseAndRejectsOtherShapes) {
    auto lower = Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->toString(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"), lower);
    for (const char* bad : {"", "0a1b2c3d4e5f4a6b8c7d9e0f1a2b3c4d", "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}",
                            "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4g", "0a1b2c3d-4e5f-4a6b-8c7d_9e0f1a2b3c4d",
                            " 0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4"}) {
        EXPECT_FALSE(Uuid::parse(bad)) << bad;
    }
}

// Rotation wraps into 0 up to but not including 360: −90 gives 270 and 450 gives 90. Other fields
// are clamped to bounds, and a not-a-number scale goes to its low bound of 0.25. Crop x stops at
// 0.99 and the width is cut to 1 − x, while the height is raised to at least 0.01. Volume is not
// clamped.
TEST(Scene, InitialiserClampsAndNormalises) {
    struct Case {
        const char* what;
        Scene given;
        Scene expected;
    };
    Scene base;
    auto with = [&](auto change) {
        Scene s = base;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"rotation -90", with([](Scene& s) { s.rotation = -90; }), with([](Scene& s) { s.rotation = 270; })},
        {"rotation 720", with([](Scene& s) { s.rotation = 720; }), with([](Scene& s) { s.rotation = 0; })},
        {"rotation 450", with([](Scene& s) { s.rotation = 450; }), with([](Scene& s) { s.rotation = 90; })},
        {"scale high", with([](Scene& s) { s.scale = 9; }), with([](Scene& s) { s.scale = 4; })},
        {"scale NaN", with([](Scene& s) { s.scale = notANumber; }), with([](Scene& s) { s.scale = 0.25; })},
        {"blur", with([](Scene& s) { s.backgroundBlur = 2; }), with([](Scene& s) { s.backgroundBlur = 1; })},
        {"dim", with([](Scene& s) { s.backgroundDim = 0.95; }),
         with([](Scene& s) { s.backgroundDim = 0.8; })},
        {"offsets", with([](Scene& s) { s.offsetX = -3, s.offsetY = 3; }),
         with([](Scene& s) { s.offsetX = -1, s.offsetY = 1; })},
        {"motion", with([](Scene& s) { s.motionAmount = 0; }), with([](Scene& s) { s.motionAmount = 0.05; })},
        {"opacity", with([](Scene& s) { s.opacity = -1; }), with([](Scene& s) { s.opacity = 0; })},
        {"rate", with([](Scene& s) { s.playbackRate = 5; }), with([](Scene& s) { s.playbackRate = 2; })},
        {"crop width follows x", with([](Scene& s) { s.cropX = 0.5, s.cropWidth = 0.9; }),
         with([](Scene& s) { s.cropX = 0.5, s.cropWidth = 0.5; })},
        {"crop x beyond", with([](Scene& s) { s.cropX = 1.2, s.cropWidth = 0.7; }),
         with([](Scene& s) { s.cropX = 0.99, s.cropWidth = 1 - 0.99; })},
        {"crop height", with([](Scene& s) { s.cropY = 0.25, s.cropHeight = 0.001; }),
         with([](Scene& s) { s.cropY = 0.25, s.cropHeight = 0.01; })},
        {"volume unclamped", with([](Scene& s) { s.volume = 3; }), with([](Scene& s) { s.volume = 3; })},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene::make(c.given), c.expected) << c.what;
}

// Keyframes are ordered by progress, and the two at 0.2 keep their given order, first before
// second.
TEST(Scene, KeyframesAreSortedStably) {
    TransformKeyframe late{.progress = 0.8};
    TransformKeyframe first{.progress = 0.2, .scale = 2};
    TransformKeyframe second{.progress = 0.2, .scale = 3};
    Scene s = Scene::make({.transformKeyframes = {late, first, second}});
    ASSERT_EQ(s.transformKeyframes.size(), 3u);
    EXPECT_EQ(s.transformKeyframes[0], first);
    EXPECT_EQ(s.transformKeyframes[1], second);
    EXPECT_EQ(s.transformKeyframes[2], late);
}

// Each fade is limited to half of the scene's duration: a 4 s photo allows 2, and a negative fade
// becomes 0.
TEST(Scene, FadesAreLimitedToHalfTheScene) {
    Scene s =
        Scene::make({.kind = MediaKind::image, .imageDuration = 4, .audioFadeIn = 10, .audioFadeOut = -1});
    EXPECT_EQ(s.audioFadeIn, 2);
    EXPECT_EQ(s.audioFadeOut, 0);
    // The limit uses the clamped rate: 4 s of source at rate 2 lasts 2 s.
    Scene v = Scene::make({.sourceDuration = 4, .playbackRate = 3, .audioFadeIn = 5});
    EXPECT_EQ(v.audioFadeIn, 1);
    v.audioFadeOut = 7;
    // clampAudioFades applies the same half-duration limit to a fade changed after make.
    v.clampAudioFades();
    EXPECT_EQ(v.audioFadeOut, 1);
}

// Trims are limited so that 0.05 s of source remains, and at rate 0.5 that lasts 0.1 s. Photos
// last at least 0.25 s, and 6 − 1 − 1 = 4 s of source at rate 2 lasts 2 s.
TEST(Scene, Durations) {
    Scene video = Scene::make({.sourceDuration = 10, .trimStart = 4, .trimEnd = 5.99, .playbackRate = 0.5});
    EXPECT_NEAR(video.duration(), 0.1, 1e-12);
    EXPECT_EQ(madePhoto(0.1).duration(), 0.25);
    EXPECT_EQ(madePhoto(2.5).duration(), 2.5);
    EXPECT_EQ(Scene::make({.sourceDuration = 6, .trimStart = 1, .trimEnd = 1, .playbackRate = 2}).duration(),
              2);
    // The photo's own duration does not count for a video, nor the trims for a photo's length.
    EXPECT_EQ(Scene::make({.kind = MediaKind::image, .sourceDuration = 0, .imageDuration = 3}).duration(), 3);
}

// A crop counts as custom once any edge is 0.001 or more from the full frame, while 0.00005 counts
// as none. resetCrop returns the crop and its preset to what a freshly made scene has.
TEST(Scene, CropTestAndReset) {
    struct Case {
        double x, y, w, h;
        bool custom;
    };
    for (const Case& c :
         {Case{0.00005, 0, 0.99995, 1, false}, Case{0, 0, 0.999, 1, true}, Case{0, 0.001, 0.999, 0.999, true},
          Case{0, 0, 1, 0.5, true}, Case{0, 0, 1, 1, false}}) {
        Scene s;
        s.cropX = c.x, s.cropY = c.y, s.cropWidth = c.w, s.cropHeight = c.h;
        s.cropPreset = CropPreset::original; // the preset is not looked at
        EXPECT_EQ(s.hasCustomCrop(), c.custom) << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
    Scene s = Scene::make(
        {.cropPreset = CropPreset::square, .cropX = 0.2, .cropY = 0.1, .cropWidth = 0.5, .cropHeight = 0.5});
    s.resetCrop();
    EXPECT_EQ(s.cropPreset, CropPreset::original);
    EXPECT_FALSE(s.hasCustomCrop());
    EXPECT_EQ(s, Scene::make({.id = s.id}));
}

TEST(Scene, EqualityIsFieldByField) {
    Scene a = Scene::make({.path = "/clip.mov", .sourceDuration = 4});
    Scene b = a;
    EXPECT_EQ(a, b);
    b.trimEnd = 1;
    EXPECT_NE(a, b) << "a trim counts";
    Scene c = a;
    c.volume = notANumber;
    EXPECT_NE(c, c) << "not-a-number is unequal to itself";
}

// Each value is clamped to its own bounds, so 3 becomes 2, −3 becomes −1, and −2 becomes −1 or 0
// depending on the field. A not-a-number exposure goes to its low bound of −2. Any field off
// neutral, including one that is not a number, makes the whole value not neutral.
TEST(VisualAdjustments, ClampsAndNeutrality) {
    VisualAdjustments a = VisualAdjustments::make({3, -3, 2, -2, 2, -2, 2, -1, 2});
    EXPECT_EQ(a, (VisualAdjustments{2, -1, 1, -1, 1, -1, 1, 0, 1}));
    EXPECT_TRUE(VisualAdjustments::neutral().isNeutral());
    EXPECT_FALSE((VisualAdjustments{.tint = 0.01}.isNeutral()));
    EXPECT_FALSE((VisualAdjustments{.vignette = notANumber}.isNeutral()));
    EXPECT_EQ(VisualAdjustments::make({.exposure = notANumber}).exposure, -2);
}

// Progress is kept between 0 and 1, scale at 0.25 or more, position between −1 and 1, and opacity
// at 1 or less. Rotation is kept as given.
TEST(TransformKeyframe, Clamps) {
    TransformKeyframe k = TransformKeyframe::make(
        {.progress = 1.5, .scale = 0.1, .x = 2, .y = -2, .rotation = 725, .opacity = 3});
    EXPECT_EQ(k.progress, 1);
    EXPECT_EQ(k.scale, 0.25);
    EXPECT_EQ(k.x, 1);
    EXPECT_EQ(k.y, -1);
    EXPECT_EQ(k.rotation, 725);
    EXPECT_EQ(k.opacity, 1);
}

// Without a duration, the overlay takes the scene's duration, here 2 s. A given duration is raised
// to at least 0.1, a negative start becomes 0, and a made overlay is linked to no scene.
TEST(VisualOverlay, DurationComesFromTheSceneAndHasAMinimum) {
    Scene s = madePhoto(2);
    EXPECT_EQ(VisualOverlay::make(Uuid::random(), s, 1, 0.05).duration, 0.1);
    EXPECT_EQ(VisualOverlay::make(Uuid::random(), s, 1).duration, 2);
    VisualOverlay o = VisualOverlay::make(Uuid::random(), s, -4, 3);
    EXPECT_EQ(o.start, 0);
    EXPECT_EQ(o.end(), 3);
    EXPECT_FALSE(o.linkedSceneID);
}

// Text rotation stops at 180, stroke width at 20, tracking at −10 and line spacing at 80. The
// background is on only when its fourth component is above 0 and the second argument does not turn
// it off. make drops any scene link.
TEST(TextOverlay, InitialiserClampsAndBackgroundDefault) {
    TextOverlay t =
        TextOverlay::make({.rotation = 200, .strokeWidth = 25, .tracking = -20, .lineSpacing = 90});
    EXPECT_EQ(t.rotation, 180);
    EXPECT_EQ(t.strokeWidth, 20);
    EXPECT_EQ(t.tracking, -10);
    EXPECT_EQ(t.lineSpacing, 80);
    EXPECT_FALSE(TextOverlay::make({.background = {0, 0, 0, 0}}).backgroundEnabled);
    EXPECT_TRUE(TextOverlay::make({.background = {0, 0, 0, 0.35}}).backgroundEnabled);
    EXPECT_FALSE(TextOverlay::make({.background = {0, 0, 0, 0.35}}, false).backgroundEnabled);
    TextOverlay linked;
    linked.linkedSceneID = Uuid::random();
    EXPECT_FALSE(TextOverlay::make(linked).linkedSceneID);
}

// The end trim is kept and the start trim cut so 0.05 s remains: 1 − 0.7 − 0.05 = 0.25. A source
// shorter than 0.05 s takes no trims, yet its duration still counts 0.05 s of source: 0.05 / 2 =
// 0.025.
TEST(AudioClip, ClampKeepsAMinimumOfSource) {
    AudioClip c = AudioClip::make({.sourceDuration = 1, .trimStart = 0.7, .trimEnd = 0.7});
    EXPECT_NEAR(c.trimStart, 0.25, 1e-12);
    EXPECT_EQ(c.trimEnd, 0.7);

    AudioClip tiny =
        AudioClip::make({.sourceDuration = 0.02, .trimStart = 0.01, .trimEnd = 0.01, .playbackRate = 2});
    EXPECT_EQ(tiny.trimStart, 0);
    EXPECT_EQ(tiny.trimEnd, 0);
    EXPECT_EQ(tiny.duration(), 0.025);

    // Source length and start are raised to 0, rate to at least 0.5 and volume capped at 1. Fades
    // are kept between 0 and half the duration.
    AudioClip limits = AudioClip::make(
        {.sourceDuration = -3, .start = -1, .playbackRate = 0.1, .volume = 4, .fadeIn = -2, .fadeOut = 9});
    EXPECT_EQ(limits.sourceDuration, 0);
    EXPECT_EQ(limits.start, 0);
    EXPECT_EQ(limits.playbackRate, 0.5);
    EXPECT_EQ(limits.volume, 1);
    EXPECT_EQ(limits.fadeIn, 0);
    EXPECT_EQ(limits.fadeOut, 0.05); // half of 0.05 s of source at rate 0.5

    // 10 s of source at rate 2 lasts 5 s, so a fade is limited to 2.5 s.
    AudioClip faded = AudioClip::make({.sourceDuration = 10, .playbackRate = 2, .fadeIn = 4, .fadeOut = 1});
    EXPECT_EQ(faded.fadeIn, 2.5);
    EXPECT_EQ(faded.fadeOut, 1);
}

// Trims are limited as for the audio clip and ducking is capped at 1. timelineDuration(length) is
// how long the track sounds on a timeline of that length, counted from its start.
TEST(MusicTrack, TrimsAndTimelineDuration) {
    MusicTrack m =
        MusicTrack::make({.sourceDuration = 1, .trimStart = 0.7, .trimEnd = 0.7, .duckingLevel = 2});
    EXPECT_NEAR(m.trimStart, 0.25, 1e-12);
    EXPECT_EQ(m.trimEnd, 0.7);
    EXPECT_EQ(m.duckingLevel, 1);

    MusicTrack empty = MusicTrack::make({.sourceDuration = 0, .trimStart = 1, .trimEnd = 1});
    EXPECT_EQ(empty.trimStart, 0);
    EXPECT_EQ(empty.trimEnd, 0);
    // A looping track with an empty source fills the whole 5 s timeline.
    EXPECT_EQ(empty.timelineDuration(5), 5);
    empty.loop = false;
    EXPECT_EQ(empty.timelineDuration(5), 0) << "an empty source plays nothing, not the shortest window";

    MusicTrack late = MusicTrack::make({.sourceDuration = 10, .start = 5});
    // A track starting at 5 s on a 3 s timeline never sounds.
    EXPECT_EQ(late.timelineDuration(3), 0);
    MusicTrack once =
        MusicTrack::make({.sourceDuration = 10, .start = 2, .trimStart = 1, .trimEnd = 1, .loop = false});
    // Played once, 10 − 1 − 1 = 8 s of music from 2 s fits a 60 s timeline whole, but only 5 − 2 =
    // 3 s fits a 5 s one. Looping fills 60 − 2 = 58 s.
    EXPECT_EQ(once.timelineDuration(60), 8);
    EXPECT_EQ(once.timelineDuration(5), 3);
    once.loop = true;
    EXPECT_EQ(once.timelineDuration(60), 58);
    EXPECT_EQ(MusicTrack::make({.volume = 3, .fadeIn = -1}).volume, 3)
        << "volume and fades are stored unchanged";
}

// largestTrim(source, other) is source − other − 0.05, never below 0, and 0 for a not-a-number
// source: 30 − 5 − 0.05 = 24.95.
TEST(Trims, LargestTrimLeavesTheMinimumOfWhatTheOtherLeaves) {
    struct Case {
        double source, other, largest;
    };
    const Case cases[] = {
        {30, 5, 24.95}, {30, 0, 29.95}, {1, 0.95, 0}, {1, 2, 0}, {0.03, 0, 0}, {0, 0, 0}, {notANumber, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(largestTrim(c.source, c.other), c.largest, 1e-12) << c.source << " " << c.other;
}

// A drag of one edge from the trims held when it began: source 10 s, trims 2
// and 3 at the start.
TEST(Trims, ADraggedEdgeStaysWithinTheSourceAndLeavesWhatItMustKeep) {
    struct Case {
        const char* name;
        bool leading;
        double sourceDelta, keep, trim;
    };
    const Case cases[] = {
        {"a head dragged right trims more", true, 1.5, 0.1, 3.5},
        {"a head dragged left trims less", true, -1.5, 0.1, 0.5},
        {"a head dragged past the file's start stops at 0", true, -5, 0.1, 0},
        {"a head dragged onto the tail leaves `keep`", true, 10, 0.1, 6.9},
        {"the shorter keep of an audio clip", true, 10, 0.05, 6.95},
        {"a tail dragged left trims more", false, -1, 0.1, 4},
        {"a tail dragged right trims less", false, 2, 0.1, 1},
        {"a tail dragged past the file's end stops at 0", false, 9, 0.1, 0},
        {"a tail dragged onto the head leaves `keep`", false, -10, 0.1, 7.9},
        {"a distance that is not a number gives no trim", true, notANumber, 0.1, 0},
    };
    // draggedTrim(source, head, tail, leading, delta, keep) moves a head trim with the delta and a
    // tail trim against it, each stopping at 0. A head trim gives 2 + 1.5 = 3.5, at most 10 − 3 −
    // 0.1 = 6.9. A tail trim gives 3 − 2 = 1, at most 10 − 2 − 0.1 = 7.9.
    for (const Case& c : cases)
        EXPECT_NEAR(draggedTrim(10, 2, 3, c.leading, c.sourceDelta, c.keep), c.trim, 1e-12) << c.name;
    // With a source shorter than keep there is no room for any trim.
    EXPECT_EQ(draggedTrim(0.05, 0, 0, true, 1, 0.1), 0) << "a source shorter than `keep` takes no trim";
}

// clampTiming keeps the start between 0 and 0.1 s before the timeline's end, and the duration
// between 0.1 and what remains. Start 12 on a 10 s timeline becomes 9.9, lasting 0.1; start 4
// lasting 30 is cut to end at 10, so 6. Not-a-number values and an empty timeline both give start
// 0 and duration 0.1.
TEST(VisualOverlay, TimingIsKeptOnTheTimeline) {
    struct Case {
        const char* name;
        double start, duration, timeline;
        double keptStart, keptDuration;
    };
    const Case cases[] = {
        {"inside: unchanged", 2, 3, 10, 2, 3},
        {"before 0 starts at 0", -1, 3, 10, 0, 3},
        {"past the end starts the margin before it", 12, 3, 10, 9.9, 0.1},
        {"a length past the end ends there", 4, 30, 10, 4, 6},
        {"too short lasts the shortest", 2, 0.01, 10, 2, 0.1},
        {"an end nearer than the shortest still leaves the shortest", 9.95, 1, 10, 9.9, 0.1},
        {"an empty timeline", 5, 5, 0, 0, 0.1},
        {"not a number", notANumber, notANumber, 10, 0, 0.1},
    };
    for (const Case& c : cases) {
        VisualOverlay overlay;
        overlay.start = c.start;
        overlay.duration = c.duration;
        overlay.clampTiming(c.timeline);
        EXPECT_NEAR(overlay.start, c.keptStart, 1e-12) << c.name;
        EXPECT_NEAR(overlay.duration, c.keptDuration, 1e-12) << c.name;
        // clampedStart gives the same start as clampTiming, from start and timeline alone.
        EXPECT_EQ(VisualOverlay::clampedStart(c.start, c.timeline), overlay.start) << c.name;
    }
}

// Every field counts for project equality, including the optional music, and the current format
// version is 10.
TEST(FramblyProject, WholeValueEquality) {
    FramblyProject a;
    a.scenes.push_back(madePhoto(3));
    FramblyProject b = a;
    EXPECT_EQ(a, b);
    b.music = MusicTrack{};
    EXPECT_NE(a, b);
    EXPECT_EQ(FramblyProject::currentFormatVersion, 10);
}
