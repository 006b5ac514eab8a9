// Transitions, photo lengths, edge drags and the audio fade rule.

#include "editor/commands/edits/SceneTiming.h"
#include "JobHandles.h"
#include "TestScenes.h"
#include "TimingFixture.h"
#include "editor/EditableDocument.h"
#include "support/NonFiniteNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::JobHandles;
using test::photo;
using test::restarted;
using test::video;

using norvo::testing::nan;

// Four 4 s video scenes joined by cuts, unedited, playing.
class SceneTimingCommands : public test::TimingTest {
protected:
    // The base fixture's setup runs first. With the default four 4 s scenes joined by cuts, they
    // end at 4, 8, 12 and 16 s.
    void SetUp() override {
        TimingTest::SetUp();
        openScenes({video(4), video(4), video(4), video(4)});
    }
    // Replaces the whole project with an empty one holding just these scenes and opens it playing.
    // Cases call this again so that no edit carries over from one case to the next.
    void openScenes(std::vector<Scene> scenes) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = std::move(scenes);
        openPlaying(project);
    }
};

// --- Transitions ---------------------------------------------------------------------------

TEST_F(SceneTimingCommands, ATransitionChangeKeepsThePlayheadOnTheFrameOfItsScene) {
    struct Case {
        std::string name;
        TransitionKind before; // scene 3's transition (1 s long) before the change
        TransitionKind after;
        double playhead;
        double expected; // none moved: the same
    };
    // Worked case: with a cut, playhead 9 is 1 s into scene 3 (8–12 s). A 1 s dissolve starts
    // scene 3 at 7, so the same frame lands at 8. At 7.5, inside the 7–8 overlap, scene 3 is 0.5 s
    // in; after a cut that is 8.5. At 20 the playhead is past the 16 s end and is left alone.
    const std::vector<Case> cases = {
        // Scene 3 runs 8–12 s after a cut, 7–11 s after a 1 s dissolve.
        {"1 s into scene 3 as the overlap grows", TransitionKind::cut, TransitionKind::dissolve, 9, 8},
        {"1 s into scene 3 as the overlap goes", TransitionKind::dissolve, TransitionKind::cut, 8, 9},
        {"inside the overlap, scene 3 anchors", TransitionKind::dissolve, TransitionKind::cut, 7.5, 8.5},
        {"on the cut, the later scene anchors", TransitionKind::cut, TransitionKind::dissolve, 8, 7},
        {"past the last scene", TransitionKind::cut, TransitionKind::dissolve, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene third = video(4);
        third.transition = c.before;
        third.transitionDuration = 1;
        openScenes({video(4), video(4), third, video(4)});
        // Sets the playhead and clears the resume time, so both values seen afterwards can only
        // come from setTransition.
        model->playback().playhead.set(c.playhead);
        model->preview().setPreviewResumeTime(std::nullopt);
        // Taken before the command, so the check below proves that it paused exactly once.
        const int pauses = environment.player->pauseCount;

        SceneTiming(*model).setTransition(c.after, third.id);

        EXPECT_EQ(scene(2).transition, c.after);
        EXPECT_EQ(scene(2).transitionDuration, 1);
        EXPECT_DOUBLE_EQ(model->playback().playhead(), c.expected);
        // Only the 20 s case lies past the 16 s end of the cut project; there no resume time is
        // set.
        if (c.playhead > 16)
            EXPECT_FALSE(model->preview().previewResumeTime());
        else
            EXPECT_DOUBLE_EQ(model->preview().previewResumeTime().value_or(-1), c.expected);
        EXPECT_FALSE(model->playback().isPlaying());
        EXPECT_EQ(environment.player->pauseCount, pauses + 1);
        EXPECT_TRUE(environment.player->seeks.empty()); // the rebuilt preview resumes there
        expectCommitWithBuild("setTransition");
    }
}

// Starts from a two-scene selection with another inspector shown. The transition change must
// narrow the selection to scene 3 and switch the inspector to the scene.
TEST_F(SceneTimingCommands, ATransitionChangeSelectsItsSceneAloneAsPrimary) {
    model->selection().setSceneSelection({scene(0).id, scene(1).id}, scene(0).id);
    model->selection().inspector.set(Inspector::output);
    SceneTiming(*model).setTransition(TransitionKind::wipe, scene(3).id);
    EXPECT_EQ(model->selection().selectedSceneIDs(), std::set<Uuid>{scene(3).id});
    EXPECT_EQ(model->selection().selectedSceneID(), scene(3).id);
    EXPECT_EQ(model->selection().inspector(), Inspector::scene);
}

// --- Photo lengths and edge drags ------------------------------------------------------------------

TEST_F(SceneTimingCommands, APhotosLengthStaysWithinAQuarterSecondAndThreeMinutes) {
    // Below the quarter-second floor and above the 180 s ceiling the length is clamped. NaN
    // becomes the floor rather than being refused.
    const std::vector<std::pair<double, double>> cases = {{0.1, 0.25}, {500, 180}, {7, 7}, {nan, 0.25}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        openScenes({photo(4), video(4)});
        SceneTiming(*model).setSceneImageDuration(scene(0).id, value);
        EXPECT_EQ(scene(0).imageDuration, expected);
        expectCommitWithBuild("setSceneImageDuration");
    }

    // A video has no photo length to set.
    openScenes({photo(4), video(4)});
    // Setting a photo length on the video must leave the project equal to this copy and make no
    // commit.
    const FramblyProject before = project();
    SceneTiming(*model).setSceneImageDuration(scene(1).id, 2);
    EXPECT_EQ(project(), before);
    expectNoCommit("setSceneImageDuration on a video");
}

// A test case for an edge drag. `leading` picks the start edge, and `delta` is the drag in
// timeline seconds.
struct TrimCase {
    std::string name;
    Scene scene;
    bool leading;
    double delta;
    double trimStart, trimEnd, imageDuration; // expected
};

// A video of a file of `seconds`, played at `rate`, trimmed.
Scene videoAtRate(double seconds, double rate, double trimStart = 0, double trimEnd = 0) {
    Scene scene = test::video(seconds);
    scene.playbackRate = rate;
    scene.trimStart = trimStart;
    scene.trimEnd = trimEnd;
    return scene;
}

TEST_F(SceneTimingCommands, AnEdgeDragTrimsFromWhereTheDragBegan) {
    // Source seconds are timeline seconds times the rate. At rate 2, a 3 s leading drag removes 6
    // s of source. A 6 s drag would remove 12 s, so it is held at 10 − 0 − 0.1 = 9.9. Against
    // trimEnd 4 at rate 1, an 8 s drag stops at 10 − 4 − 0.1 = 5.9. A trailing drag of −20 with
    // trimStart 3 stops at trimEnd 6.9. The video scenes' imageDuration of 3 is unchanged.
    const std::vector<TrimCase> cases = {
        {"leading edge of a 10 s video at rate 2, 3 s right", videoAtRate(10, 2), true, 3, 6, 0, 3},
        {"the same 6 s right: 0.1 s of source stays", videoAtRate(10, 2), true, 6, 9.9, 0, 3},
        {"leading edge past the file's start", videoAtRate(10, 2, 1), true, -3, 0, 0, 3},
        {"leading edge against a trimmed end", videoAtRate(10, 1, 0, 4), true, 8, 5.9, 4, 3},
        {"trailing edge 2 s left", videoAtRate(10, 2), false, -2, 0, 4, 3},
        {"trailing edge past the file's end", videoAtRate(10, 2, 0, 4), false, 5, 0, 0, 3},
        {"trailing edge against a trimmed start", videoAtRate(10, 1, 3), false, -20, 3, 6.9, 3},
        {"a photo's trailing edge", photo(4), false, 1.5, 0, 0, 5.5},
        {"a photo shortened below a quarter second", photo(4), false, -10, 0, 0, 0.25},
        {"a photo lengthened past three minutes", photo(4), false, 500, 0, 0, 180},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.name);
        openScenes({c.scene, video(4)});
        const JobHandles before(*model);

        // Every report of one drag starts from the scene as the drag began.
        for (double part : {c.delta / 3, c.delta})
            SceneTiming(*model).trimScene(c.scene.id, c.leading, part, c.scene.trimStart, c.scene.trimEnd,
                                          c.scene.imageDuration);

        EXPECT_DOUBLE_EQ(scene(0).trimStart, c.trimStart);
        EXPECT_DOUBLE_EQ(scene(0).trimEnd, c.trimEnd);
        EXPECT_DOUBLE_EQ(scene(0).imageDuration, c.imageDuration);
        // Every report commits, so the history's last state equals the current project.
        EXPECT_EQ(model->document().history().lastProjectState(), project()); // each report commits
        EXPECT_GE(undoSteps(), 1u);
        EXPECT_TRUE(model->preview().previewTask());
        const bool isVideo = c.scene.kind == MediaKind::video;
        // Scene analysis restarts only when a video is trimmed, never for a photo.
        EXPECT_EQ(restarted(before.sceneAnalysis, model->analysis().sceneAnalysisTask()), isVideo);
    }
}

// Only a photo's trailing edge sets its length. The leading edge is a no-op: no commit, and no
// analysis task is started.
TEST_F(SceneTimingCommands, APhotosLeadingEdgeChangesNothingAndStartsNoAnalysis) {
    openScenes({photo(4), video(4)});
    const FramblyProject before = project();
    SceneTiming(*model).trimScene(scene(0).id, true, 1.5, 0, 0, 4);
    EXPECT_EQ(project(), before);
    expectNoCommit("leading edge of a photo");
    EXPECT_FALSE(model->analysis().sceneAnalysisTask());
}

// --- The fade rule ----------------------------------------------------------------------------------

TEST_F(SceneTimingCommands, FadesNeverExceedHalfTheSceneAfterItsLengthChanges) {
    // Cutting the 4 s photo to 2 s leaves half the scene at 1 s, so both 1.5 s fades must drop to
    // 1. Both ways of changing the length go through the same rule.
    Scene faded = photo(4);
    faded.audioFadeIn = 1.5;
    faded.audioFadeOut = 1.5;
    const std::vector<std::pair<std::string, std::function<void(SceneTiming)>>> changes = {
        {"cut to 2 s at its edge", [&](SceneTiming t) { t.trimScene(faded.id, false, -2, 0, 0, 4); }},
        {"given 2 s in the inspector", [&](SceneTiming t) { t.setSceneImageDuration(faded.id, 2); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        openScenes({faded, video(4)});
        change(SceneTiming(*model));
        EXPECT_EQ(scene(0).imageDuration, 2);
        EXPECT_EQ(scene(0).audioFadeIn, 1);
        EXPECT_EQ(scene(0).audioFadeOut, 1);
    }

    // Fades written out of range are brought back in place, without a commit.
    openScenes({video(4), video(4)});
    // Writes out-of-range fades straight into the document, bypassing the commands. For the 4 s
    // video, half is 2, so 3 clamps to 2 and −1 clamps to 0. The undo count of 0 shows that
    // neither this edit nor the normalisation adds a step.
    editableDocument(*model).project.edit([](FramblyProject& project) {
        project.scenes[1].audioFadeIn = 3;
        project.scenes[1].audioFadeOut = -1;
    });
    SceneTiming(*model).normalizeSceneAudioFades(scene(1).id);
    EXPECT_EQ(scene(1).audioFadeIn, 2);
    EXPECT_EQ(scene(1).audioFadeOut, 0);
    EXPECT_EQ(undoSteps(), 0u);
}

// A random id matches no scene. Each command must leave the project unchanged, commit nothing and,
// unlike a real transition change, keep playback running.
TEST_F(SceneTimingCommands, CommandsForElementsNotInTheProjectDoNothing) {
    Scene faded = photo(4);
    faded.audioFadeIn = 3; // out of range, to show that nothing touched it
    openScenes({faded, video(4)});
    const FramblyProject before = project();
    const Uuid absent = Uuid::random();
    const std::vector<std::pair<std::string, std::function<void(SceneTiming)>>> commands = {
        {"setTransition", [&](SceneTiming t) { t.setTransition(TransitionKind::dissolve, absent); }},
        {"setSceneImageDuration", [&](SceneTiming t) { t.setSceneImageDuration(absent, 2); }},
        {"trimScene", [&](SceneTiming t) { t.trimScene(absent, false, 1, 0, 0, 4); }},
        {"normalizeSceneAudioFades", [&](SceneTiming t) { t.normalizeSceneAudioFades(absent); }},
    };
    for (const auto& [name, command] : commands) {
        command(SceneTiming(*model));
        EXPECT_EQ(project(), before) << name;
        expectNoCommit(name);
        EXPECT_TRUE(model->playback().isPlaying()) << name;
    }
}

} // namespace
} // namespace norvo::editor
