// Detaching a clip's sound and replacing the file behind a scene, with the
// sound read from small generated movies and a probe the test controls.

#include "editor/commands/work/SceneMedia.h"
#include "SceneMediaFixture.h"
#include "SignalCounter.h"

#include "editor/commands/rules/MediaFileTypes.h"

namespace norvo::editor::test {
namespace {

using DetachAudio = SceneMediaFixture;
using ReplaceScene = SceneMediaFixture;

// --- Detaching the sound --------------------------------------------------------------

// A 12.4 s scene, then the scene with sound, trimmed, faster, quieter and
// faded, selected.
class DetachFixture : public SceneMediaFixture {
protected:
    void SetUp() override {
        SceneMediaFixture::SetUp();
        // The first scene lasts 12.4 s, so the voiced scene begins at 12.4 s on the timeline,
        // which is where the detached clip must start.
        FramblyProject start = projectOf({12.4});
        // Trim, rate, volume, fades and ducking are all set away from their defaults, so each can
        // be seen carried over to the clip.
        Scene voiced = movieScene("voice.mp4", 6);
        voiced.trimStart = 1;
        voiced.trimEnd = 1;
        voiced.playbackRate = 1.5;
        voiced.volume = 0.8;
        voiced.audioFadeIn = 0.3;
        voiced.audioFadeOut = 0.4;
        voiced.ducksMusic = false;
        start.scenes.push_back(voiced);
        open(start);
        // Kept as the reference for the muted scene and for the state after undo.
        original = voiced;
        model->selection().selectedSceneID.set(voiced.id);
    }

    Scene original;
};

TEST_F(DetachFixture, TheSoundBecomesASelectedClipInTheScenesPlaceAndTheSceneIsMuted) {
    // Detaching runs as background work: loading is on at once, and the project only changes when
    // runJobs drains the queued jobs.
    editor::SceneMedia(*model).detachSelectedAudio();
    EXPECT_TRUE(model->status().isLoading());
    runJobs();

    ASSERT_EQ(project().audioClips.size(), 1u);
    const AudioClip& clip = project().audioClips[0];
    EXPECT_EQ(clip.sourceSceneID, original.id);
    EXPECT_EQ(clip.linkedSceneID, original.id);
    EXPECT_EQ(clip.path, original.path);
    // The source length is read from the real file, within 0.06 s of its 6 s.
    EXPECT_NEAR(clip.sourceDuration, 6, 0.06);
    // The clip starts where the scene starts: right after the 12.4 s first scene.
    EXPECT_DOUBLE_EQ(clip.start, 12.4);
    EXPECT_EQ(clip.trimStart, 1);
    EXPECT_EQ(clip.trimEnd, 1);
    EXPECT_EQ(clip.playbackRate, 1.5);
    EXPECT_EQ(clip.volume, 0.8);
    EXPECT_EQ(clip.fadeIn, 0.3);
    EXPECT_EQ(clip.fadeOut, 0.4);
    EXPECT_FALSE(clip.ducksMusic);
    // A 320-sample waveform is stored under the new clip's id.
    EXPECT_EQ(model->analysis().audioWaveforms().at(clip.id).samples.size(), 320u);

    // The scene must differ from the original only in being muted.
    Scene muted = original;
    muted.muted = true;
    EXPECT_EQ(scene(1), muted);
    // The selection moves to the new clip and the inspector shows audio.
    EXPECT_EQ(model->selection().selectedAudioID(), clip.id);
    EXPECT_EQ(model->selection().inspector(), Inspector::audio);
    EXPECT_FALSE(model->status().isLoading());
    EXPECT_FALSE(model->status().errorMessage());
    // Adding the clip and muting the scene are one undo step.
    EXPECT_EQ(undoSteps(), 1u);

    // Undo removes the clip and unmutes the scene together.
    model->undo();
    EXPECT_TRUE(project().audioClips.empty());
    EXPECT_EQ(scene(1), original);
}

TEST_F(DetachFixture, TwoDetachesOfOneSceneGiveOneClip) {
    editor::SceneMedia(*model).detachSelectedAudio();
    // The second call comes before the first one's work has run, and still only one clip and one
    // step result.
    editor::SceneMedia(*model).detachSelectedAudio();
    runJobs();
    EXPECT_EQ(project().audioClips.size(), 1u);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->status().isLoading());
    // Once detached, the command no longer starts.
    SignalCounter loading(model->status().isLoading);
    // Reselects the scene because the detach moved the selection to the clip.
    model->selection().selectedSceneID.set(original.id);
    editor::SceneMedia(*model).detachSelectedAudio();
    EXPECT_EQ(loading.count(), 0);
}

TEST_F(DetachAudio, SoundThatCannotBeReadIsAnErrorAndChangesNothing) {
    struct Case {
        const char* name;
        std::string path;
    };
    // A movie with no sound track and a file that does not exist both end in the same error.
    for (const Case& c : {Case{"silent movie", (media_ / "index.mp4").string()},
                          Case{"missing file", (folder / "gone.mp4").string()}}) {
        SCOPED_TRACE(c.name);
        FramblyProject start = projectOf({10});
        start.scenes[0].path = c.path;
        open(start);
        // Cleared so that a message from the previous case cannot pass this one.
        model->status().errorMessage.set(std::nullopt);
        model->selection().selectedSceneID.set(scene(0).id);
        editor::SceneMedia(*model).detachSelectedAudio();
        runJobs();
        // Nothing changes: no clip is added and the scene is not muted.
        EXPECT_EQ(project(), start);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(model->status().errorMessage(),
                  QStringLiteral("The selected clip does not contain usable audio."));
        EXPECT_FALSE(model->status().isLoading());
    }
}

TEST_F(DetachAudio, NothingHappensForAPhotoOrWhileExporting) {
    FramblyProject start = projectOf({4});
    start.scenes.push_back(photo(3));
    open(start);
    SignalCounter loading(model->status().isLoading);
    model->selection().selectedSceneID.set(scene(1).id);
    // A photo is selected for the first call, then a video for the second while exporting.
    editor::SceneMedia(*model).detachSelectedAudio();
    model->selection().selectedSceneID.set(scene(0).id);
    model->exportState().isExporting.set(true);
    editor::SceneMedia(*model).detachSelectedAudio();
    runJobs();
    // Neither call started loading.
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(project(), start);
}

// --- Replacing the file ------------------------------------------------------------------

// A video scene showing 6 s of a 30 s file from 5 s on, with long fades.
Scene sixSecondWindow(double rate) {
    Scene scene = video(30);
    scene.trimStart = 5;
    // With 6 s shown at the given rate, 6 × rate seconds of source are used: at rate 1, trimEnd =
    // 30 − 5 − 6 = 19; at rate 2, trimEnd = 30 − 5 − 12 = 13.
    scene.trimEnd = 30 - 5 - 6 * rate;
    scene.playbackRate = rate;
    scene.audioFadeIn = 2.5;
    scene.audioFadeOut = 2.5;
    scene.scale = 1.4;
    scene.transition = TransitionKind::dissolve;
    return scene;
}

TEST_F(ReplaceScene, AVideoStartsTheNewFileAndKeepsItsLengthWhenTheFileIsLongEnough) {
    struct Case {
        double rate;
        double fileLength;
        double trimEnd;
        double duration;
        double fades;
        bool shorter;
    };
    // The new file is used from 0. A 20 s file at rate 1 keeps 6 s, so trimEnd = 20 − 6 = 14. At
    // rate 2 it needs 12 s, so trimEnd = 8. A 4 s file runs short: trimEnd 0, duration 4, each
    // fade 2, and the shorter message. A 5.995 s file keeps its 2.5 s fades and gets no message.
    for (const Case& c : {Case{1, 20, 14, 6, 2.5, false}, Case{1, 4, 0, 4, 2, true},
                          Case{2, 20, 8, 6, 2.5, false}, Case{1, 5.995, 0, 5.995, 2.5, false}}) {
        SCOPED_TRACE(::testing::Message() << c.rate << " " << c.fileLength);
        FramblyProject start = projectOf({3});
        start.scenes.push_back(sixSecondWindow(c.rate));
        TextOverlay title;
        // A text linked to the scene shows that linked items follow it, because the scene keeps
        // its id.
        title.start = 4;
        title.linkedSceneID = start.scenes[1].id;
        start.texts = {title};
        open(start);
        // Cleared so that only this replace's message is seen.
        model->status().statusMessage.set(std::nullopt);
        model->selection().selectedSceneID.set(scene(1).id);
        // The probe answer the test controls for voice.mp4: a video of fileLength seconds and a
        // true flag that the scene takes on as isHDR.
        answers["voice.mp4"] = {MediaKind::video, c.fileLength, true};
        environment.panels->openAnswers.push_back({media("voice.mp4")});

        editor::SceneMedia(*model).replaceSelectedScene();
        EXPECT_TRUE(model->status().isLoading());
        runJobs();

        Scene expected = start.scenes[1];
        expected.path = media("voice.mp4").toStdString();
        expected.sourceDuration = c.fileLength;
        expected.isHDR = true;
        expected.trimStart = 0;
        expected.trimEnd = c.trimEnd;
        expected.audioFadeIn = c.fades;
        expected.audioFadeOut = c.fades;
        // trimEnd is checked with a tolerance, then copied into expected, so floating-point
        // rounding cannot break the whole-scene comparison.
        EXPECT_NEAR(scene(1).trimEnd, c.trimEnd, 1e-9);
        expected.trimEnd = scene(1).trimEnd;
        EXPECT_EQ(scene(1), expected);
        EXPECT_NEAR(scene(1).duration(), c.duration, 1e-9);
        EXPECT_EQ(model->status().statusMessage(),
                  c.shorter ? std::optional<QString>(QStringLiteral(
                                  "The replacement is shorter, so this scene now ends earlier."))
                            : std::nullopt);
        // The same scene: its items stay with it.
        EXPECT_EQ(project().texts.at(0).linkedSceneID, scene(1).id);
        EXPECT_EQ(model->selection().selectedSceneID(), scene(1).id);
        EXPECT_TRUE(model->document().history().replacedSceneIDs().empty());
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_FALSE(model->status().isLoading());
        EXPECT_FALSE(model->status().errorMessage());
        // Undo restores the original path, trims and fades.
        model->undo();
        EXPECT_EQ(scene(1), start.scenes[1]);
    }
}

TEST_F(ReplaceScene, APhotoKeepsItsDurationAndTheNewPictureShowsAtOnce) {
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A real image is written so the replacement can be read for a thumbnail.
    ASSERT_TRUE(picture.save(at("red.png")));
    Scene shown = photo(5);
    shown.audioFadeIn = 1;
    open(FramblyProject{.scenes = {shown}});
    model->selection().selectedSceneID.set(shown.id);
    // The old thumbnail is set so its replacement can be seen.
    model->analysis().thumbnails.set({{shown.id, QByteArray("old")}});
    environment.panels->openAnswers.push_back({at("red.png")});

    editor::SceneMedia(*model).replaceSelectedScene();
    runJobs();

    Scene expected = shown;
    expected.path = at("red.png").toStdString();
    // A photo keeps its shown duration of 5 s whatever its new source length.
    expected.sourceDuration = 3;
    expected.isHDR = false;
    EXPECT_EQ(scene(0), expected);
    EXPECT_EQ(scene(0).duration(), 5);
    EXPECT_FALSE(model->status().statusMessage());
    const QImage thumbnail = QImage::fromData(model->analysis().thumbnails().at(shown.id).png());
    // The 160 × 100 thumbnail keeps the 64 × 40 picture's 8:5 shape, and its centre is red.
    EXPECT_EQ(thumbnail.size(), QSize(160, 100));
    EXPECT_TRUE(isRed(thumbnail.pixelColor(80, 50)));

    // One single-file panel offering only image types, because the selected scene is a photo.
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& request = environment.panels->openRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Replace Photo"));
    EXPECT_EQ(request.prompt, QStringLiteral("Replace"));
    EXPECT_FALSE(request.allowsMultipleSelection);
    EXPECT_EQ(request.fileTypes, MediaFileTypes::imageExtensions());
    EXPECT_TRUE(request.fileTypes.contains(QStringLiteral("png")));
    EXPECT_FALSE(request.fileTypes.contains(QStringLiteral("mp4")));
}

TEST_F(ReplaceScene, AVideosFilmstripAndWaveformAreEmptyUntilTheAnalysisReadsThem) {
    open(projectOf({4}));
    const Uuid id = scene(0).id;
    model->selection().selectedSceneID.set(id);
    MediaAnalysis& analysis = model->analysis();
    analysis.thumbnails.set({{id, QByteArray("old")}});
    analysis.sceneFilmstrips.set({{id, {QByteArray("old")}}});
    analysis.sceneWaveforms.set({{id, {{0.5f}}}});
    answers["voice.mp4"] = {MediaKind::video, 6, false};
    environment.panels->openAnswers.push_back({media("voice.mp4")});

    editor::SceneMedia(*model).replaceSelectedScene();
    // Only the probe is run before settling, so the state after the file is installed but before
    // analysis can be seen.
    environment.backgroundExecutor->runUntilIdle(); // the probe
    environment.settle();

    EXPECT_EQ(scene(0).path, media("voice.mp4").toStdString());
    // The thumbnail is already new, while the old filmstrip and waveform are dropped rather than
    // left showing the old file.
    EXPECT_NE(analysis.thumbnails().at(id), QByteArray("old"));
    EXPECT_FALSE(analysis.sceneFilmstrips().contains(id));
    EXPECT_FALSE(analysis.sceneWaveforms().contains(id));
    ASSERT_TRUE(analysis.sceneAnalysisTask());
    // A scene analysis is pending and not cancelled.
    EXPECT_FALSE(analysis.sceneAnalysisTask()->isCancelled());

    const OpenPanelRequest& request = environment.panels->openRequests.at(0);
    EXPECT_EQ(request.title, QStringLiteral("Replace Clip"));
    EXPECT_EQ(request.fileTypes, MediaFileTypes::movieExtensions());
    EXPECT_TRUE(request.fileTypes.contains(QStringLiteral("mp4")));
    EXPECT_FALSE(request.fileTypes.contains(QStringLiteral("png")));

    // Running the jobs finishes the analysis, which fills the filmstrip and a 320-sample waveform.
    runJobs();
    EXPECT_FALSE(analysis.sceneFilmstrips().at(id).empty());
    EXPECT_EQ(analysis.sceneWaveforms().at(id).samples.size(), 320u);
}

TEST_F(ReplaceScene, AFileThatCannotBeProbedOrIsOfTheOtherKindIsRefused) {
    struct Case {
        QString file;
        MediaKind kind;
        QString message;
    };
    // The first two cases offer a file of the other kind than the scene's, and their message names
    // the file; the third fails with a different reason.
    for (const Case& c : {
             Case{QStringLiteral("/media/still.png"), MediaKind::video,
                  QStringLiteral("The media could not be replaced: \u201Cstill.png\u201D does not contain "
                                 "supported video or audio.")},
             Case{QStringLiteral("/media/take.mov"), MediaKind::image,
                  QStringLiteral("The media could not be replaced: \u201Ctake.mov\u201D does not contain "
                                 "supported video or audio.")},
             Case{QStringLiteral("/media/bad.mov"), MediaKind::video,
                  QStringLiteral("The media could not be replaced: not media")},
         }) {
        SCOPED_TRACE(c.file.toStdString());
        // The scene is a video or a photo as each case needs, so the chosen file is the wrong kind
        // in the first two cases.
        const FramblyProject start{.scenes = {c.kind == MediaKind::video ? video(4) : photo(4)}};
        open(start);
        model->analysis().thumbnails.set({{start.scenes[0].id, QByteArray("old")}});
        model->status().errorMessage.set(std::nullopt);
        model->selection().selectedSceneID.set(start.scenes[0].id);
        environment.panels->openAnswers.push_back({c.file});
        editor::SceneMedia(*model).replaceSelectedScene();
        runJobs();
        EXPECT_EQ(project(), start);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_EQ(model->status().errorMessage(), c.message);
        // A refusal leaves the thumbnail as it was.
        EXPECT_EQ(model->analysis().thumbnails().at(start.scenes[0].id), QByteArray("old"));
        EXPECT_FALSE(model->status().isLoading());
    }
}

TEST_F(ReplaceScene, NothingHappensWithoutASceneAChosenFileOrWhileExporting) {
    open(projectOf({4}));
    SignalCounter loading(model->status().isLoading);
    // With no scene selected no panel is opened.
    editor::SceneMedia(*model).replaceSelectedScene(); // no scene selected
    EXPECT_TRUE(environment.panels->openRequests.empty());
    model->selection().selectedSceneID.set(scene(0).id);
    // No answer is queued, so the panel is cancelled after one request.
    editor::SceneMedia(*model).replaceSelectedScene(); // cancelled
    EXPECT_EQ(environment.panels->openRequests.size(), 1u);
    model->exportState().isExporting.set(true);
    environment.panels->openAnswers.push_back({QStringLiteral("/media/new.mov")});
    // While exporting no panel opens, so the count stays at 1.
    editor::SceneMedia(*model).replaceSelectedScene();
    EXPECT_EQ(environment.panels->openRequests.size(), 1u);
    runJobs();
    // None of the three calls set loading.
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(ReplaceScene, InstallingNeedsTheSceneAndItsKind) {
    open(projectOf({4}));
    const Uuid id = scene(0).id;
    // An id that matches no scene is refused.
    EXPECT_FALSE(editor::SceneMedia(*model).installReplacement(Uuid::random(), QStringLiteral("/m/a.mov"),
                                                               MediaKind::video, 5, false, std::nullopt));
    // An image cannot replace a video scene.
    EXPECT_FALSE(editor::SceneMedia(*model).installReplacement(id, QStringLiteral("/m/a.png"),
                                                               MediaKind::image, 3, false, std::nullopt));
    EXPECT_EQ(undoSteps(), 0u);
    model->analysis().thumbnails.set({{id, QByteArray("old")}});
    // With the final argument empty, the old thumbnail is removed rather than kept; the installed
    // scene is returned and matches the project's.
    const std::optional<Scene> installed = editor::SceneMedia(*model).installReplacement(
        id, QStringLiteral("/m/a.mov"), MediaKind::video, 5, false, std::nullopt);
    ASSERT_TRUE(installed);
    EXPECT_EQ(*installed, scene(0));
    EXPECT_EQ(installed->path, "/m/a.mov");
    EXPECT_FALSE(model->analysis().thumbnails().contains(id)) << "no picture: none shown";
    EXPECT_EQ(undoSteps(), 1u);
}

} // namespace
} // namespace norvo::editor::test
