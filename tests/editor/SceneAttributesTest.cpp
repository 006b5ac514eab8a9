// Copying the look of one scene and pasting it onto the selected scenes.

#include "editor/commands/edits/SceneAttributes.h"
#include "EditingFixture.h"
#include "TestScenes.h"
#include "editor/commands/queries/Predicates.h"
#include "editor/commands/session/ProjectFiles.h"

#include <gtest/gtest.h>

namespace norvo::editor {
namespace {

using test::photo;
using test::video;

// A photo with a look that differs from the defaults in every copied field.
Scene styledPhoto() {
    Scene scene = photo(3);
    scene.fit = FitMode::fit;
    scene.backgroundTreatment = BackgroundTreatment::blur;
    scene.backgroundBlur = 0.8;
    scene.backgroundDim = 0.4;
    scene.scale = 1.5;
    scene.offsetX = 0.2;
    scene.offsetY = -0.3;
    scene.rotation = 90;
    scene.flippedHorizontally = true;
    scene.flippedVertically = true;
    scene.cropPreset = CropPreset::square;
    scene.cropX = 0.1;
    scene.cropY = 0.2;
    scene.cropWidth = 0.5;
    scene.cropHeight = 0.6;
    scene.adjustments.exposure = 0.5;
    scene.adjustments.vignette = 0.3;
    scene.opacity = 0.7;
    // Motion and transition are copied too; the paste test expects both on the video targets.
    scene.photoMotion = PhotoMotion::zoomIn;
    scene.motionAmount = 0.3;
    scene.transition = TransitionKind::dissolve;
    scene.transitionDuration = 0.5;
    return scene;
}

// A video whose media, timing, sound and keyframes differ from the defaults.
Scene trimmedVideo() {
    Scene scene = video(10);
    scene.trimStart = 1;
    scene.trimEnd = 2;
    scene.playbackRate = 1.5;
    scene.volume = 0.4;
    scene.muted = true;
    scene.ducksMusic = false;
    scene.audioFadeIn = 0.5;
    scene.audioFadeOut = 0.25;
    // A single non-default keyframe, so the paste test can show keyframes stay with the target.
    scene.transformKeyframes = {TransformKeyframe{.progress = 0.5, .scale = 2}};
    scene.isHDR = true;
    return scene;
}

// Scene 0 is the styled photo and scenes 1 to 3 are trimmed videos, so a paste from 0 onto 1 to 3
// changes only the look fields.
class SceneAttributesTest : public test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        // The empty project is the base, so the scenes are the only content that differs from a
        // fresh project.
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {styledPhoto(), trimmedVideo(), trimmedVideo(), trimmedVideo()};
        open(project);
    }

    void select(const std::set<Uuid>& ids) { model->selection().setSceneSelection(ids, std::nullopt); }
    std::optional<QString> status() const { return model->status().statusMessage(); }
};

TEST_F(SceneAttributesTest, TheLookGoesOntoEverySelectedSceneInOneStep) {
    const Uuid source = scene(0).id;
    select({source});
    // Copying sets a status message but records no undo step and leaves the document clean.
    SceneAttributes(*model).copySceneAttributes();
    EXPECT_EQ(status(), QStringLiteral("Scene attributes copied"));
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    // Taken after the copy; it serves both as each target's own values and as the state undo must
    // restore.
    const FramblyProject before = project();

    select({scene(1).id, scene(2).id, scene(3).id});
    // One paste onto three selected scenes at once.
    SceneAttributes(*model).pasteSceneAttributes();

    EXPECT_EQ(status(), QStringLiteral("Scene attributes applied"));
    // One undo step for all three targets, not one per scene.
    EXPECT_EQ(undoSteps(), 1u);
    // The paste starts a preview build.
    EXPECT_TRUE(model->preview().previewTask());
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The look is the copied scene's; everything else is the target's own.
        Scene expected = styledPhoto();
        const Scene& target = before.scenes[i];
        expected.id = target.id;
        expected.path = target.path;
        expected.kind = target.kind;
        expected.sourceDuration = target.sourceDuration;
        expected.trimStart = target.trimStart;
        expected.trimEnd = target.trimEnd;
        expected.imageDuration = target.imageDuration;
        expected.transformKeyframes = target.transformKeyframes;
        expected.volume = target.volume;
        expected.muted = target.muted;
        expected.ducksMusic = target.ducksMusic;
        expected.playbackRate = target.playbackRate;
        expected.audioFadeIn = target.audioFadeIn;
        expected.audioFadeOut = target.audioFadeOut;
        expected.isHDR = target.isHDR;
        EXPECT_EQ(scene(i), expected);
        EXPECT_EQ(scene(i).transition, TransitionKind::dissolve);
        EXPECT_EQ(scene(i).transitionDuration, 0.5);
        EXPECT_EQ(scene(i).photoMotion, PhotoMotion::zoomIn) << "stored on a video as it is";
    }
    // The source scene was not selected, so it is unchanged.
    EXPECT_EQ(scene(0), before.scenes[0]);

    model->undo();
    // A single undo restores all three targets.
    EXPECT_EQ(project(), before);
}

TEST_F(SceneAttributesTest, TheCopiedLookOutlivesTheProject) {
    select({scene(0).id});
    // The copied look is held by the model, not by the project, so it survives the project changes
    // below.
    SceneAttributes(*model).copySceneAttributes();

    // A new project, then another one opened from its file.
    ProjectFiles(*model).newProject();
    FramblyProject other = AppModel::emptyProject();
    other.scenes = {video(4)};
    // A second project change, after newProject, before pasting.
    openFile(other);
    ASSERT_EQ(project().scenes.size(), 1u);
    select({scene(0).id});
    // Pasting is allowed because a copy exists and a scene is selected.
    ASSERT_TRUE(Predicates(*model).canPasteSceneAttributes());
    SceneAttributes(*model).pasteSceneAttributes();
    // Scale comes from the copied look, while the 4 s source duration stays the target's own.
    EXPECT_EQ(scene(0).scale, 1.5);
    EXPECT_EQ(scene(0).sourceDuration, 4);
}

TEST_F(SceneAttributesTest, WithoutASelectedSceneNothingIsCopiedOrPasted) {
    Predicates predicates = Predicates(*model);
    // The fixture opens the project with no scene selected, so there is nothing to copy.
    EXPECT_FALSE(predicates.canCopySceneAttributes());
    select({});
    // Copying with an empty selection stores no look.
    SceneAttributes(*model).copySceneAttributes();
    EXPECT_FALSE(model->copiedSceneAttributes());
    EXPECT_FALSE(predicates.canPasteSceneAttributes());

    select({scene(0).id});
    EXPECT_TRUE(predicates.canCopySceneAttributes());
    SceneAttributes(*model).copySceneAttributes();
    EXPECT_TRUE(predicates.canPasteSceneAttributes());
    // Exporting disables both actions even with a scene selected and a look copied.
    model->exportState().isExporting.set(true);
    EXPECT_FALSE(predicates.canCopySceneAttributes());
    EXPECT_FALSE(predicates.canPasteSceneAttributes());
    // Export is switched off again, so the steps below test the selection alone.
    model->exportState().isExporting.set(false);

    select({});
    EXPECT_FALSE(predicates.canPasteSceneAttributes());
    // Cleared so that a message left by the earlier copy cannot pass the final check.
    model->status().statusMessage.set(std::nullopt);
    const FramblyProject before = project();
    // Called directly although the predicate says no: the command itself must change nothing,
    // record no step and set no status.
    SceneAttributes(*model).pasteSceneAttributes();
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(status());
}

} // namespace
} // namespace norvo::editor
