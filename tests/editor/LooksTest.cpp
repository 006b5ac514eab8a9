/*
 * Checks the Looks commands on a scene fixture: colour presets, the neutral look, the crop
 * editor's result, crop presets, overlay layouts and applying a transition to all scenes. Each
 * test runs a command and compares scenes with expected values, then uses fixture checks for the
 * undo step, the pause and whether a preview build follows. Crop presets probe the scene's media
 * file through the test engine's onInspect hook and land only after runJobs. Their rectangle comes
 * from the probed size turned by the scene's rotation. Commands whose target is missing must leave
 * the project, history and playback as they were.
 */
#include "editor/commands/edits/Looks.h"
#include "PreviewBuilds.h"
#include "SceneCommandFixture.h"
#include "editor/commands/edits/Removal.h"

#include <QBuffer>
#include <QImage>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace norvo::editor {
namespace {

// A thumbnail as the analysis caches it: PNG bytes of that size.
QByteArray pngOfSize(int width, int height) {
    // Fills the image with a colour and encodes it as PNG into an in-memory buffer.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class LookCommands : public test::SceneCommandTest {
protected:
    // Stores the bytes as the cached thumbnail of id, replacing any thumbnail already there.
    void setThumbnail(const Uuid& id, QByteArray bytes) {
        model->analysis().thumbnails.edit(
            [&](std::map<Uuid, Picture>& thumbnails) { thumbnails[id] = bytes; });
    }
    // Non-neutral values in several fields, so a preset that replaces every adjustment, not just
    // some, shows in the checks.
    VisualAdjustments handSet() const {
        return {.exposure = 0.5, .highlights = 0.3, .shadows = -0.2, .sharpness = 0.9, .vignette = 0.4};
    }
};

TEST_F(LookCommands, ACommandWithoutItsTargetWritesPausesAndCommitsNothing) {
    // A random ID that matches no scene, used as the target of commands that take one.
    const Uuid unknown = Uuid::random();
    const std::pair<const char*, std::function<void(AppModel&)>> commands[] = {
        {"colour look", [](AppModel& m) { Looks(m).applyColorPreset(ColorPreset::warm); }},
        {"neutral look", [&](AppModel& m) { Looks(m).resetVisualAdjustments(unknown); }},
        {"crop editor",
         [&](AppModel& m) {
             // A copy of the first scene under an unknown ID, so applyCrop finds no scene to
             // replace.
             Scene edited = m.document().project().scenes[0];
             edited.id = unknown;
             edited.cropWidth = 0.5;
             Looks(m).applyCrop(edited);
         }},
        {"crop preset", [&](AppModel& m) { Looks(m).applyCropPreset(CropPreset::square, unknown); }},
        {"overlay layout", [](AppModel& m) { Looks(m).applyOverlayLayout(OverlayLayoutPreset::left); }},
        {"transition to all", [](AppModel& m) { Looks(m).applySelectedTransitionToAll(); }},
    };
    // With nothing selected, the commands that act on the selection have no target either.
    model->selection().selectedSceneID.set(std::nullopt);
    const FramblyProject before = project();
    for (const auto& [name, command] : commands) {
        command(*model);
        // Checked after each command against the same snapshot, so every command on its own must
        // leave everything as it was.
        expectNothingDone(before, name);
    }
}

TEST_F(LookCommands, AColorLookReplacesEveryAdjustmentOfTheSelectedScenesInOneStep) {
    // Every scene gets the hand-set values, so the unselected scene 2 shows that it is left alone.
    for (std::size_t index = 0; index < 4; ++index)
        reopenWith(index, [&](Scene& s) { s.adjustments = handSet(); });
    const FramblyProject before = project();
    selectScenes({sceneID(0), sceneID(1), sceneID(3)});

    Looks(*model).applyColorPreset(ColorPreset::warm);
    // The warm values replace the whole struct: exposure and the other hand-set fields return to
    // their defaults instead of keeping handSet's values.
    for (std::size_t index : {0u, 1u, 3u})
        EXPECT_EQ(
            scene(index).adjustments,
            (VisualAdjustments{.contrast = 0.08, .saturation = 0.12, .temperature = 0.24, .tint = 0.04}));
    EXPECT_EQ(scene(2).adjustments, handSet());
    EXPECT_FALSE(model->playback().isPlaying());
    // One pause for the command, and the preview revision counts one per look change.
    EXPECT_EQ(environment.player->pauseCount, 1);
    EXPECT_EQ(model->preview().scenePreviewRevision(), 1);
    expectInteractiveCommit();

    Looks(*model).applyColorPreset(ColorPreset::original);
    for (std::size_t index : {0u, 1u, 3u})
        EXPECT_TRUE(scene(index).adjustments.isNeutral());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 2);
    expectInteractiveCommit(2);

    // Each preset was one undo step, so two undos return to the starting project.
    model->undo();
    model->undo();
    EXPECT_EQ(project(), before);
}

TEST_F(LookCommands, TheNeutralLookClearsOneScene) {
    for (std::size_t index : {1u, 2u})
        reopenWith(index, [&](Scene& s) { s.adjustments = handSet(); });
    Looks(*model).resetVisualAdjustments(sceneID(2));
    EXPECT_TRUE(scene(2).adjustments.isNeutral());
    EXPECT_EQ(scene(1).adjustments, handSet());
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 1);
    expectInteractiveCommit();
}

TEST_F(LookCommands, TheCropEditorsResultIsTakenAsItIsAndNothingElseOfIt) {
    Scene edited = scene(1);
    edited.cropPreset = CropPreset::threeTwo;
    edited.cropX = 0.1;
    edited.cropY = 0.2;
    edited.cropWidth = 0.7;
    // Past the picture: the crop editor's values are not held in again.
    edited.cropHeight = 0.9;
    // Scale and adjustments are set too, so the check below shows that they are not taken from
    // edited.
    edited.scale = 3;
    edited.adjustments = handSet();

    Looks(*model).applyCrop(edited);
    Scene expected = edited;
    expected.scale = 1;
    expected.adjustments = {};
    EXPECT_EQ(scene(1), expected);
    // No look change: playback and the canvas revision are left alone.
    EXPECT_TRUE(model->playback().isPlaying());
    EXPECT_EQ(model->preview().scenePreviewRevision(), 0);
    expectInteractiveCommit();
}

// The picture's proportion is the media's size as probed, upright; the
// thumbnail, always drawn 160 × 100, says nothing of it.
TEST_F(LookCommands, ACropPresetTakesTheLargestCentredRectangleOfItsRatio) {
    struct Size {
        int width, height;
    };
    struct Case {
        const char* name;
        std::optional<Size> probed; // none: the probe fails
        int rotation;
        CropPreset preset;
        double x, y, width, height;
    };
    // Worked example for a square crop of 1920×1080: the width is 1080/1920 = 0.5625 and x is (1 −
    // 0.5625)/2 = 0.21875. For 9:16 the width is 1080·9/16/1920 = 0.31640625. Turned 90 or 270,
    // the upright picture is 1080×1920, so the square crop runs along y instead. A zero size and a
    // failed probe both give the 16:9 answer here.
    const Size landscape{1920, 1080}, phone{1080, 1920};
    const Case cases[] = {
        {"square of 16:9", landscape, 0, CropPreset::square, 0.21875, 0, 0.5625, 1},
        {"9:16 of 16:9", landscape, 0, CropPreset::nineSixteen, 0.341796875, 0, 0.31640625, 1},
        {"16:9 of a phone's 9:16", phone, 0, CropPreset::sixteenNine, 0, 0.341796875, 1, 0.31640625},
        {"square of a phone's 9:16", phone, 0, CropPreset::square, 0, 0.21875, 1, 0.5625},
        {"square of 16:9 turned 90", landscape, 90, CropPreset::square, 0, 0.21875, 1, 0.5625},
        {"square of 16:9 turned 270", landscape, 270, CropPreset::square, 0, 0.21875, 1, 0.5625},
        {"square of 16:9 turned 180", landscape, 180, CropPreset::square, 0.21875, 0, 0.5625, 1},
        {"square of a size the probe does not know", Size{0, 0}, 0, CropPreset::square, 0.21875, 0, 0.5625,
         1},
        {"square when the probe fails", std::nullopt, 0, CropPreset::square, 0.21875, 0, 0.5625, 1},
        {"4:5 of 4:5", Size{1080, 1350}, 0, CropPreset::fourFive, 0, 0, 1, 1},
        {"3:2 of a square", Size{600, 600}, 0, CropPreset::threeTwo, 0, 1.0 / 6, 1, 2.0 / 3},
    };
    for (const Case& c : cases) {
        // Each case starts from an off-centre crop, so a result that kept the old values would
        // fail.
        reopenWith(1, [&](Scene& s) {
            s.rotation = c.rotation;
            s.cropX = 0.4;
            s.cropWidth = 0.2;
        });
        // A 160×100 thumbnail has a ratio none of the cases expect, so a result taken from it
        // would show.
        setThumbnail(sceneID(1), pngOfSize(160, 100));
        const std::string path = scene(1).path;
        // Any other file probes as 7×3, so probing the wrong scene's file would give a wrong
        // rectangle.
        environment.engine->onInspect = [&](const QString& probedPath) {
            // Another scene's file is not this one's.
            if (probedPath.toStdString() != path)
                return engine::MediaInspection{MediaKind::video, 4, false, 7, 3};
            if (!c.probed) throw std::runtime_error("The file could not be read.");
            return engine::MediaInspection{MediaKind::video, 4, false, c.probed->width, c.probed->height};
        };

        Looks(*model).applyCropPreset(c.preset, sceneID(1));
        // The rectangle lands only after the background probe. Each case expects a single undo
        // step and a preview build started.
        test::runJobs(environment);
        EXPECT_EQ(scene(1).cropPreset, c.preset) << c.name;
        EXPECT_DOUBLE_EQ(scene(1).cropX, c.x) << c.name;
        EXPECT_DOUBLE_EQ(scene(1).cropY, c.y) << c.name;
        EXPECT_DOUBLE_EQ(scene(1).cropWidth, c.width) << c.name;
        EXPECT_DOUBLE_EQ(scene(1).cropHeight, c.height) << c.name;
        EXPECT_EQ(undoSteps(), 1u) << c.name;
        EXPECT_TRUE(model->preview().previewTask()) << c.name;
    }
    // Cleared because the hook refers to this loop's locals by reference.
    environment.engine->onInspect = {};
}

// A scene deleted while its file is probed gets nothing.
TEST_F(LookCommands, ACropPresetForASceneDeletedMeanwhileWritesNothing) {
    const Uuid id = sceneID(1);
    // The probe is started, and the scene is then deleted before runJobs lets the probe finish.
    Looks(*model).applyCropPreset(CropPreset::square, id);
    model->selection().setSceneSelection({id}, id);
    Removal(*model).removeSelectedScene();
    const FramblyProject after = project();
    test::runJobs(environment);
    // The deletion stays the only undo step, with nothing written after it.
    EXPECT_EQ(project(), after);
    EXPECT_EQ(undoSteps(), 1u);
}

TEST_F(LookCommands, FreeKeepsTheRectangleAndOriginalRestoresTheWholePicture) {
    reopenWith(2, [](Scene& s) {
        s.cropPreset = CropPreset::square;
        s.cropX = 0.21875;
        s.cropWidth = 0.5625;
        s.cropY = 0.1;
        s.cropHeight = 0.8;
    });
    // Free keeps the current rectangle and changes only the preset.
    Scene expected = scene(2);
    Looks(*model).applyCropPreset(CropPreset::free, sceneID(2));
    expected.cropPreset = CropPreset::free;
    EXPECT_EQ(scene(2), expected);
    // The picture does not change, yet the preview is rebuilt.
    expectCommitWithBuild();

    // Original resets the rectangle to the whole picture, from 0,0 with width and height 1.
    Looks(*model).applyCropPreset(CropPreset::original, sceneID(2));
    EXPECT_EQ(scene(2).cropPreset, CropPreset::original);
    EXPECT_EQ(scene(2).cropX, 0);
    EXPECT_EQ(scene(2).cropY, 0);
    EXPECT_EQ(scene(2).cropWidth, 1);
    EXPECT_EQ(scene(2).cropHeight, 1);
}

TEST_F(LookCommands, AnOverlayLayoutFramesTheSelectedOverlayAndDropsItsKeyframes) {
    FramblyProject withOverlays = project();
    // Two overlays whose pictures have scale keyframes, so that dropping them is visible.
    for (int i = 0; i < 2; ++i) {
        Scene picture = test::video(3);
        picture.transformKeyframes = {TransformKeyframe::make({.progress = 0, .scale = 2}),
                                      TransformKeyframe::make({.progress = 1, .scale = 3})};
        withOverlays.overlays.push_back(VisualOverlay::make(Uuid::random(), picture, 1));
    }
    openProject(withOverlays);
    const VisualOverlay untouched = project().overlays[0];
    model->selection().selectOverlay(project().overlays[1].id);
    // The inspector shown does not matter.
    model->selection().inspector.set(Inspector::scene);

    // Bottom-right picture-in-picture gives scale 0.34 and offsets of 0.58 both ways on the
    // selected overlay only.
    Looks(*model).applyOverlayLayout(OverlayLayoutPreset::pictureInPictureBottomRight);
    const Scene& framed = project().overlays[1].scene;
    EXPECT_EQ(framed.scale, 0.34);
    EXPECT_EQ(framed.offsetX, 0.58);
    EXPECT_EQ(framed.offsetY, 0.58);
    EXPECT_TRUE(framed.transformKeyframes.empty());
    EXPECT_EQ(project().overlays[0], untouched);
    expectCommitWithBuild();
}

TEST_F(LookCommands, TheSelectedTransitionGoesToEverySceneButTheFirst) {
    // Scene 0 gets a one-second wipe and scene 2 a half-second dissolve, so it shows whose
    // transition spreads.
    reopenWith(0, [](Scene& s) {
        s.transition = TransitionKind::wipe;
        s.transitionDuration = 1;
    });
    reopenWith(2, [](Scene& s) {
        s.transition = TransitionKind::dissolve;
        s.transitionDuration = 0.5;
    });
    const Scene first = scene(0);
    // Selecting scene 2 spreads its dissolve to scenes 1 to 3, while scene 0 keeps its own
    // transition.
    model->selection().selectedSceneID.set(sceneID(2));

    Looks(*model).applySelectedTransitionToAll();
    EXPECT_EQ(scene(0), first);
    for (std::size_t index : {1u, 2u, 3u}) {
        EXPECT_EQ(scene(index).transition, TransitionKind::dissolve);
        EXPECT_EQ(scene(index).transitionDuration, 0.5);
    }
    expectCommitWithBuild();

    // The first scene's own transition reaches the others but stays its own.
    model->selection().selectedSceneID.set(sceneID(0));
    Looks(*model).applySelectedTransitionToAll();
    EXPECT_EQ(scene(0), first);
    EXPECT_EQ(scene(3).transition, TransitionKind::wipe);
    EXPECT_EQ(scene(3).transitionDuration, 1);
}

} // namespace
} // namespace norvo::editor
