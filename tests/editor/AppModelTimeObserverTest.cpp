/*
 * Tests the playback time observer: each advance moves the environment's clock by a 0.05 s tick,
 * after which the model is expected to have read the fake player's time. The fixture gives the
 * player a current item of 10 s. The tests check that the playhead follows the player only while
 * playing and not scrubbing, that playback stops at the end, that a loop issues one seek back to
 * the start and resumes, and that the scene under the playhead becomes selected.
 */
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

namespace norvo::editor {
namespace {

using test::photo;
using testing::TestEnvironment;

constexpr double tick = 0.05;

class AppModelTimeObserver : public ::testing::Test {
protected:
    void SetUp() override {
        environment.settle();
        // The player gets a current item whose 10 s duration is what the end-of-item checks
        // compare against.
        player().replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
        player().itemDuration = 10;
    }
    testing::FakePreviewPlayer& player() { return *environment.player; }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelTimeObserver, WhilePlayingTheTicksMoveThePlayhead) {
    model->playback().isPlaying.set(true);
    player().time = 4.2;
    environment.advance(tick);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4.2);
    player().time = 4.25;
    environment.advance(tick);
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 4.25);
}

// A paused tick, and a playing tick during timeline scrubbing, both leave the playhead at 0.
TEST_F(AppModelTimeObserver, TicksWhilePausedOrScrubbingLeaveThePlayheadAlone) {
    player().time = 4.2;
    environment.advance(tick);
    EXPECT_EQ(model->playback().playhead(), 0);

    model->playback().isPlaying.set(true);
    model->playback().isTimelineScrubbing.set(true);
    environment.advance(tick);
    EXPECT_EQ(model->playback().playhead(), 0);
}

TEST_F(AppModelTimeObserver, WithoutLoopPlaybackStopsAtTheItemsEnd) {
    model->playback().isPlaying.set(true);
    // 0.02 s before the 10 s end counts as reaching it: playback pauses once and the playhead is
    // set to the duration.
    player().time = 9.98;
    environment.advance(tick);
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(model->playback().playhead(), 10);
    EXPECT_EQ(player().pauseCount, 1);

    // 0.04 s before the end is not the end yet.
    TestEnvironment other;
    // A second environment starts from a fresh, playing model, so the first case's pause does not
    // carry over.
    const auto second = other.makeModel();
    other.player->replaceCurrentItem(std::make_shared<engine::BuiltVideo>());
    other.player->itemDuration = 10;
    second->playback().isPlaying.set(true);
    other.player->time = 9.96;
    other.advance(tick);
    EXPECT_TRUE(second->playback().isPlaying());
    EXPECT_DOUBLE_EQ(second->playback().playhead(), 9.96);
}

TEST_F(AppModelTimeObserver, WithLoopPlaybackJumpsBackToTheStartOnce) {
    model->settings().isLoopPlayback.set(true);
    model->playback().isPlaying.set(true);
    // Near the end with looping on, one exact seek to zero is issued and the model marks a loop
    // seek as in flight.
    player().time = 9.99;
    environment.advance(tick);
    ASSERT_EQ(player().seeks.size(), 1u);
    EXPECT_EQ(player().seeks[0].time, media::MediaTime::zero());
    EXPECT_EQ(player().seeks[0].toleranceBefore, media::MediaTime::zero());
    EXPECT_EQ(player().seeks[0].toleranceAfter, media::MediaTime::zero());
    EXPECT_TRUE(model->playback().isLoopSeeking());

    // Ticks near the end while the jump is in flight issue no second jump.
    player().time = 9.99;
    // The pending loop seek blocks a second jump.
    environment.advance(tick);
    EXPECT_EQ(player().seeks.size(), 1u);

    // Completing the seek sets the playhead to 0, clears the loop flag and resumes playback once.
    player().completeNextSeek();
    environment.settle();
    EXPECT_EQ(model->playback().playhead(), 0);
    EXPECT_FALSE(model->playback().isLoopSeeking());
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_EQ(player().playCount, 1);
}

TEST_F(AppModelTimeObserver, TheSceneUnderThePlayheadBecomesSelected) {
    // Two three-second scenes: scene 0 spans 0 to 3 s and scene 1 spans 3 to 6 s.
    FramblyProject project = AppModel::emptyProject();
    project.scenes = {photo(3), photo(3)};
    editableDocument(*model).project.set(project);
    model->playback().isPlaying.set(true);

    // Exactly on the cut the later scene wins.
    player().time = 3.0;
    // A tick replaces the whole selection with the scene under the playhead.
    environment.advance(tick);
    EXPECT_EQ(model->selection().selectedSceneID(), project.scenes[1].id);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{project.scenes[1].id});

    player().time = 1.0;
    environment.advance(tick);
    EXPECT_EQ(model->selection().selectedSceneID(), project.scenes[0].id);

    // Another inspector, or several selected scenes, keep the selection.
    model->selection().inspector.set(AppModel::Inspector::text);
    // 4.0 s lies in scene 1, but with the text inspector showing the selection stays on scene 0.
    player().time = 4.0;
    environment.advance(tick);
    EXPECT_EQ(model->selection().selectedSceneID(), project.scenes[0].id);

    model->selection().inspector.set(AppModel::Inspector::scene);
    // With the scene inspector but two scenes selected, the tick at 4.0 s still keeps scene 0 as
    // primary.
    model->selection().writeSceneSelection({project.scenes[0].id, project.scenes[1].id},
                                           model->selection().selectedSceneID());
    environment.advance(tick);
    EXPECT_EQ(model->selection().selectedSceneID(), project.scenes[0].id);
}

} // namespace
} // namespace norvo::editor
