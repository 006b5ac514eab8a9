// The limits a hand edit keeps to, declared beside the fields: the longest
// fade, the trims, the text's size and width and the colour adjustments.

#include "core/project/EditLimits.h"
#include "core/project/AudioClip.h"
#include "core/project/MusicTrack.h"
#include "core/project/Scene.h"
#include "core/project/TextOverlay.h"
#include "core/project/TransformKeyframe.h"
#include "core/project/VisualAdjustments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace norvo;

namespace {

// Builds a video scene from only the four inputs the fade and trim rules read, leaving every other
// field at its default so each case row varies just these.
Scene videoScene(double source, double trimStart, double trimEnd, double rate) {
    Scene scene;
    scene.kind = MediaKind::video;
    scene.sourceDuration = source;
    scene.trimStart = trimStart;
    scene.trimEnd = trimEnd;
    scene.playbackRate = rate;
    return scene;
}

// One row shared by a scene and an audio clip: the source length, both trims, the playback rate
// and the upper fade bound both must report.
struct FadeCase {
    std::string name;
    double source, trimStart, trimEnd, rate;
    double longestFade;
};

// A fade set by hand takes at most half of what plays and never more than
// `longestEditedFade`; scenes and audio clips keep the same rule.
TEST(EditLimits, AFadeTakesAtMostHalfTheElementAndTenSeconds) {
    // A length that is not a number must yield an upper bound of 0 rather than propagate NaN into
    // the limits.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked rows: 4 s at rate 0.5 plays 8 s, so half is 4; at rate 2 it plays 2 s, so half is 1;
    // 10 s trimmed by 2 and 4 plays 4 s, so 2; a minute halves to 30 and is capped at
    // `longestEditedFade`; twenty seconds halves to exactly the cap. The 0.03 s row expects 0.025,
    // more than its half, so very short lengths do not follow the halving rule.
    const std::vector<FadeCase> cases = {
        {"4 s at half speed", 4, 0, 0, 0.5, 4},
        {"4 s at double speed", 4, 0, 0, 2, 1},
        {"a minute", 60, 0, 0, 1, longestEditedFade},
        {"exactly twenty seconds", 20, 0, 0, 1, longestEditedFade},
        {"trimmed to 4 s", 10, 2, 4, 1, 2},
        {"shorter than the least range", 0.03, 0, 0, 1, 0.025},
        {"a length that is not a number", nan, 0, 0, 1, 0},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lower bound is checked as exactly 0 for every row, whatever the length, rate or
        // trims.
        const Limits scene = videoScene(c.source, c.trimStart, c.trimEnd, c.rate).audioFadeLimits();
        EXPECT_EQ(scene.lower, 0);
        EXPECT_NEAR(scene.upper, c.longestFade, 1e-9);
        // The same numbers as an audio clip must give the same bounds, so the two types cannot
        // drift apart in how they derive a fade.
        const AudioClip clip{.sourceDuration = c.source,
                             .trimStart = c.trimStart,
                             .trimEnd = c.trimEnd,
                             .playbackRate = c.rate};
        EXPECT_EQ(clip.fadeLimits().lower, 0);
        EXPECT_NEAR(clip.fadeLimits().upper, c.longestFade, 1e-9);
    }
    // A photo's fades follow its length.
    Scene photo;
    // A photo has no source or trims; its length is `imageDuration` alone, so 3 s gives an upper
    // bound of 1.5.
    photo.kind = MediaKind::image;
    photo.imageDuration = 3;
    EXPECT_EQ(photo.audioFadeLimits().upper, 1.5);
    // The music's rules halve a fade to what plays later; by hand it is 0…10 s.
    EXPECT_EQ(MusicTrack::fadeLimits.lower, 0);
    EXPECT_EQ(MusicTrack::fadeLimits.upper, longestEditedFade);
    // Pins the cap at 10 so the rows above that expect `longestEditedFade` mean ten seconds.
    EXPECT_EQ(longestEditedFade, 10);
}

// Expected upper bounds for the start and end trims of one scene; the lower bounds are always 0.
struct TrimCase {
    std::string name;
    double source, trimStart, trimEnd;
    double longestStart, longestEnd;
};

// A trim set by hand leaves at least `Scene::minimumTrimmedSource` between it
// and the other trim as it stands.
TEST(EditLimits, ATrimLeavesATenthOfASecondBesideTheOtherTrim) {
    // Each upper bound is the source minus the other trim minus 0.1: untrimmed 4 s gives 3.9 for
    // both; 10 s trimmed 2 at the start gives 10 − 0 − 0.1 = 9.9 and 10 − 2 − 0.1 = 7.9; 4 s with
    // trims 2 and 1.9 gives 2 and 1.9, each trim's own value. For 0.05 s the result would be
    // negative, and 0 is expected instead.
    const std::vector<TrimCase> cases = {
        {"untrimmed", 4, 0, 0, 3.9, 3.9},
        {"trimmed at the start", 10, 2, 0, 9.9, 7.9},
        {"trimmed at both ends", 10, 2, 4, 5.9, 7.9},
        {"nothing left to trim", 4, 2, 1.9, 2, 1.9},
        {"shorter than a tenth of a second", 0.05, 0, 0, 0, 0},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rate 1 keeps the playback rate out of the trim bounds under test.
        const Scene scene = videoScene(c.source, c.trimStart, c.trimEnd, 1);
        EXPECT_EQ(scene.trimStartLimits().lower, 0);
        EXPECT_EQ(scene.trimEndLimits().lower, 0);
        EXPECT_NEAR(scene.trimStartLimits().upper, c.longestStart, 1e-9);
        EXPECT_NEAR(scene.trimEndLimits().upper, c.longestEnd, 1e-9);
    }
}

// A fixed range taken from a static member or a lookup, with the exact ends it must have.
struct FixedCase {
    std::string name;
    Limits limits;
    double lower, upper;
};

TEST(EditLimits, FixedLimitsOfTheEditedFields) {
    // Most ranges are static members; the colour adjustments are instead fetched through
    // `VisualAdjustments::limits` with a pointer to the member, so each field's range is found by
    // which field it is.
    const std::vector<FixedCase> cases = {
        {"text size", TextOverlay::fontSizeLimits, 24, 160},
        {"text width", TextOverlay::widthLimits, 0.2, 1},
        {"text rotation", TextOverlay::rotationLimits, -180, 180},
        {"background blur", Scene::backgroundBlurLimits, 0, 1},
        {"background dim", Scene::backgroundDimLimits, 0, 0.8},
        {"picture offset", Scene::offsetLimits, -1, 1},
        {"picture opacity", Scene::opacityLimits, 0, 1},
        {"scene volume", Scene::editedVolumeLimits, 0, 1},
        {"audio volume", AudioClip::volumeLimits, 0, 1},
        {"music volume", MusicTrack::editedVolumeLimits, 0, 1},
        {"ducked music", MusicTrack::duckingLevelLimits, 0, 1},
        {"keyframe turn", TransformKeyframe::editedRotationLimits, -180, 180},
        {"exposure", VisualAdjustments::limits(&VisualAdjustments::exposure), -2, 2},
        {"contrast", VisualAdjustments::limits(&VisualAdjustments::contrast), -1, 1},
        {"highlights", VisualAdjustments::limits(&VisualAdjustments::highlights), -1, 1},
        {"shadows", VisualAdjustments::limits(&VisualAdjustments::shadows), -1, 1},
        {"saturation", VisualAdjustments::limits(&VisualAdjustments::saturation), -1, 1},
        {"temperature", VisualAdjustments::limits(&VisualAdjustments::temperature), -1, 1},
        {"tint", VisualAdjustments::limits(&VisualAdjustments::tint), -1, 1},
        {"sharpness", VisualAdjustments::limits(&VisualAdjustments::sharpness), 0, 1},
        {"vignette", VisualAdjustments::limits(&VisualAdjustments::vignette), 0, 1},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison is used because these ends are constants, not computed values.
        EXPECT_EQ(c.limits.lower, c.lower);
        EXPECT_EQ(c.limits.upper, c.upper);
    }
}

// `make` holds every adjustment within its own limits, whatever the others.
TEST(EditLimits, AdjustmentsAreMadeWithinTheirLimits) {
    // A NaN shadows value checks that `make` maps a non-number into range rather than keeping it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Out-of-range inputs on both sides: exposure 5 must become 2, contrast −3 must become −1,
    // sharpness −1 must become 0 and vignette 4 must become 1.
    const VisualAdjustments made = VisualAdjustments::make({.exposure = 5,
                                                            .contrast = -3,
                                                            .highlights = 0.5,
                                                            .shadows = nan,
                                                            .saturation = 2,
                                                            .temperature = -2,
                                                            .tint = 0.25,
                                                            .sharpness = -1,
                                                            .vignette = 4});
    // The whole struct is compared at once; in-range values 0.5 and 0.25 pass through unchanged,
    // and the NaN shadows is expected to land at −1, its lower end.
    EXPECT_EQ(made, (VisualAdjustments{.exposure = 2,
                                       .contrast = -1,
                                       .highlights = 0.5,
                                       .shadows = -1,
                                       .saturation = 1,
                                       .temperature = -1,
                                       .tint = 0.25,
                                       .sharpness = 0,
                                       .vignette = 1}));
}

} // namespace
