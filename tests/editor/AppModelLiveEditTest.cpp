#include "JobHandles.h"
#include "TestScenes.h"

#include "editor/testing/TestEnvironment.h"

#include <gtest/gtest.h>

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
        environment.settle();
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4), video(4), photo(3)};
        model->setProject(project);
        model->lastProjectState = project;
    }
    const Scene& scene(std::size_t index) const { return model->project().scenes[index]; }

    TestEnvironment environment;
    std::unique_ptr<AppModel> model = environment.makeModel();
};

TEST_F(AppModelLiveEdits, AGestureOfTwentyWritesIsOneUndoStep) {
    const FramblyProject before = model->project();
    model->schedulePreview();
    const std::optional<JobHandle> runningBuild = model->previewTask;
    ASSERT_TRUE(model->isBuildingPreview());

    for (int i = 1; i <= 20; ++i)
        model->setScenePreviewValue(scene(1).id, &Scene::scale, 1 + i * 0.05);
    EXPECT_EQ(model->scenePreviewRevision(), 20);
    EXPECT_DOUBLE_EQ(scene(1).scale, 2);
    // Live writes leave the history, the dirty flag and the preview job alone.
    EXPECT_EQ(model->lastProjectState, before);
    EXPECT_FALSE(model->isDirty());
    EXPECT_EQ(model->previewTask, runningBuild);
    EXPECT_FALSE(model->previewNeedsRebuild());

    const JobHandles jobs(*model);
    model->commitInteractivePreviewEdit();
    ASSERT_EQ(model->undoProjects.size(), 1u);
    EXPECT_EQ(model->undoProjects.back(), before);
    EXPECT_TRUE(runningBuild->isCancelled());
    EXPECT_FALSE(model->previewTask);
    EXPECT_FALSE(model->isBuildingPreview());
    EXPECT_TRUE(model->previewNeedsRebuild());
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(restarted(jobs.missingMedia, model->missingMediaTask));
    EXPECT_TRUE(restarted(jobs.autosave, model->autosaveTask));

    model->undo();
    EXPECT_EQ(model->project(), before);
}

TEST_F(AppModelLiveEdits, AGestureThatEndsWhereItBeganLeavesNoUndoStep) {
    model->setScenePreviewValue(scene(0).id, &Scene::offsetX, 0.5);
    model->setScenePreviewValue(scene(0).id, &Scene::offsetX, 0);
    // Writing the value the scene already holds still counts as a write.
    model->setScenePreviewValue(scene(0).id, &Scene::offsetX, 0);
    EXPECT_EQ(model->scenePreviewRevision(), 3);
    model->commitInteractivePreviewEdit();
    EXPECT_TRUE(model->undoProjects.empty());
    EXPECT_TRUE(model->isDirty());
    EXPECT_TRUE(model->previewNeedsRebuild());
}

TEST_F(AppModelLiveEdits, ALiveWriteStopsPlaybackAndScrubbingUnlessTheSceneIsUnknown) {
    model->setIsPlaying(true);
    model->setIsTimelineScrubbing(true);
    model->resumePlaybackAfterScrub = true;
    const FramblyProject before = model->project();

    model->setScenePreviewValue(Uuid::random(), &Scene::scale, 2);
    EXPECT_EQ(model->project(), before);
    EXPECT_TRUE(model->isPlaying());
    EXPECT_TRUE(model->isTimelineScrubbing());
    EXPECT_EQ(model->scenePreviewRevision(), 0);

    model->setScenePreviewValue(scene(2).id, &Scene::scale, 2);
    EXPECT_FALSE(model->isPlaying());
    EXPECT_FALSE(model->isTimelineScrubbing());
    EXPECT_FALSE(model->resumePlaybackAfterScrub);
    EXPECT_EQ(environment.player->pauseCount, 1);
    EXPECT_EQ(scene(2).scale, 2);
}

TEST_F(AppModelLiveEdits, AMultiSceneWriteChangesTheSelectedScenesInOneStep) {
    model->editProject([](FramblyProject& project) {
        for (Scene& scene : project.scenes) {
            scene.audioFadeIn = 1.5;
            scene.audioFadeOut = 1.5;
        }
    });
    model->lastProjectState = model->project();
    model->setSceneSelection({scene(0).id, scene(2).id, scene(3).id, Uuid::random()}, std::nullopt);

    model->applyToSelectedScenes(&Scene::playbackRate, 2, false);
    ASSERT_EQ(model->undoProjects.size(), 1u);
    for (std::size_t index : {0u, 2u}) {
        EXPECT_EQ(scene(index).playbackRate, 2);
        // 2 s long now, so the fades shrink to 1 s.
        EXPECT_DOUBLE_EQ(scene(index).audioFadeIn, 1);
        EXPECT_DOUBLE_EQ(scene(index).audioFadeOut, 1);
    }
    EXPECT_EQ(scene(1).playbackRate, 1);
    EXPECT_EQ(scene(1).audioFadeIn, 1.5);
    EXPECT_FALSE(model->previewTask);

    model->applyToSelectedScenes(&Scene::rotation, 90, true);
    model->applyToSelectedScenes(&Scene::muted, true, true);
    model->applyToSelectedScenes(&Scene::transition, TransitionKind::wipe, true);
    model->applyToSelectedScenes(&Scene::fit, FitMode::fit, true);
    EXPECT_EQ(model->undoProjects.size(), 5u);
    EXPECT_EQ(scene(3).rotation, 90);
    EXPECT_TRUE(scene(3).muted);
    EXPECT_EQ(scene(3).transition, TransitionKind::wipe);
    EXPECT_EQ(scene(3).fit, FitMode::fit);
    EXPECT_TRUE(model->previewTask);
}

TEST_F(AppModelLiveEdits, AMultiSceneWriteWithoutSelectionOrWhileExportingDoesNotCommit) {
    model->setSelectedSceneID(std::nullopt);
    model->applyToSelectedScenes(&Scene::volume, 0.5, true);
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(model->missingMediaTask);

    model->setSelectedSceneID(scene(0).id);
    model->setIsExporting(true);
    model->applyToSelectedScenes(&Scene::volume, 0.5, true);
    EXPECT_EQ(scene(0).volume, 1);
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(model->missingMediaTask);
}

} // namespace
} // namespace norvo::editor
