/*
 * Checks the Framing edit commands on scenes: crop, position, scale, transform keyframes, resets
 * and nudges. Each test builds on the SceneCommandTest fixture, sets a scene's fields through
 * reopenWith, calls a Framing command and inspects the scene, undo steps, dirty flag, preview
 * rebuild state and playback. A call with commit false writes live and records nothing; a call
 * with commit true records one undo step, and only if the project changed. A scene with transform
 * keyframes is not moved through its stored offsets but through a keyframe written at the selected
 * scene's progress.
 */
#include "editor/commands/edits/Framing.h"
#include "SceneCommandFixture.h"
#include "editor/commands/edits/TextBlocks.h"
#include "support/NonFiniteNumbers.h"

#include <cmath>

namespace norvo::editor {
namespace {

using Crop = AppModel::SceneCropComponent;

using norvo::testing::nan;

// Opacity is fixed at 1; left at their defaults, the other fields make an untransformed keyframe.
TransformKeyframe keyframe(double progress, double scale = 1, double x = 0, double y = 0,
                           double rotation = 0) {
    return TransformKeyframe::make(
        {.progress = progress, .scale = scale, .x = x, .y = y, .rotation = rotation, .opacity = 1});
}

class FramingCommands : public test::SceneCommandTest {
protected:
    // Selects scene 1 (4–8 s) and puts the playhead at that progress through it.
    void playheadInSecondScene(double progress) {
        model->selection().selectedSceneID.set(sceneID(1));
        // Progress 0.75 puts the playhead at 4 + 4 × 0.75 = 7 s.
        model->playback().playhead.set(4 + 4 * progress);
    }
};

TEST_F(FramingCommands, CropEditsKeepTheRectangleInsideThePictureAndMakeTheCropFree) {
    struct Rect {
        double x, y, width, height;
    };
    struct Case {
        const char* name;
        Rect before;
        Crop component;
        double value;
        Rect after;
    };
    // Worked bounds: width and height stay between 0.05 and 1; left is held to 1 − width, so width
    // 0.5 with left 0.9 gives 0.5; NaN or negative left gives 0; widening 0.4 to 0.7 from left 0.6
    // would end at 1.3, so left moves back to 0.3, while narrowing keeps the left edge.
    const Case cases[] = {
        {"width below the least", {0, 0, 1, 1}, Crop::width, 0.01, {0, 0, 0.05, 1}},
        {"height below the least", {0, 0, 1, 1}, Crop::height, 0, {0, 0, 1, 0.05}},
        {"width above the whole", {0, 0, 0.5, 1}, Crop::width, 2, {0, 0, 1, 1}},
        {"left past the room", {0, 0, 0.5, 1}, Crop::left, 0.9, {0.5, 0, 0.5, 1}},
        {"left before the picture", {0.3, 0, 0.5, 1}, Crop::left, -0.2, {0, 0, 0.5, 1}},
        {"left not a number", {0.3, 0, 0.5, 1}, Crop::left, nan, {0, 0, 0.5, 1}},
        {"top past the room", {0, 0, 1, 0.5}, Crop::top, 0.9, {0, 0.5, 1, 0.5}},
        {"widening moves the left edge back", {0.6, 0, 0.4, 1}, Crop::width, 0.7, {0.3, 0, 0.7, 1}},
        {"heightening moves the top edge back", {0, 0.6, 1, 0.4}, Crop::height, 0.7, {0, 0.3, 1, 0.7}},
        {"narrowing keeps the left edge", {0.2, 0, 0.6, 1}, Crop::width, 0.3, {0.2, 0, 0.3, 1}},
        {"a value that changes nothing",
         {0.21875, 0, 0.5625, 1},
         Crop::left,
         0.21875,
         {0.21875, 0, 0.5625, 1}},
    };
    for (const Case& c : cases) {
        reopenWith(0, [&](Scene& s) {
            // Starting from the square preset shows that every crop edit, even one that changes no
            // number, switches the crop to free.
            s.cropPreset = CropPreset::square;
            s.cropX = c.before.x;
            s.cropY = c.before.y;
            s.cropWidth = c.before.width;
            s.cropHeight = c.before.height;
            s.transformKeyframes = {keyframe(0.5, 2)};
        });
        const std::vector<TransformKeyframe> keyframes = scene(0).transformKeyframes;
        Framing(*model).setSceneCrop(sceneID(0), c.component, c.value, false);
        EXPECT_EQ(scene(0).cropPreset, CropPreset::free) << c.name;
        EXPECT_DOUBLE_EQ(scene(0).cropX, c.after.x) << c.name;
        EXPECT_DOUBLE_EQ(scene(0).cropY, c.after.y) << c.name;
        EXPECT_DOUBLE_EQ(scene(0).cropWidth, c.after.width) << c.name;
        EXPECT_DOUBLE_EQ(scene(0).cropHeight, c.after.height) << c.name;
        // Crop edits must leave the transform keyframes alone.
        EXPECT_EQ(scene(0).transformKeyframes, keyframes) << c.name;
    }
}

// A gesture that changes nothing commits nothing, so opening another project
// asks nothing; one that changes something still commits.
TEST_F(FramingCommands, AGestureThatEndsWhereItBeganCommitsNothing) {
    const double x = scene(2).offsetX, y = scene(2).offsetY, scale = scene(2).scale;
    Framing(*model).setScenePosition(sceneID(2), 0.4, 0.3, false);
    Framing(*model).setScenePosition(sceneID(2), x, y, true);
    // Setting the scale it already has with commit true, as a click on the corner does.
    Framing(*model).setSceneScale(sceneID(2), scale, true); // a click on the resize corner
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->preview().previewNeedsRebuild());

    Framing(*model).setScenePosition(sceneID(2), 0.4, 0.3, true);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->document().isDirty());
}

TEST_F(FramingCommands, ADragWritesLiveAndCommitsOnceWithoutABuild) {
    const FramblyProject before = project();
    Framing(*model).setScenePosition(sceneID(2), 0.2, 0.1, false);
    Framing(*model).setSceneScale(sceneID(2), 10, false);
    Framing(*model).setSceneCrop(sceneID(2), Crop::width, 0.5, false);
    EXPECT_DOUBLE_EQ(scene(2).offsetX, 0.2);
    EXPECT_EQ(scene(2).scale, 4);
    EXPECT_EQ(undoSteps(), 0u);
    EXPECT_FALSE(model->document().isDirty());
    EXPECT_FALSE(model->preview().previewNeedsRebuild());

    // Offsets are held to −1…1, so 3 and −3 become 1 and −1, and a scene without keyframes stays
    // without them.
    Framing(*model).setScenePosition(sceneID(2), 3, -3, true);
    EXPECT_EQ(scene(2).offsetX, 1);
    EXPECT_EQ(scene(2).offsetY, -1);
    EXPECT_TRUE(scene(2).transformKeyframes.empty());
    expectInteractiveCommit();
    EXPECT_TRUE(model->document().isDirty());
    // Framing is no look change: playback goes on.
    EXPECT_TRUE(model->playback().isPlaying());

    model->undo();
    EXPECT_EQ(project(), before);

    Framing(*model).setSceneScale(sceneID(2), 0.1, true);
    EXPECT_EQ(scene(2).scale, 0.25);
}

TEST_F(FramingCommands, AnUnknownSceneOrIndexChangesNothingEvenWhenCommitting) {
    const FramblyProject before = project();
    const Uuid unknown = Uuid::random();
    Framing(*model).setScenePosition(unknown, 0.5, 0.5, true);
    Framing(*model).setSceneScale(unknown, 2, true);
    Framing(*model).setSceneCrop(unknown, Crop::left, 0.2, true);
    Framing(*model).resetSceneFraming(unknown);
    // Index 4 is past the last of the fixture's four scenes.
    Framing(*model).upsertTransformKeyframe(4, 2, 0, 0, 0, 1);
    expectNothingDone(before, "unknown scene");
}

TEST_F(FramingCommands, AKeyframedSceneIsMovedAndScaledByAKeyframeAtThePlayhead) {
    reopenWith(1, [](Scene& s) {
        s.offsetX = 0.1;
        s.offsetY = 0.2;
        s.transformKeyframes = {keyframe(0, 2, -0.5, 0.5, 15)};
    });
    // The playhead sits at 7 s, progress 0.75 through scene 1.
    playheadInSecondScene(0.75);

    Framing(*model).setScenePosition(sceneID(1), 0.3, -2, false);
    // Both calls land in one keyframe at 0.75: the scale call updates the keyframe the position
    // call wrote, giving two keyframes in all, with y −2 held to −1 and scale 9 cut to 4.
    Framing(*model).setSceneScale(sceneID(1), 9, true);
    ASSERT_EQ(scene(1).transformKeyframes.size(), 2u);
    const TransformKeyframe& written = scene(1).transformKeyframes[1];
    EXPECT_EQ(written.progress, 0.75);
    EXPECT_EQ(written.scale, 4);
    EXPECT_EQ(written.x, 0.3);
    EXPECT_EQ(written.y, -1);
    // The rest comes from the scene's transform there.
    EXPECT_EQ(written.rotation, 15);
    // The stored offsets and scale stay as they were; only the keyframe changes.
    EXPECT_EQ(scene(1).offsetX, 0.1);
    EXPECT_EQ(scene(1).offsetY, 0.2);
    EXPECT_EQ(scene(1).scale, 1);
    expectInteractiveCommit();
}

TEST_F(FramingCommands, AnUpsertNearAKeyframeMovesItThereAndKeepsItsIdentity) {
    struct Case {
        double playheadProgress, existing;
        bool merged;
    };
    // Merging happens when the existing keyframe is less than 0.012 from the playhead's progress:
    // 0.51 and 0.495 merge, 0.512 and 0.012 from 0 do not, 0.0119 does. A merged keyframe moves to
    // the playhead's progress and keeps its id.
    const Case cases[] = {
        {0.5, 0.51, true},
        {0.5, 0.495, true},
        {0.5, 0.512, false},
        {0.5, 0.3, false},
        // Exactly 0.012 away is far enough.
        {0, 0.012, false},
        {0, 0.0119, true},
    };
    for (const Case& c : cases) {
        reopenWith(1, [&](Scene& s) {
            s.transformKeyframes = {keyframe(c.existing), keyframe(0.9)};
            // Equal progress keeps the order: the stable sort.
            s.transformKeyframes.push_back(keyframe(0.9, 2));
        });
        const Uuid existingID = scene(1).transformKeyframes[0].id;
        playheadInSecondScene(c.playheadProgress);

        // Arguments after the scene index are scale 2, x 0.4, y 0.3, rotation 45 and opacity 0.5,
        // picked so the written keyframe is the only one rotated by 45.
        Framing(*model).upsertTransformKeyframe(1, 2, 0.4, 0.3, 45, 0.5);
        const std::vector<TransformKeyframe>& keyframes = scene(1).transformKeyframes;
        ASSERT_EQ(keyframes.size(), c.merged ? 3u : 4u) << c.existing;
        for (std::size_t i = 1; i < keyframes.size(); ++i)
            EXPECT_LE(keyframes[i - 1].progress, keyframes[i].progress) << c.existing;
        // Of the two keyframes at 0.9, the one pushed last (scale 2) must stay last after sorting.
        EXPECT_EQ(keyframes.back().scale, 2) << c.existing;
        const auto written = std::find_if(keyframes.begin(), keyframes.end(),
                                          [](const TransformKeyframe& k) { return k.rotation == 45; });
        ASSERT_NE(written, keyframes.end()) << c.existing;
        EXPECT_EQ(*written, TransformKeyframe::make({.id = written->id,
                                                     .progress = c.playheadProgress,
                                                     .scale = 2,
                                                     .x = 0.4,
                                                     .y = 0.3,
                                                     .rotation = 45,
                                                     .opacity = 0.5}))
            << c.existing;
        EXPECT_EQ(written->id == existingID, c.merged) << c.existing;
        // An upsert commits nothing by itself.
        EXPECT_EQ(undoSteps(), 0u);
    }
}

TEST_F(FramingCommands, TheFirstKeyframeStartsUnrotatedAtTheSelectedScenesProgress) {
    reopenWith(2, [](Scene& s) {
        s.rotation = 90;
        s.scale = 1.5;
        s.offsetX = 0.25;
        s.opacity = 0.8;
    });
    // Scene 1 is selected: its progress counts, whichever scene is written.
    playheadInSecondScene(0.25);
    Framing(*model).upsertTransformKeyframe(2, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt);
    ASSERT_EQ(scene(2).transformKeyframes.size(), 1u);
    // The first keyframe takes the scene's stored scale, offsets and opacity but rotation 0,
    // although the scene is rotated by 90.
    EXPECT_EQ(scene(2).transformKeyframes[0],
              TransformKeyframe::make({.id = scene(2).transformKeyframes[0].id,
                                       .progress = 0.25,
                                       .scale = 1.5,
                                       .x = 0.25,
                                       .y = 0,
                                       .rotation = 0,
                                       .opacity = 0.8}));

    // Without a selected scene a keyframed scene is written at progress 0.
    model->selection().selectedSceneID.set(std::nullopt);
    Framing(*model).setScenePosition(sceneID(2), 0.5, 0.5, true);
    ASSERT_EQ(scene(2).transformKeyframes.size(), 2u);
    // The new keyframe at 0 sorts before the one at 0.25, so it is at index 0.
    EXPECT_EQ(scene(2).transformKeyframes[0].progress, 0);
    EXPECT_EQ(scene(2).transformKeyframes[0].x, 0.5);
}

TEST_F(FramingCommands, TheSelectedScenesProgressFollowsThePlayheadWithinIt) {
    struct Case {
        std::optional<std::size_t> selected;
        double playhead, progress;
    };
    // Scene 1 spans 4–8 s: playhead 6 gives 0.5 and 5 gives 0.25; 2 s, before the scene, gives 0
    // and 15 s, after it, gives 1; no selection or a NaN playhead gives 0.
    const Case cases[] = {
        {std::nullopt, 6, 0}, {1, 6, 0.5}, {1, 5, 0.25}, {1, 2, 0}, {1, 15, 1}, {3, 16, 1}, {0, nan, 0},
    };
    for (const Case& c : cases) {
        model->selection().selectedSceneID.set(c.selected ? std::optional(sceneID(*c.selected))
                                                          : std::nullopt);
        model->playback().playhead.set(c.playhead);
        EXPECT_DOUBLE_EQ(Framing(*model).selectedSceneProgress(), c.progress) << c.playhead;
    }
}

TEST_F(FramingCommands, TheNearestKeyframeGoesHoweverFarAndTheEarlierOfTwoEquallyNear) {
    struct Case {
        std::vector<double> keyframes;
        double playheadProgress;
        std::vector<double> left;
    };
    // 0.25 and 0.75 are equally near 0.5, so the earlier goes; 0.9 goes from 0 however far; from
    // 0.68, 0.7 (0.02 away) goes before 0.6 (0.08 away).
    const Case cases[] = {
        {{0.25, 0.75}, 0.5, {0.75}},
        {{0.9}, 0, {}},
        {{0.1, 0.6, 0.7}, 0.68, {0.1, 0.6}},
    };
    for (const Case& c : cases) {
        reopenWith(1, [&](Scene& s) {
            s.transformKeyframes.clear();
            for (double progress : c.keyframes)
                s.transformKeyframes.push_back(keyframe(progress));
        });
        playheadInSecondScene(c.playheadProgress);
        Framing(*model).removeNearestTransformKeyframe();
        std::vector<double> left;
        for (const TransformKeyframe& k : scene(1).transformKeyframes)
            left.push_back(k.progress);
        EXPECT_EQ(left, c.left) << c.playheadProgress;
        expectInteractiveCommit();
    }
}

TEST_F(FramingCommands, RemovingAKeyframeWithoutOneOrWithoutASelectedSceneDoesNothing) {
    reopenWith(0, [](Scene& s) { s.transformKeyframes = {keyframe(0.5)}; });
    const FramblyProject before = project();
    model->selection().selectedSceneID.set(std::nullopt);
    Framing(*model).removeNearestTransformKeyframe();
    expectNothingDone(before, "no selected scene");
    model->selection().selectedSceneID.set(sceneID(1));
    // Scene 0 has a keyframe but scene 1, now selected, has none, so nothing is removed.
    Framing(*model).removeNearestTransformKeyframe();
    expectNothingDone(before, "no keyframes");
}

class FramingResets : public FramingCommands {
protected:
    // Every framing field off its default, and the fields a reset keeps.
    static void frame(Scene& s) {
        s.scale = 2;
        s.offsetX = 0.3;
        s.offsetY = -0.4;
        s.rotation = 270;
        s.flippedHorizontally = true;
        s.flippedVertically = true;
        s.photoMotion = PhotoMotion::zoomIn;
        s.motionAmount = 0.4;
        s.opacity = 0.6;
        s.cropPreset = CropPreset::free;
        s.cropX = 0.1;
        s.cropWidth = 0.5;
        s.transformKeyframes = {keyframe(0.5, 3)};
    }
    // A reset clears scale, offsets, rotation, flips and photo motion, and keeps motion amount,
    // opacity, crop and keyframes as they were.
    static void expectReset(const Scene& reset, const Scene& framed) {
        Scene expected = framed;
        expected.scale = 1;
        expected.offsetX = 0;
        expected.offsetY = 0;
        expected.rotation = 0;
        expected.flippedHorizontally = false;
        expected.flippedVertically = false;
        expected.photoMotion = PhotoMotion::none;
        EXPECT_EQ(reset, expected);
    }
    void frameAll() {
        // Frames all four scenes of the fixture.
        for (std::size_t index = 0; index < 4; ++index)
            reopenWith(index, frame);
    }
};

TEST_F(FramingResets, OneSceneGetsItsFramingBackAndKeepsTheRest) {
    frameAll();
    const FramblyProject before = project();
    Framing(*model).resetSceneFraming(sceneID(1));
    expectReset(scene(1), before.scenes[1]);
    EXPECT_EQ(scene(0), before.scenes[0]);
    // Unlike a drag, a reset commits with a preview build.
    expectCommitWithBuild();
}

TEST_F(FramingResets, TheSelectedScenesAreResetInOneStepButNotWhileExporting) {
    frameAll();
    const FramblyProject before = project();
    selectScenes({sceneID(0), sceneID(2), sceneID(3)});

    model->exportState().isExporting.set(true);
    Framing(*model).resetSelectedSceneFraming();
    // While exporting, the reset does nothing at all.
    expectNothingDone(before, "while exporting");

    model->exportState().isExporting.set(false);
    Framing(*model).resetSelectedSceneFraming();
    for (std::size_t index : {0u, 2u, 3u})
        expectReset(scene(index), before.scenes[index]);
    EXPECT_EQ(scene(1), before.scenes[1]);
    expectCommitWithBuild();
    // One undo brings back all three scenes, so the reset was a single step.
    model->undo();
    EXPECT_EQ(project(), before);
}

TEST_F(FramingCommands, TheNudgeMovesOnlyWhatTheShownInspectorSelects) {
    const TextOverlay block = test::textBlock(0, 2);
    FramblyProject withText = project();
    withText.texts = {block};
    openProject(withText);
    model->selection().selectedSceneID.set(sceneID(0));
    const FramblyProject before = project();

    for (const Inspector inspector :
         {Inspector::overlay, Inspector::audio, Inspector::music, Inspector::output}) {
        model->selection().inspector.set(inspector);
        EXPECT_FALSE(Framing(*model).canNudgeSelection());
        Framing(*model).nudgeSelection(Framing::nudgeStep, 0);
        expectNothingDone(before, std::string(rawValue(inspector)));
    }
    // The text inspector with no block selected.
    model->selection().inspector.set(Inspector::text);
    EXPECT_FALSE(Framing(*model).canNudgeSelection());
    Framing(*model).nudgeSelection(Framing::nudgeStep, 0);
    expectNothingDone(before, "text inspector without a block");
}

TEST_F(FramingCommands, MoveUpNudgesTheSceneFromItsStoredOffsetsAndCommits) {
    reopenWith(0, [](Scene& s) {
        s.offsetX = 0.2;
        s.offsetY = 0.2;
    });
    model->selection().selectedSceneID.set(sceneID(0));
    ASSERT_TRUE(Framing(*model).canNudgeSelection());
    // A negative step moves up: offsetY goes from 0.2 to 0.19 by one nudge step.
    Framing(*model).nudgeSelection(0, -Framing::nudgeStep);
    EXPECT_DOUBLE_EQ(scene(0).offsetX, 0.2);
    EXPECT_DOUBLE_EQ(scene(0).offsetY, 0.19);
    expectInteractiveCommit();

    // A keyframed scene: a keyframe at the stored offsets plus the step, not
    // at where the keyframes have it.
    reopenWith(0, [](Scene& s) { s.transformKeyframes = {keyframe(0, 1, -0.7, -0.7)}; });
    // At 4 s the progress through the selected scene 0 is 1.
    model->playback().playhead.set(4);
    Framing(*model).nudgeSelection(Framing::nudgeStep, 0);
    ASSERT_EQ(scene(0).transformKeyframes.size(), 2u);
    EXPECT_EQ(scene(0).transformKeyframes[1].progress, 1);
    // x is the stored 0.2 plus the step and y the stored 0.19, not the keyframe's −0.7.
    EXPECT_DOUBLE_EQ(scene(0).transformKeyframes[1].x, 0.21);
    EXPECT_DOUBLE_EQ(scene(0).transformKeyframes[1].y, 0.19);
    EXPECT_DOUBLE_EQ(scene(0).offsetX, 0.2);
}

TEST_F(FramingCommands, ANudgedTextBlockMovesThroughItsPositionCommand) {
    FramblyProject withText = project();
    withText.texts = {test::textBlock(0, 2)};
    openProject(withText);
    model->selection().selectText(text(0).id);
    ASSERT_TRUE(Framing(*model).canNudgeSelection());
    const double x = text(0).x, y = text(0).y;

    // The nudge goes through the block's position command, so it is one undo step like any text
    // move.
    Framing(*model).nudgeSelection(0, Framing::nudgeStep);
    EXPECT_DOUBLE_EQ(text(0).x, x);
    EXPECT_DOUBLE_EQ(text(0).y, y + 0.01);
    EXPECT_EQ(undoSteps(), 1u);
    // A text edit: no preview work at all.
    EXPECT_FALSE(model->preview().previewNeedsRebuild());
    EXPECT_FALSE(model->preview().previewTask());

    // At the right edge the block is held on the canvas, as a placed block is.
    TextBlocks(*model).setTextPosition(text(0).id, 1, y, true);
    const double rightmost = text(0).x;
    ASSERT_LT(rightmost, 1);
    Framing(*model).nudgeSelection(Framing::nudgeStep, 0);
    EXPECT_DOUBLE_EQ(text(0).x, rightmost);
}

} // namespace
} // namespace norvo::editor
