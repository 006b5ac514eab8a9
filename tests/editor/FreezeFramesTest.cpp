// Freeze frames: the frame at the playhead written as a picture and added as
// a two-second still, read from small generated movies.

#include "editor/commands/edits/FreezeFrames.h"
#include "BlockedFolders.h"
#include "SceneMediaFixture.h"
#include "SignalCounter.h"
#include "editor/commands/work/MediaImport.h"

#include "editor/EditableDocument.h"
#include "editor/pictures/FreezeFrameImage.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <functional>

namespace norvo::editor::test {
namespace {

namespace fs = std::filesystem;

// Drives the whole command through the model; the still and the split only appear once the queued
// jobs have run.
class FreezeFrameCommand : public SceneMediaFixture {
protected:
    // Opens `start`, selects scene `selected`, puts the playhead at `playhead`
    // and freezes the frame there.
    void freeze(const FramblyProject& start, std::size_t selected, double playhead) {
        open(start);
        model->playback().playhead.set(playhead);
        model->selection().selectedSceneID.set(start.scenes.at(selected).id);
        // The command only starts the work; runJobs lets the queued jobs finish, so the picture is
        // written and the project changed before the test looks.
        editor::FreezeFrames(*model).freezeFrameAtPlayhead();
        runJobs();
    }

    // Loads the still from the file its scene points to, so a test can check the pixels actually
    // written.
    QImage picture(std::size_t index) const { return QImage(QString::fromStdString(scene(index).path)); }
    QString stillFolder() const { return freezeFrameFolder(*environment.folders); }
};

// The still every freeze of `source` makes, but for its identifier and path,
// framed by `framing`.
Scene expectedStill(const Scene& still, const Scene& source, const VisualTransform& framing) {
    // Starts from a default Scene, so every field not set here must hold its default in the still
    // for the equality checks to pass. Only fit and background treatment come from the source, and
    // the framing from `framing`.
    Scene expected;
    expected.id = still.id;
    expected.path = still.path;
    expected.kind = MediaKind::image;
    expected.sourceDuration = 0;
    expected.imageDuration = 2;
    expected.transition = TransitionKind::cut;
    expected.transitionDuration = 0.35;
    expected.fit = source.fit;
    expected.backgroundTreatment = source.backgroundTreatment;
    expected.backgroundBlur = 0.5;
    expected.backgroundDim = 0.15;
    expected.scale = framing.scale;
    expected.offsetX = framing.x;
    expected.offsetY = framing.y;
    expected.opacity = framing.opacity;
    expected.rotation = 0;
    expected.photoMotion = PhotoMotion::none;
    expected.cropPreset = CropPreset::original;
    expected.adjustments = VisualAdjustments::neutral();
    expected.volume = 1;
    expected.playbackRate = 1;
    expected.ducksMusic = true;
    return expected;
}

// With a 10 s movie, six frames a second, frozen at 4 s: the first part keeps the scene's
// identifier and runs 4 s. Then comes the 2 s still, then the remaining 6 s as a new scene. The
// text at 6 s moves by the still's 2 s to 8 s and is relinked to that new scene. The text at 2 s
// lies before the cut and stays as it was.
TEST_F(FreezeFrameCommand, InTheMiddleTheSceneSplitsAroundTheStillAndItsLaterItemsMoveOn) {
    FramblyProject start = projectOf({});
    start.scenes.push_back(movieScene("index.mp4", 10));
    const Uuid id = start.scenes[0].id;
    TextOverlay early, late;
    early.start = 2;
    early.duration = 1;
    early.linkedSceneID = id;
    late.start = 6;
    late.duration = 1;
    late.linkedSceneID = id;
    start.texts = {early, late};

    freeze(start, 0, 4);

    ASSERT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(scene(0).id, id);
    EXPECT_NEAR(scene(0).duration(), 4, 1e-9);
    EXPECT_EQ(scene(1), expectedStill(scene(1), start.scenes[0], {}));
    EXPECT_NEAR(scene(1).duration(), 2, 1e-9);
    EXPECT_NEAR(scene(2).duration(), 6, 1e-9);
    // The rest resumes 4 s into the file, where the cut was made.
    EXPECT_NEAR(scene(2).trimStart, 4, 1e-9);
    EXPECT_EQ(project().texts.at(0), early);
    EXPECT_NEAR(project().texts.at(1).start, 8, 1e-9);
    EXPECT_EQ(project().texts.at(1).linkedSceneID, scene(2).id);

    const QFileInfo file(QString::fromStdString(scene(1).path));
    EXPECT_EQ(file.absolutePath(), stillFolder());
    // The name is "Freeze-", then an upper-case version-4 UUID, then ".png".
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral(
                        "^Freeze-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\.png$"))
                    .match(file.fileName())
                    .hasMatch())
        << file.fileName().toStdString();
    const QImage still = picture(1);
    ASSERT_EQ(still.size(), QSize(64, 48));
    EXPECT_EQ(frameIndexAt(still, {32, 24}), 24) << "the frame at 4 s of 6 a second";

    EXPECT_EQ(model->selection().selectedSceneID(), scene(1).id);
    // The thumbnail is 160 by 100 even though the still itself is 64 by 48.
    EXPECT_EQ(QImage::fromData(model->analysis().thumbnails().at(scene(1).id).png()).size(), QSize(160, 100));
    EXPECT_FALSE(model->status().isLoading());
    EXPECT_FALSE(model->status().errorMessage());
    // The split and the added still together make a single undo step.
    EXPECT_EQ(undoSteps(), 1u);

    const std::string path = scene(1).path;
    model->undo();
    EXPECT_EQ(project(), start);
    EXPECT_TRUE(fs::exists(path)) << "the picture stays";
}

// No split happens here: the scene stays whole and the still goes after it. At 0.03 s, 0.03 × 6
// rounds down to frame 0. At 9.97 s the result is 59, the last of 60 frames, and a playhead at 12
// s, past the scene, also gives the last frame.
TEST_F(FreezeFrameCommand, NearOrPastAnEndTheStillFollowsTheWholeScene) {
    struct Case {
        double playhead;
        int frame;
    };
    // 6 frames a second: 0.03 s shows frame 0, 9.97 s and anything later the last.
    for (const Case& c : {Case{0.03, 0}, Case{9.97, 59}, Case{12, 59}}) {
        SCOPED_TRACE(c.playhead);
        FramblyProject start = projectOf({});
        start.scenes.push_back(movieScene("index.mp4", 10));
        start.scenes.push_back(video(5));
        freeze(start, 0, c.playhead);
        ASSERT_EQ(project().scenes.size(), 3u);
        EXPECT_EQ(scene(0), start.scenes[0]);
        EXPECT_EQ(scene(1).kind, MediaKind::image);
        EXPECT_EQ(scene(2), start.scenes[1]);
        EXPECT_EQ(model->selection().selectedSceneID(), scene(1).id);
        EXPECT_EQ(frameIndexAt(picture(1), {32, 24}), c.frame);
    }
}

TEST_F(FreezeFrameCommand, TheFrameIsTakenAtTheSourceTimeOfThePlayhead) {
    // Rate 2 from 1 s in: 3 s into the scene shows the file at 7 s.
    FramblyProject start = projectOf({});
    Scene fast = movieScene("index.mp4", 10);
    fast.trimStart = 1;
    fast.playbackRate = 2;
    start.scenes.push_back(fast);
    freeze(start, 0, 3);
    ASSERT_EQ(project().scenes.size(), 3u);
    // From the comment's 7 s: 7 × 6 frames a second is frame 42.
    EXPECT_EQ(frameIndexAt(picture(1), {32, 24}), 42);
}

// Portrait.mp4 must match the upright reference picture. A 90° turn makes a 64 by 36 clip 36 by 64
// with red on the right. A vertical flip keeps the size and puts red at the bottom. Cropping to
// the lower half leaves 64 by 18, all blue.
TEST_F(FreezeFrameCommand, ThePictureIsUprightTurnedFlippedAndCroppedAsTheSceneShowsIt) {
    const QImage upright(media("portrait-upright.png"));
    ASSERT_EQ(upright.size(), QSize(36, 64));
    // Read from the reference picture, so the test does not fix which side red is on.
    const bool redLeft = isRed(upright.pixelColor(4, 32));
    struct Case {
        const char* name;
        std::function<void(Scene&)> set;
        QSize size;
        std::vector<std::pair<QPoint, bool>> red; // probes: red or blue
    };
    const std::vector<Case> cases = {
        {"portrait.mp4", [](Scene&) {}, {36, 64}, {{{4, 32}, redLeft}, {{31, 32}, !redLeft}}},
        {"clip.mp4", [](Scene& s) { s.rotation = 90; }, {36, 64}, {{{4, 32}, false}, {{31, 32}, true}}},
        {"clip.mp4",
         [](Scene& s) { s.flippedVertically = true; },
         {64, 36},
         {{{32, 4}, false}, {{32, 31}, true}}},
        {"clip.mp4",
         [](Scene& s) {
             s.cropY = 0.5;
             s.cropHeight = 0.5;
         },
         {64, 18},
         {{{32, 2}, false}, {{32, 15}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramblyProject start = projectOf({});
        start.scenes.push_back(movieScene(c.name, 0.4));
        c.set(start.scenes[0]);
        freeze(start, 0, 0.2);
        ASSERT_EQ(project().scenes.size(), 3u);
        const QImage still = picture(1);
        ASSERT_EQ(still.size(), c.size);
        for (const auto& [at, red] : c.red)
            EXPECT_TRUE(red ? isRed(still.pixelColor(at)) : isBlue(still.pixelColor(at)))
                << at.x() << ", " << at.y();
        // The turn, flip and crop are already in the pixels, so the still carries none, and
        // showing it does not apply them again.
        EXPECT_EQ(scene(1).rotation, 0);
        EXPECT_FALSE(scene(1).flippedVertically);
        EXPECT_FALSE(scene(1).hasCustomCrop());
    }
}

// The keyframes run over the 10 s scene, so 2.5 s is progress 0.25. That gives scale 1 + 0.25 × 1
// = 1.25, x 0.1, y −0.05 and opacity 1 − 0.25 × 0.5 = 0.875.
TEST_F(FreezeFrameCommand, TheStillTakesTheKeyframedFramingButNotTheLook) {
    FramblyProject start = projectOf({});
    Scene zoomed = movieScene("index.mp4", 10);
    zoomed.transformKeyframes = {
        TransformKeyframe::make({.progress = 0}),
        TransformKeyframe::make(
            {.progress = 1, .scale = 2, .x = 0.4, .y = -0.2, .rotation = 30, .opacity = 0.5})};
    zoomed.adjustments = VisualAdjustments::make({.exposure = 1, .saturation = -1});
    zoomed.fit = FitMode::fit;
    zoomed.backgroundTreatment = BackgroundTreatment::blur;
    start.scenes.push_back(zoomed);

    freeze(start, 0, 2.5);

    ASSERT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(scene(1), expectedStill(scene(1), zoomed, {1.25, 0.1, -0.05, 0, 0.875}));
    // The frame's own colour: the look would have greyed and brightened it.
    EXPECT_EQ(frameIndexAt(picture(1), {32, 24}), 15);
}

// The four cases are a missing file, a file with no media, a still folder that cannot be written
// to, and a file standing where the folder should be. Each must set its message and leave the
// project unchanged.
TEST_F(FreezeFrameCommand, AFrameThatCannotBeMadeOrWrittenIsAnErrorAndAddsNothing) {
    touch("notes.txt");
    struct Case {
        std::string path;
        const FolderBlock* block;
        QString message;
    };
    const QString failed = QStringLiteral("The freeze frame could not be created: ");
    const std::vector<Case> cases = {
        {(folder / "gone.mp4").string(), nullptr,
         failed + QStringLiteral("The source file \u201Cgone.mp4\u201D could not be found.")},
        {(folder / "notes.txt").string(), nullptr,
         failed + QStringLiteral("\u201Cnotes.txt\u201D does not contain supported video or audio.")},
        {(media_ / "index.mp4").string(), &unwritableFolder,
         failed + QStringLiteral(
                      "A still image could not be rendered: The freeze-frame file could not be created.")},
        {(media_ / "index.mp4").string(), &fileInTheWay,
         failed + QStringLiteral("The folder \u201CFreeze Frames\u201D could not be created: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        blockFolder(stillFolder().toStdString(), c.block);
        FramblyProject start = projectOf({10});
        start.scenes[0].path = c.path;
        // Clears the previous case's message, so each case's message is checked on its own.
        model->status().errorMessage.set(std::nullopt);
        freeze(start, 0, 4);
        expectRefused(start, c.message);
    }
}

// A photo is selected, then an export is running, then an import is still pending. None of these
// makes a still, and the folder is never even created.
TEST_F(FreezeFrameCommand, NothingHappensForAPhotoWhileExportingOrWhileMediaIsAdded) {
    FramblyProject start = projectOf({10});
    start.scenes.push_back(photo(3));
    open(start);
    model->selection().selectedSceneID.set(scene(1).id);
    editor::FreezeFrames(*model).freezeFrameAtPlayhead();
    model->selection().selectedSceneID.set(scene(0).id);
    model->exportState().isExporting.set(true);
    editor::FreezeFrames(*model).freezeFrameAtPlayhead();
    model->exportState().isExporting.set(false);
    // The import's jobs have not run yet, so it is still in progress when the freeze is asked for.
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/a.mov")});
    editor::FreezeFrames(*model).freezeFrameAtPlayhead();
    runJobs();
    EXPECT_EQ(project().scenes.size(), 3u) << "only the added clip";
    EXPECT_FALSE(fs::exists(stillFolder().toStdString()));
}

TEST_F(FreezeFrameCommand, TheStillGoesWhereTheUnchangedSceneIsNowAndAChangedSceneGetsNone) {
    // Another scene put before it meanwhile: the still follows the scene.
    FramblyProject start = projectOf({});
    start.scenes.push_back(movieScene("index.mp4", 10));
    TextOverlay late;
    late.start = 6;
    late.linkedSceneID = start.scenes[0].id;
    start.texts = {late};
    open(start);
    model->playback().playhead.set(4);
    model->selection().selectedSceneID.set(scene(0).id);
    editor::FreezeFrames(*model).freezeFrameAtPlayhead();
    // The project is edited and committed after the command starts but before its jobs run, so the
    // still must be placed against the changed project.
    editableDocument(*model).project.edit(
        [](FramblyProject& project) { project.scenes.insert(project.scenes.begin(), video(3)); });
    model->commit(true);
    runJobs();
    ASSERT_EQ(project().scenes.size(), 4u);
    EXPECT_EQ(scene(1).id, start.scenes[0].id);
    EXPECT_NEAR(scene(1).duration(), 4, 1e-9);
    EXPECT_EQ(scene(2).kind, MediaKind::image);
    // The text at 6 s moves by the inserted 3 s scene and the 2 s still: 6 + 3 + 2 = 11.
    EXPECT_NEAR(project().texts.at(0).start, 11, 1e-9);
    EXPECT_EQ(frameIndexAt(picture(2), {32, 24}), 24) << "the frame asked for";

    // The scene trimmed meanwhile: nothing is added, nothing said.
    open(start);
    model->selection().selectedSceneID.set(scene(0).id);
    editor::FreezeFrames(*model).freezeFrameAtPlayhead();
    // Trimming the scene changes it, so the pending still is dropped without an error.
    editableDocument(*model).project.edit([](FramblyProject& project) { project.scenes[0].trimEnd = 2; });
    model->commit(true);
    const FramblyProject trimmed = project();
    runJobs();
    EXPECT_EQ(project(), trimmed);
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_FALSE(model->status().isLoading());
}

} // namespace
} // namespace norvo::editor::test
