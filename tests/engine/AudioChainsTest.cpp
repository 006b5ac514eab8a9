/*
 * Checks contiguousAudioChains, which groups neighbouring scenes whose audio plays one continuous
 * stretch of one source file into index ranges. Scenes come from piece(), which cuts windows out
 * of a single 12 s clip joined by 0.5 s dissolves. chainsOf supplies the Timeline placements and
 * the frame duration at a project rate. The cases change one property of two pieces at a time to
 * show which differences break a chain, and the per-rate test pins the tolerance at one frame.
 */
#include "engine/build/AudioChains.h"

#include "core/project/Timeline.h"
#include "media/composition/FrameGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace norvo;
using engine::contiguousAudioChains;
using engine::SceneIndexRange;

namespace {

// A piece of the 12 s clip "/clips/a.mov" from `from` to `to` seconds,
// entered by a 0.5 s dissolve.
Scene piece(double from, double to) {
    Scene scene;
    scene.path = "/clips/a.mov";
    scene.sourceDuration = 12;
    scene.trimStart = from;
    // trimEnd counts back from the clip's end, so to = 8 gives trimEnd 4.
    scene.trimEnd = 12 - to;
    scene.transition = TransitionKind::dissolve;
    scene.transitionDuration = 0.5;
    return scene;
}

std::vector<SceneIndexRange> chainsOf(const std::vector<Scene>& scenes, FrameRate rate = FrameRate::fps30) {
    return contiguousAudioChains(scenes, Timeline::placements(scenes),
                                 media::FrameGrid::frameDurationAt(rawValue(rate)));
}

} // namespace

TEST(AudioChainsTest, PiecesOfOneStretchJoinAcrossTransitionsOnly) {
    const std::vector<Scene> dissolves{piece(0, 4), piece(4, 8), piece(8, 12)};
    // Ranges end one past their last scene, so {0, 3} covers scenes 0 to 2. When every join is
    // broken, as with cuts, no range is returned at all.
    EXPECT_EQ(chainsOf(dissolves), (std::vector<SceneIndexRange>{{0, 3}}));

    std::vector<Scene> cuts = dissolves;
    for (Scene& scene : cuts)
        scene.transition = TransitionKind::cut;
    EXPECT_TRUE(chainsOf(cuts).empty());

    // Two runs, a stranger between them.
    Scene other = piece(0, 3);
    other.path = "/clips/b.mov";
    Scene otherContinued = piece(3, 6);
    otherContinued.path = "/clips/b.mov";
    // The second run starts at index 2, the first b.mov scene, so the two ranges share that
    // boundary index without overlapping.
    EXPECT_EQ(chainsOf({piece(0, 4), piece(4, 8), other, otherContinued}),
              (std::vector<SceneIndexRange>{{0, 2}, {2, 4}}));
}

TEST(AudioChainsTest, WhatBreaksAChainBetweenTwoPieces) {
    struct Case {
        std::string name;
        std::function<void(Scene& first, Scene& second)> change;
        bool joins;
    };
    // At 30 fps a frame lasts about 0.033 s, which is why a 0.03 s gap or overlap joins and 0.04 s
    // does not. The transition that decides the join is the one on the second scene, and it must
    // have a length.
    const std::vector<Case> cases{
        {"nothing", [](Scene&, Scene&) {}, true},
        {"a source gap of 0.03 s, within a frame", [](Scene&, Scene& b) { b.trimStart += 0.03; }, true},
        {"a source gap of 0.04 s", [](Scene&, Scene& b) { b.trimStart += 0.04; }, false},
        {"an overlap of 0.03 s in the source", [](Scene&, Scene& b) { b.trimStart -= 0.03; }, true},
        {"another file", [](Scene&, Scene& b) { b.path = "/clips/b.mov"; }, false},
        {"a photo", [](Scene&, Scene& b) { b.kind = MediaKind::image; }, false},
        {"a muted first scene", [](Scene& a, Scene&) { a.muted = true; }, false},
        {"a muted second scene", [](Scene&, Scene& b) { b.muted = true; }, false},
        {"volume 0 on the first scene", [](Scene& a, Scene& b) { a.volume = b.volume = 0; }, false},
        {"different volumes", [](Scene&, Scene& b) { b.volume = 0.5; }, false},
        {"a fade-out of 0.1 s on the first scene", [](Scene& a, Scene&) { a.audioFadeOut = 0.1; }, false},
        {"a fade-in on the second scene", [](Scene&, Scene& b) { b.audioFadeIn = 0.1; }, false},
        {"rates 1 and 1.5", [](Scene&, Scene& b) { b.playbackRate = 1.5; }, false},
        {"equal rates of 1.5", [](Scene& a, Scene& b) { a.playbackRate = b.playbackRate = 1.5; }, true},
        {"a cut", [](Scene&, Scene& b) { b.transition = TransitionKind::cut; }, false},
        {"a transition of no length", [](Scene&, Scene& b) { b.transitionDuration = 0; }, false},
        {"a length that is not a number", [](Scene& a, Scene&) { a.sourceDuration = std::nan(""); }, false},
        {"a first window of exactly 0.05 s", [](Scene& a, Scene& b) { a.trimStart = b.trimStart - 0.05; },
         true},
        // Trims that leave less than the shortest window: the scene plays 0.05 s
        // from its start trim, wherever its end trim lies.
        {"a first window trimmed past its end", [](Scene& a, Scene&) { a.trimStart = 4.1; }, false},
        {"a second window of 0.04 s", [](Scene&, Scene& b) { b.trimEnd = 12 - 4.04; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene first = piece(0, 4);
        Scene second = piece(4, 8);
        c.change(first, second);
        // In the exact-0.05 s case the first window runs from 3.95 to 4 and meets the second.
        // Trimmed to start at 4.1, the first window plays 4.1 to 4.15 and overlaps the second by
        // more than a frame.
        EXPECT_EQ(chainsOf({first, second}).size(), c.joins ? 1u : 0u);
    }
}

TEST(AudioChainsTest, AFrameOfDifferenceStillJoinsAtEveryRate) {
    for (const FrameRate rate : allFrameRates()) {
        SCOPED_TRACE(rawValue(rate));
        const double frame = 1.0 / framesPerSecond(rate);
        Scene first = piece(0, 4);
        Scene second = piece(4, 8);
        // Just under one frame of gap joins and just over one frame breaks, at every rate
        // allFrameRates lists.
        second.trimStart = 4 + frame * 0.999;
        EXPECT_EQ(chainsOf({first, second}, rate).size(), 1u);
        second.trimStart = 4 + frame * 1.01;
        EXPECT_TRUE(chainsOf({first, second}, rate).empty());
    }
}

// Chains follow each scene's own window, whatever file its picture is drawn
// from: two pieces of one file join where the first one's window ends.
TEST(AudioChainsTest, ScenesChainByTheirOwnWindows) {
    Scene first = piece(0, 4);
    Scene second = piece(4, 8);
    ASSERT_EQ(first.window().end(), second.window().trimStart);
    EXPECT_EQ(chainsOf({first, second}).size(), 1u);

    second.trimStart = 5;
    // This leaves a 1 s gap in the source between the two windows.
    EXPECT_TRUE(chainsOf({first, second}).empty());
}

TEST(AudioChainsTest, NoChainsWithoutTwoScenesOrWithMismatchedPlacements) {
    EXPECT_TRUE(chainsOf({}).empty());
    EXPECT_TRUE(chainsOf({piece(0, 4)}).empty());
    const std::vector<Scene> scenes{piece(0, 4), piece(4, 8)};
    std::vector<ScenePlacement> placements = Timeline::placements(scenes);
    placements.pop_back();
    // With one placement dropped the counts differ, and the result is no chains rather than an
    // error.
    EXPECT_TRUE(contiguousAudioChains(scenes, placements, media::FrameGrid::frameDurationAt(30)).empty());
}
