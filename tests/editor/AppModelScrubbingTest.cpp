// Scrubbing the ruler, frame steps, the shuttle keys, zoom and jumps between
// scene boundaries.

#include "SignalCounter.h"
#include "TestScenes.h"
#include "editor/commands/playback/Transport.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::SignalCounter;
using test::video;
using testing::TestEnvironment;

// Two 4 s scenes joined by a 0.5 s dissolve (0–4 s and 3.5–7.5 s) and a 10 s
// item in the player; the clock stands at 1000 s.
class AppModelScrubbing : public ::testing::Test {
protected:
    void SetUp() override {
        environment.settle();
        Scene second = video(4);
        second.transition = TransitionKind::dissolve;
        second.transitionDuration = 0.5;
        editableDocument(*model).project.edit([&](FramblyProject& project) {
            project.scenes = {video(4), second};
        });
        player().replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
        // 7.5 s is the timeline's length (4 + 4 − 0.5 of overlap), so clamps and end checks agree
        // with the item.
        player().itemDuration = 7.5;
    }

    Playback& playback() { return model->playback(); }
    Transport transport() { return Transport(*model); }
    testing::FakePreviewPlayer& player() { return *environment.player; }
    const Scene& scene(std::size_t index) const { return model->document().project().scenes.at(index); }
    // The primary selected scene's ID, if any.
    std::optional<Uuid> primary() const { return model->selection().selectedSceneID(); }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

// --- Scrubbing ---------------------------------------------------------------------------------

TEST_F(AppModelScrubbing, ADragSeeksAtMostEveryThirtiethOfASecondAndTheReleaseOnceExactly) {
    // Scrubbing pauses in both runs; only a scrub that began while playing resumes playback on
    // release.
    for (bool wasPlaying : {true, false}) {
        SCOPED_TRACE(wasPlaying ? "while playing" : "while paused");
        playback().isPlaying.set(wasPlaying);
        const std::size_t seeksBefore = player().seeks.size();
        const int playsBefore = player().playCount;
        const int cancelsBefore = player().cancelPendingSeeksCount;

        // Positions every 8 ms, from 1000 s on.
        std::vector<double> sought;
        // Twelve positions 8 ms apart, with at most one seek per 1/30 s (about 33.3 ms). Seeks
        // happen at i = 0 (1000.000), i = 5 (1000.040, 40 ms later) and i = 10 (1000.080), at
        // positions 0.5, 1.75 and 3.0. The playhead still follows every position.
        for (int i = 0; i < 12; ++i) {
            environment.clock->setMonotonicSeconds(1000 + i * 0.008);
            const double position = 0.5 + i * 0.25;
            transport().scrubTimeline(position, std::nullopt);
            EXPECT_DOUBLE_EQ(playback().playhead(), position) << i;
            EXPECT_TRUE(playback().isTimelineScrubbing());
            EXPECT_FALSE(playback().isPlaying());
            // A new entry in seeks shows that this position was sought.
            if (player().seeks.size() > seeksBefore + sought.size()) sought.push_back(position);
        }
        EXPECT_EQ(sought, (std::vector<double>{0.5, 1.75, 3.0})); // the 1st, 6th and 11th
        // Each throttled seek cancels the pending ones first.
        EXPECT_EQ(player().cancelPendingSeeksCount, cancelsBefore + 3);
        const testing::FakePreviewPlayer::Seek& scrubSeek = player().seeks[seeksBefore];
        // Drag seeks allow 1/30 s of tolerance on either side.
        EXPECT_EQ(scrubSeek.toleranceBefore, media::MediaTime(1, 30));
        EXPECT_EQ(scrubSeek.toleranceAfter, media::MediaTime(1, 30));

        environment.clock->setMonotonicSeconds(1000.1);
        // The release, 20 ms after the last drag seek, still seeks once and exactly, with zero
        // tolerance.
        transport().endTimelineScrub(5.25, std::nullopt);
        ASSERT_EQ(player().seeks.size(), seeksBefore + 4);
        const testing::FakePreviewPlayer::Seek& release = player().seeks.back();
        EXPECT_DOUBLE_EQ(release.time.seconds(), 5.25);
        EXPECT_EQ(release.toleranceBefore, media::MediaTime::zero());
        EXPECT_EQ(release.toleranceAfter, media::MediaTime::zero());
        EXPECT_EQ(player().cancelPendingSeeksCount, cancelsBefore + 4);
        EXPECT_FALSE(playback().isTimelineScrubbing());
        EXPECT_FALSE(playback().resumePlaybackAfterScrub());
        EXPECT_EQ(playback().isPlaying(), wasPlaying);
        // play is called once more only when the scrub began during playback.
        EXPECT_EQ(player().playCount, playsBefore + (wasPlaying ? 1 : 0));
    }
}

// A scrub selects the scene under the playhead; at 5 s only B covers it. Positions are clamped to
// the range 0 to 7.5 s. With snapping on and a tolerance of 0.05, 3.97 snaps to A's end at 4 and
// 3.47 snaps to B's start at 3.5; with snapping off, the raw value stays.
TEST_F(AppModelScrubbing, AScrubLandsWithinTheTimelineSnapsAndSelectsTheSceneUnderIt) {
    model->selection().setSceneSelection({scene(0).id}, scene(0).id);
    transport().scrubTimeline(5, std::nullopt);
    EXPECT_EQ(primary(), scene(1).id);
    transport().scrubTimeline(20, std::nullopt);
    EXPECT_EQ(playback().playhead(), 7.5);
    transport().scrubTimeline(-1, std::nullopt);
    EXPECT_EQ(playback().playhead(), 0);
    EXPECT_EQ(primary(), scene(0).id);

    model->settings().snappingEnabled.set(true);
    transport().scrubTimeline(3.97, 0.05);
    EXPECT_EQ(playback().playhead(), 4);
    transport().endTimelineScrub(3.47, 0.05);
    EXPECT_EQ(playback().playhead(), 3.5);
    EXPECT_DOUBLE_EQ(player().seeks.back().time.seconds(), 3.5);
    model->settings().snappingEnabled.set(false);
    transport().endTimelineScrub(3.47, 0.05);
    EXPECT_EQ(playback().playhead(), 3.47);
}

// With no item, nothing is sought and no pending seek is cancelled.
TEST_F(AppModelScrubbing, WithoutAnItemAScrubMovesOnlyThePlayhead) {
    player().replaceCurrentItem(nullptr);
    transport().scrubTimeline(2, std::nullopt);
    EXPECT_EQ(playback().playhead(), 2);
    EXPECT_TRUE(player().seeks.empty());
    EXPECT_EQ(player().cancelPendingSeeksCount, 0);
}

// Stop moves the playhead to 0 but does not end the scrub.
TEST_F(AppModelScrubbing, StoppingDuringAScrubLeavesTheScrubOn) {
    transport().scrubTimeline(2, std::nullopt);
    transport().stop();
    EXPECT_TRUE(playback().isTimelineScrubbing());
    EXPECT_EQ(playback().playhead(), 0);
}

// --- Frames, shuttle and zoom -----------------------------------------------------------------

TEST_F(AppModelScrubbing, AFrameStepPausesAndMovesFromTheNearestFrame) {
    // The position is rounded to the nearest frame, moved by count, and clamped to the range from
    // 0 to the end. For example, 1.02 s at 24 fps is 24.48 frames, so frame 24, and one frame on
    // is 25/24 s. From 7.49 s at 60 fps, frame 449 plus 5 is 454/60 s, which is past 7.5, so it
    // clamps to 7.5. Each step pauses once and seeks exactly.
    struct Case {
        FrameRate rate;
        double from;
        int count;
        double to;
    };
    const std::vector<Case> cases = {
        {FrameRate::fps30, 1.02, 1, 32.0 / 30}, // 30.6 frames round to 31
        {FrameRate::fps30, 1.02, -1, 1},        {FrameRate::fps24, 1.02, 1, 25.0 / 24},
        {FrameRate::fps60, 7.49, 5, 7.5}, // not past the end
        {FrameRate::fps25, 0, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(rawValue(c.rate)) + " fps from " + std::to_string(c.from));
        editableDocument(*model).project.edit([&](FramblyProject& project) { project.frameRate = c.rate; });
        playback().playhead.set(c.from);
        playback().isPlaying.set(true);
        const int pauses = player().pauseCount;
        transport().stepFrames(c.count);
        EXPECT_DOUBLE_EQ(playback().playhead(), c.to);
        EXPECT_DOUBLE_EQ(player().seeks.back().time.seconds(), c.to);
        EXPECT_EQ(player().seeks.back().toleranceBefore, media::MediaTime::zero());
        EXPECT_FALSE(playback().isPlaying());
        EXPECT_EQ(player().pauseCount, pauses + 1);
    }

    // The scene under the new place becomes selected; a count of 0 does nothing.
    model->selection().setSceneSelection({scene(0).id}, scene(0).id);
    // At the 25 fps left by the last case, 3.4 s is frame 85. Six frames on is 3.64 s, inside the
    // dissolve, where B is selected.
    playback().playhead.set(3.4);
    transport().stepFrames(6);
    EXPECT_EQ(primary(), scene(1).id);
    playback().isPlaying.set(true);
    const std::size_t seeks = player().seeks.size();
    // A count of 0 returns at once: no pause and no seek.
    transport().stepFrames(0);
    EXPECT_TRUE(playback().isPlaying());
    EXPECT_EQ(player().seeks.size(), seeks);
}

TEST_F(AppModelScrubbing, TheShuttleKeysPlayPauseOrStepBack) {
    // Shuttle 1 plays forward at rate 1, −1 plays backward at rate −1, and 0 pauses.
    transport().shuttle(1);
    EXPECT_TRUE(playback().isPlaying());
    EXPECT_EQ(player().rate(), 1);

    transport().shuttle(-1);
    EXPECT_TRUE(playback().isPlaying());
    EXPECT_EQ(player().rate(), -1);

    transport().shuttle(0);
    EXPECT_FALSE(playback().isPlaying());
    EXPECT_EQ(player().rate(), 0);

    // An item that cannot play backwards: one frame back, paused.
    player().canPlayReverse = false;
    playback().playhead.set(1);
    transport().shuttle(-1);
    EXPECT_FALSE(playback().isPlaying());
    EXPECT_EQ(player().rate(), 0);
    // One frame back from 1 s at 30 fps gives 29/30 s.
    EXPECT_DOUBLE_EQ(playback().playhead(), 29.0 / 30);

    // Without an item the keys toggle playback, which waits for a build.
    player().replaceCurrentItem(nullptr);
    model->preview().schedulePreview();
    transport().shuttle(-1);
    // Playback is on even though the player has no item, waiting for the scheduled build.
    EXPECT_TRUE(playback().isPlaying());
}

TEST_F(AppModelScrubbing, ZoomStepsEighteenPointsWithinItsBounds) {
    // The scale starts at 72 and moves 18 points a step, bounded by 36 and 240. So 72 → 90 → 72 →
    // 36 (clamped) → 36 (no change), and 230 + 3 × 18 = 284 clamps to 240.
    const SignalCounter changes(playback().timelineScale);
    const std::vector<std::pair<int, double>> steps = {{1, 90}, {-1, 72}, {-20, 36}, {-1, 36}};
    for (const auto& [count, scale] : steps) {
        transport().zoomTimeline(count);
        EXPECT_EQ(playback().timelineScale(), scale) << count;
    }
    // A direct set also notifies. With 90, 72, 36, 230 and 240, that makes five notifications.
    playback().timelineScale.set(230);
    transport().zoomTimeline(3);
    EXPECT_EQ(playback().timelineScale(), 240);
    transport().zoomTimeline(1);
    EXPECT_EQ(changes.count(), 5); // an equal scale notifies nobody
}

// --- Scene boundaries ---------------------------------------------------------------------------

TEST_F(AppModelScrubbing, BoundaryJumpsSkipTheBoundaryUnderThePlayhead) {
    struct Case {
        double from;
        bool next;
        double to;
    };
    // The boundaries are 0, 3.5, 4 and 7.5 s.
    const std::vector<Case> cases = {
        {3.51, false, 0}, {3.51, true, 4}, {3.53, false, 3.5}, {3.52, true, 4}, {7.5, true, 7.5},
        {4, true, 7.5},   {0, false, 0},   {7.5, false, 4},    {3.49, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.next ? "next" : "previous") + " from " + std::to_string(c.from));
        playback().playhead.set(c.from);
        if (c.next)
            transport().seekToNextSceneBoundary();
        else
            transport().seekToPreviousSceneBoundary();
        EXPECT_DOUBLE_EQ(playback().playhead(), c.to);
        EXPECT_DOUBLE_EQ(player().seeks.back().time.seconds(), c.to);
        EXPECT_EQ(player().seeks.back().toleranceAfter, media::MediaTime::zero());
    }

    // The selection follows, unsnapped even with snapping on.
    model->settings().snappingEnabled.set(true);
    // A beat marker at 3.99 is within snapping reach, yet the jump lands exactly on 4 and selects
    // B.
    editableDocument(*model).project.edit([](FramblyProject& project) { project.beatMarkers = {3.99}; });
    model->selection().setSceneSelection({scene(0).id}, scene(0).id);
    playback().playhead.set(3.51);
    transport().seekToNextSceneBoundary();
    EXPECT_EQ(playback().playhead(), 4);
    EXPECT_EQ(primary(), scene(1).id);
}

} // namespace
} // namespace norvo::editor
