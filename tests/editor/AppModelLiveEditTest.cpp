/*
 * Covers edits made through FieldEdits and Looks on a model holding three four-second videos and a
 * three-second photo. Live fields such as exposure are written many times during one gesture: each
 * write changes the project and raises scenePreviewRevision, but leaves the history, the dirty
 * flag and the running preview build alone. A call to end then records one undo step holding the
 * project from before the gesture, replaces the preview build, and restarts the missing-media and
 * autosave jobs. The other tests cover how live writes meet playback and scrubbing, how committed
 * edits reach a paused player, and writes to every selected scene.
 */
#include "JobHandles.h"
#include "PreviewBuilds.h"
#include "TestScenes.h"
#include "editor/EditableDocument.h"
#include "editor/commands/edits/EditedFields.h"
#include "editor/commands/edits/Looks.h"

#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace norvo::editor {
namespace {

using test::JobHandles;
using test::photo;
using test::restarted;
using test::video;
using testing::TestEnvironment;

class AppModelLiveEdits : public ::testing::Test {
protected:
    void SetUp() override {
        // Launch work queued by makeModel runs before the test project is installed.
        environment.settle();
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), video(4), photo(3)};
        editableDocument(*model).project.set(project);
        // The history's last state is set to the test project, so the first undo step records this
        // project rather than the empty one.
        editableDocument(*model).history().setLastProjectState(project);
    }
    // Reads the scene from the current project on each call, so the value reflects every edit made
    // so far.
    const Scene& scene(std::size_t index) const { return model->document().project().scenes[index]; }
    // One step of a gesture on a live field: the scene's exposure.
    static void writeLive(AppModel& model, const Uuid& id, double exposure) {
        // One write per gesture step; the gesture is closed by FieldEdits::end with the same
        // field.
        FieldEdits(model).write(id, SceneFields::adjustment(&VisualAdjustments::exposure), exposure);
    }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelLiveEdits, AGestureOfTwentyWritesIsOneUndoStep) {
    const FramblyProject before = model->document().project();
    model->preview().schedulePreview();
    const std::optional<JobHandle> runningBuild = model->preview().previewTask();
    ASSERT_TRUE(model->preview().isBuildingPreview());

    for (int i = 1; i <= 20; ++i)
        writeLive(*model, scene(1).id, i * 0.05);
    EXPECT_EQ(model->preview().scenePreviewRevision(), 20);
    EXPECT_DOUBLE_EQ(scene(1).adjustments.exposure, 1);
    // Live writes leave the history, the dirty flag and the preview job alone.
    EXPECT_EQ(model->document().history().lastProjectState(), before);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_EQ(model->preview().previewTask(), runningBuild);
    EXPECT_FALSE(model->preview().previewNeedsRebuild());

    // Handles are captured before end so restarted can tell that the missing-media and autosave
    // jobs were replaced.
    const JobHandles jobs(*model);
    FieldEdits(*model).end(SceneFields::adjustment(&VisualAdjustments::exposure));
    ASSERT_EQ(model->document().history().undoProjects().size(), 1u);
    // The single undo step holds the project from before the gesture, not any value in between.
    EXPECT_EQ(model->document().history().undoProjects().back(), before);
    // The build of the old project gives way to one of the edited project;
    // until it is in, the player's item is stale.
    EXPECT_TRUE(runningBuild->isCancelled());
    ASSERT_TRUE(model->preview().previewTask());
    EXPECT_NE(model->preview().previewTask(), runningBuild);
    EXPECT_TRUE(model->preview().isBuildingPreview());
    EXPECT_TRUE(model->preview().previewNeedsRebuild());
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_TRUE(restarted(jobs.missingMedia, model->missingMedia().missingMediaTask()));
    EXPECT_TRUE(restarted(jobs.autosave, model->recovery().autosaveTask()));

    model->undo();
    EXPECT_EQ(model->document().project(), before);
}

// After each kind of committed live edit, a paused preview is rebuilt from
// the edited project and installed at the playhead, and stays paused.
TEST_F(AppModelLiveEdits, APausedPreviewShowsEachCommittedEditWithoutPlay) {
    const Uuid overlayID = Uuid::random();
    editableDocument(*model).project.edit([&](FramblyProject& project) {
        project.overlays = {VisualOverlay::make(overlayID, video(2), 1, 2)};
    });
    editableDocument(*model).history().setLastProjectState(model->document().project());
    model->preview().schedulePreview();
    // Finishing a first build gives the player an item, so each case has a shown item to compare
    // against.
    test::finishPreviewBuild(environment);
    // Paused at 5 s, where the player stands.
    model->playback().playhead.set(5);
    // The fake player is put at 5 s too, matching the playhead.
    environment.player->time = 5;

    struct Case {
        const char* name;
        std::function<void(AppModel&)> edit;
        std::function<bool(const FramblyProject&)> shows;
    };
    const Case cases[] = {
        {"a scene's exposure",
         [](AppModel& m) {
             FieldEdits(m).set(m.document().project().scenes[1].id,
                               SceneFields::adjustment(&VisualAdjustments::exposure), 1.5);
         },
         [](const FramblyProject& p) { return p.scenes[1].adjustments.exposure == 1.5; }},
        {"an overlay's scale",
         [](AppModel& m) {
             FieldEdits(m).set(m.document().project().overlays[0].id, OverlayFields::scale, 1.43);
         },
         [](const FramblyProject& p) { return p.overlays[0].scene.scale == 1.43; }},
        {"a look",
         [](AppModel& m) {
             // Looks applies the preset to the selection, so scene 2 is selected first.
             m.selection().setSceneSelection({m.document().project().scenes[2].id}, std::nullopt);
             Looks(m).applyColorPreset(ColorPreset::warm);
         },
         [](const FramblyProject& p) { return p.scenes[2].adjustments == adjustments(ColorPreset::warm); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<const engine::BuiltVideo> shown = environment.player->currentItem();
        std::optional<FramblyProject> built;
        // Captures the project the engine is asked to build and returns a new object, so the
        // player's item pointer must change when it is installed.
        environment.engine->onBuild = [&](const FramblyProject& project, double) {
            built = project;
            return std::make_shared<const engine::BuiltVideo>();
        };
        c.edit(*model);
        test::finishPreviewBuild(environment);
        ASSERT_TRUE(built);
        EXPECT_TRUE(c.shows(*built));
        EXPECT_NE(environment.player->currentItem(), shown);
        // The new item is installed at the 5 s playhead.
        EXPECT_DOUBLE_EQ(environment.player->seeks.back().time.seconds(), 5);
        EXPECT_FALSE(model->playback().isPlaying());
        EXPECT_FALSE(model->preview().previewNeedsRebuild());
        // The hook captures the local built by reference, so it is cleared before that variable
        // goes out of scope at the end of this iteration.
        environment.engine->onBuild = {};
    }
}

TEST_F(AppModelLiveEdits, AGestureThatEndsWhereItBeganLeavesNoUndoStep) {
    // The value runs 0.5 → 0 → 0: three writes, hence revision 3, ending at the value the gesture
    // began with.
    writeLive(*model, scene(0).id, 0.5);
    writeLive(*model, scene(0).id, 0);
    // Writing the value the scene already holds still counts as a write.
    writeLive(*model, scene(0).id, 0);
    EXPECT_EQ(model->preview().scenePreviewRevision(), 3);
    // With the project back where it started, no undo step is recorded, yet the model is still
    // marked dirty and the preview as needing a rebuild.
    FieldEdits(*model).end(EditEnd::live);
    EXPECT_TRUE(model->document().history().undoProjects().empty());
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_TRUE(model->preview().previewNeedsRebuild());
}

TEST_F(AppModelLiveEdits, ALiveWriteStopsPlaybackAndScrubbingUnlessTheSceneIsUnknown) {
    model->playback().isPlaying.set(true);
    model->playback().isTimelineScrubbing.set(true);
    model->playback().setResumePlaybackAfterScrub(true);
    const FramblyProject before = model->document().project();

    // An id that matches no scene changes nothing: the project, playback, scrubbing and revision
    // all stay as they were.
    writeLive(*model, Uuid::random(), 2);
    EXPECT_EQ(model->document().project(), before);
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_TRUE(model->playback().isTimelineScrubbing());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 0);

    // A committed field of a scene leaves playback alone.
    FieldEdits(*model).write(scene(2).id, SceneFields::volume, 0.5);
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_TRUE(model->playback().isTimelineScrubbing());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 0);

    // A live write to a known scene stops playback and scrubbing, clears the flag to resume after
    // a scrub, and pauses the player once.
    writeLive(*model, scene(2).id, 2);
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_FALSE(model->playback().isTimelineScrubbing());
    EXPECT_FALSE(model->playback().resumePlaybackAfterScrub());
    EXPECT_EQ(environment.player->pauseCount, 1);
    EXPECT_EQ(scene(2).adjustments.exposure, 2);
}

TEST_F(AppModelLiveEdits, AnOverlaysLiveWriteLeavesPlaybackRunning) {
    editableDocument(*model).project.edit([&](FramblyProject& project) {
        project.overlays = {VisualOverlay::make(Uuid::random(), video(2), 1, 2)};
    });
    model->playback().isPlaying.set(true);
    // An overlay's live write changes its value but neither stops playback nor raises the scene
    // revision.
    FieldEdits(*model).write(model->document().project().overlays[0].id, OverlayFields::opacity, 0.4);
    EXPECT_EQ(model->document().project().overlays[0].scene.opacity, 0.4);
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 0);
}

TEST_F(AppModelLiveEdits, AMultiSceneWriteChangesTheSelectedScenesInOneStep) {
    editableDocument(*model).project.edit([](FramblyProject& project) {
        for (Scene& scene : project.scenes) {
            scene.audioFadeIn = 1.5;
            scene.audioFadeOut = 1.5;
        }
    });
    editableDocument(*model).history().setLastProjectState(model->document().project());
    // The random id matches no scene and is skipped; scene 1, which is not selected, keeps its
    // values.
    model->selection().setSceneSelection({scene(0).id, scene(2).id, scene(3).id, Uuid::random()},
                                         std::nullopt);

    const auto setSelected = [this](const auto& field, const auto& value) {
        // end is called only when writeSelected reports a change, so a refused write adds no undo
        // step.
        if (FieldEdits(*model).writeSelected(field, value)) FieldEdits(*model).end(field);
    };
    setSelected(SceneFields::playbackRate, 2.0);
    ASSERT_EQ(model->document().history().undoProjects().size(), 1u);
    for (std::size_t index : {0u, 2u}) {
        EXPECT_EQ(scene(index).playbackRate, 2);
        // 2 s long now, so the fades shrink to 1 s.
        EXPECT_DOUBLE_EQ(scene(index).audioFadeIn, 1);
        EXPECT_DOUBLE_EQ(scene(index).audioFadeOut, 1);
    }
    EXPECT_EQ(scene(1).playbackRate, 1);
    EXPECT_EQ(scene(1).audioFadeIn, 1.5);
    EXPECT_TRUE(model->preview().previewTask());

    setSelected(SceneFields::rotation, 90);
    setSelected(SceneFields::muted, true);
    setSelected(SceneFields::transition, TransitionKind::wipe);
    setSelected(SceneFields::fit, FitMode::fit);
    // Each scene is held within its own limits.
    setSelected(SceneFields::scale, 9.0);
    // Six steps: one for the playback rate plus one for each of the five writes above.
    EXPECT_EQ(model->document().history().undoProjects().size(), 6u);
    // A scale of 9 exceeds the limit and is held at the scale's upper limit.
    EXPECT_EQ(scene(0).scale, Scene::scaleLimits.upper);
    EXPECT_EQ(scene(3).rotation, 90);
    EXPECT_TRUE(scene(3).muted);
    EXPECT_EQ(scene(3).transition, TransitionKind::wipe);
    EXPECT_EQ(scene(3).fit, FitMode::fit);
    EXPECT_TRUE(model->preview().previewTask());
}

TEST_F(AppModelLiveEdits, AMultiSceneWriteWithoutSelectionOrWhileExportingDoesNotCommit) {
    model->selection().selectedSceneID.set(std::nullopt);
    // With no scene selected, writeSelected returns false; nothing is marked dirty and no
    // missing-media job starts.
    EXPECT_FALSE(FieldEdits(*model).writeSelected(SceneFields::volume, 0.5));
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->missingMedia().missingMediaTask());

    model->selection().selectedSceneID.set(scene(0).id);
    model->exportState().isExporting.set(true);
    // While exporting, the write is refused as well, and the volume keeps its value of 1.
    EXPECT_FALSE(FieldEdits(*model).writeSelected(SceneFields::volume, 0.5));
    EXPECT_EQ(scene(0).volume, 1);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->missingMedia().missingMediaTask());
}

} // namespace
} // namespace norvo::editor
