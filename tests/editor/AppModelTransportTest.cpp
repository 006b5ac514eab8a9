/*
 * Exercises the editor's transport against a fake player made by a test environment: starting and
 * pausing playback, stopping, player failures and guarded seeks. The fixture's SetUp gives the
 * document one 10 s photo scene. installItem places a built item of 10 s straight into the fake
 * player, with no build. Tests that loop over cases make a fresh environment and model for each
 * case, so the player's counters of seeks, plays, pauses and cancelled seeks start at zero each
 * time. The assertions read those recorded calls, not real playback.
 */
#include "PreviewBuilds.h"
#include "SignalCounter.h"
#include "TestScenes.h"
#include "editor/commands/playback/Transport.h"
#include "support/NonFiniteNumbers.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace norvo::editor {
namespace {

using test::finishPreviewBuild;
using test::photo;
using test::runJobs;
using test::SignalCounter;
using testing::TestEnvironment;

using norvo::testing::infinity;
using norvo::testing::nan;

class AppModelTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs the jobs the new model queued before the project is replaced, so none of them act
        // on the edited project afterwards.
        runJobs(environment);
        editableDocument(*model).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
    }
    // An item of 10 s in the player, as a finished build leaves it.
    void installItem() {
        // A default BuiltVideo with itemDuration set by hand gives the transport an item to play
        // without running a preview build.
        player().replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
        player().itemDuration = 10;
    }

    Playback& playback() { return model->playback(); }
    Preview& preview() { return model->preview(); }
    testing::FakePreviewPlayer& player() { return *environment.player; }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelTransport, PlayingNearTheEndStartsAgainFromTheStart) {
    struct Case {
        double playhead;
        double playsFrom;
    };
    // Each case pairs a playhead with where playing starts. 9.96 on the 10 s item restarts from 0,
    // while 9.94 stays where it is, so the cut-off lies between them. Playheads of 0 and 4 are
    // kept as they are.
    for (const Case c : {Case{9.96, 0}, Case{9.94, 9.94}, Case{0, 0}, Case{4, 4}}) {
        SCOPED_TRACE(c.playhead);
        TestEnvironment other;
        const std::unique_ptr<AppModel> m = other.makeModel();
        other.player->replaceCurrentItem(std::make_shared<const engine::BuiltVideo>());
        other.player->itemDuration = 10;
        m->playback().playhead.set(c.playhead);

        Transport(*m).togglePlayback();
        EXPECT_TRUE(m->playback().isPlaying());
        EXPECT_DOUBLE_EQ(m->playback().playhead(), c.playsFrom);
        // A start from the playhead first cancels pending seeks, then seeks once with zero
        // tolerance on both sides, and only then plays.
        EXPECT_EQ(other.player->cancelPendingSeeksCount, 1);
        ASSERT_EQ(other.player->seeks.size(), 1u);
        EXPECT_DOUBLE_EQ(other.player->seeks[0].time.seconds(), c.playsFrom);
        EXPECT_EQ(other.player->seeks[0].toleranceBefore, media::MediaTime::zero());
        EXPECT_EQ(other.player->seeks[0].toleranceAfter, media::MediaTime::zero());
        EXPECT_EQ(other.player->playCount, 1);
    }
}

TEST_F(AppModelTransport, PlayingWithoutAnItemWaitsForTheBuildOrDoesNothing) {
    // With no item and no build on its way, toggling changes nothing and the player is never asked
    // to play.
    Transport(*model).togglePlayback();
    EXPECT_FALSE(playback().isPlaying());
    EXPECT_EQ(player().playCount, 0);

    // With a build on its way, playback starts once its item is in.
    preview().schedulePreview();
    // The playhead already moves from 9.97 to 0 at the toggle, and isPlaying turns true. The
    // player is neither seeked nor played until finishPreviewBuild installs the item, which brings
    // one play from zero.
    playback().playhead.set(9.97); // the end of the project: from the start
    Transport(*model).togglePlayback();
    EXPECT_TRUE(playback().isPlaying());
    EXPECT_EQ(playback().playhead(), 0);
    EXPECT_TRUE(player().seeks.empty());
    EXPECT_EQ(player().playCount, 0);
    finishPreviewBuild(environment);
    EXPECT_EQ(player().playCount, 1);
    EXPECT_EQ(player().seeks.back().time, media::MediaTime::zero());
}

TEST_F(AppModelTransport, PlayingAStalePreviewPlaysTheOldItemAndBuildsOnce) {
    installItem();
    player().time = 3;
    // commitLiveEdit leaves the preview needing a rebuild, so the next toggle plays the old item
    // and starts one build.
    model->commitLiveEdit();
    const int builds = environment.engine->buildCount;

    Transport(*model).togglePlayback();
    EXPECT_TRUE(playback().isPlaying());
    EXPECT_EQ(player().playCount, 1);
    EXPECT_TRUE(player().seeks.empty());
    ASSERT_TRUE(preview().previewTask());
    EXPECT_TRUE(preview().isBuildingPreview());
    const JobHandle job = *preview().previewTask();

    // Paused and played again while that build runs: no second build.
    Transport(*model).togglePlayback();
    // A pause and a play during the running build keep the same job, uncancelled, instead of
    // starting a second build.
    Transport(*model).togglePlayback();
    EXPECT_EQ(*preview().previewTask(), job);
    EXPECT_FALSE(job.isCancelled());

    // The player moves on to 3.4 while the build runs. When the new item arrives, the seek goes to
    // 3.4 rather than the 3 where playing began, at rate 1.
    player().time = 3.4;
    finishPreviewBuild(environment);
    EXPECT_EQ(environment.engine->buildCount, builds + 1);
    EXPECT_FALSE(preview().previewNeedsRebuild());
    EXPECT_DOUBLE_EQ(player().seeks.back().time.seconds(), 3.4);
    EXPECT_EQ(player().rate(), 1);
    EXPECT_TRUE(playback().isPlaying());
}

TEST_F(AppModelTransport, PausingTakesThePlayersTimeWithinTheTimeline) {
    struct Case {
        double playerTime;
        double playhead;
    };
    // The player's time is clamped into the 10 s timeline: 12 becomes 10 and -1 becomes 0. NaN and
    // infinity are not taken, so the playhead stays at 6. Pausing also clears scrubbing and the
    // resume-after-scrub flag, and never seeks.
    for (const Case c : {Case{4.2, 4.2}, Case{12, 10}, Case{-1, 0}, Case{nan, 6}, Case{infinity, 6}}) {
        SCOPED_TRACE(c.playerTime);
        TestEnvironment other;
        const std::unique_ptr<AppModel> m = other.makeModel();
        editableDocument(*m).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
        m->playback().playhead.set(6);
        m->playback().isPlaying.set(true);
        m->playback().isTimelineScrubbing.set(true);
        m->playback().setResumePlaybackAfterScrub(true);
        other.player->time = c.playerTime;

        Transport(*m).togglePlayback();
        EXPECT_FALSE(m->playback().isPlaying());
        EXPECT_EQ(other.player->pauseCount, 1);
        EXPECT_DOUBLE_EQ(m->playback().playhead(), c.playhead);
        EXPECT_FALSE(m->playback().isTimelineScrubbing());
        EXPECT_FALSE(m->playback().resumePlaybackAfterScrub());
        EXPECT_TRUE(other.player->seeks.empty());
    }
}

TEST_F(AppModelTransport, StopPausesAndReturnsToTheStart) {
    installItem();
    playback().playhead.set(7);
    playback().isPlaying.set(true);
    playback().isTimelineScrubbing.set(true);

    // Stop seeks to zero with the player's default tolerance, unlike the exact seek used when
    // playing starts. It also leaves isTimelineScrubbing set, where a pause clears it.
    Transport(*model).stop();
    EXPECT_FALSE(playback().isPlaying());
    EXPECT_EQ(player().pauseCount, 1);
    EXPECT_EQ(playback().playhead(), 0);
    ASSERT_EQ(player().seeks.size(), 1u);
    EXPECT_EQ(player().seeks[0].time, media::MediaTime::zero());
    EXPECT_FALSE(player().seeks[0].toleranceBefore); // the player's default tolerance
    EXPECT_TRUE(playback().isTimelineScrubbing());
}

TEST_F(AppModelTransport, APlayerFailureStopsPlaybackAndShowsItsMessageOnce) {
    installItem();
    Transport(*model).togglePlayback();
    ASSERT_TRUE(playback().isPlaying());
    SignalCounter errors(model->status().errorMessage);
    // The counters start after playback has begun, so they count only the changes the failure
    // causes.
    SignalCounter playing(playback().isPlaying);

    player().fail("The picture of \u201Cclip.mov\u201D could not be decoded.");
    runJobs(environment);
    EXPECT_FALSE(playback().isPlaying());
    // isPlaying changes once and the error is set once, whatever the failure goes on to trigger
    // during runJobs.
    EXPECT_EQ(playing.count(), 1);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(model->status().errorMessage(),
              QString("The picture of \u201Cclip.mov\u201D could not be decoded."));

    // The time observer's next ticks leave the stopped transport alone.
    player().time = 5;
    // Later ticks of the time observer while the player reads 5 s leave the playhead where the
    // stop put it.
    environment.advance(0.2);
    EXPECT_EQ(playback().playhead(), 0);
}

TEST_F(AppModelTransport, ATimeNoMediaTimeHoldsNeverReachesThePlayer) {
    std::vector<bool> completions;
    // NaN, the infinities and ±1e18 s are each passed to both seek functions. None of them reaches
    // the player, and each exact seek reports false through its completion.
    for (const double seconds : {nan, infinity, -infinity, 1e18, -1e18}) {
        SCOPED_TRACE(seconds);
        playback().seekPlayer(seconds);
        playback().seekPlayerExactly(seconds, [&](bool finished) { completions.push_back(finished); });
    }
    EXPECT_TRUE(player().seeks.empty());
    EXPECT_TRUE(completions.empty()); // told on a later task
    runJobs(environment);
    EXPECT_EQ(completions, std::vector<bool>(5, false));

    // Finite times are sent to the player at a timescale of 600: 2.5 s becomes 1500/600 and 3 s
    // becomes 1800/600.
    playback().seekPlayer(2.5);
    playback().seekPlayerExactly(3);
    ASSERT_EQ(player().seeks.size(), 2u);
    EXPECT_EQ(player().seeks[0].time, media::MediaTime(1500, 600));
    EXPECT_EQ(player().seeks[1].time, media::MediaTime(1800, 600));
}

} // namespace
} // namespace norvo::editor
