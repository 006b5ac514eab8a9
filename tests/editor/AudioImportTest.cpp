// Adding sound files as audio clips, with their waveforms read from small
// generated files.

#include "editor/commands/work/AudioImport.h"
#include "MediaImportFixture.h"
#include "SignalCounter.h"
#include "editor/EditableDocument.h"
#include "editor/commands/work/MediaImport.h"

#include <fstream>

namespace norvo::editor::test {
namespace {

namespace fixtures = norvo::testing;

// Builds the suite's sound files once with ffmpeg's lavfi sources: tones of 1, 2 and 0.5 s in
// three codecs, tones of 0.04 and 0.05 s on either side of the shortest length accepted, a movie
// with sound and one without. Tests find them through file().
class AudioImportTest : public MediaImportFixture {
protected:
    static void SetUpTestSuite() {
        const auto commands = [](const std::filesystem::path& folder) {
            const auto out = [&](const char* name) { return fixtures::quoted(folder / name); };
            return std::vector<std::string>{
                "-f lavfi -i sine=f=440:r=48000:d=1 -c:a pcm_s16le " + out("tone.wav"),
                "-f lavfi -i sine=f=660:r=48000:d=2 -c:a aac " + out("take.m4a"),
                "-f lavfi -i sine=f=880:r=48000:d=0.5 -c:a libmp3lame " + out("blip.mp3"),
                "-f lavfi -i sine=f=440:r=48000:d=0.04 -c:a pcm_s16le " + out("tiny.wav"),
                "-f lavfi -i sine=f=440:r=48000:d=0.05 -c:a pcm_s16le " + out("short.wav"),
                "-f lavfi -i color=red:s=64x36:r=25:d=1 -f lavfi -i sine=f=440:r=48000:d=1 -pix_fmt yuv420p "
                "-c:v libx264 -c:a aac -shortest " +
                    out("clip.mp4"),
                "-f lavfi -i color=blue:s=64x36:r=25:d=1 -pix_fmt yuv420p -c:v libx264 " + out("mute.mp4"),
            };
        };
        fixtureFolder =
            fixtures::ffmpegFixtureFolder("norvo-audio-import-fixtures", commands, "empty, letter",
                                          [](const std::filesystem::path& folder) {
                                              // Written directly rather than by ffmpeg: empty.wav
                                              // has no bytes and letter.wav holds only text, for
                                              // the "empty" and "not media" refusals.
                                              std::ofstream(folder / "empty.wav").close();
                                              std::ofstream(folder / "letter.wav")
                                                  << "Dear listener, this is no sound.\n";
                                          });
    }

    // Gives a fixture path as the QString that addAudioFiles and the panel answers take.
    static QString file(const std::string& name) {
        return QString::fromStdString((fixtureFolder / name).string());
    }

    // Shared by every test in the suite. It is set once in SetUpTestSuite and only read
    // afterwards.
    static inline std::filesystem::path fixtureFolder;
};

TEST_F(AudioImportTest, ClipsStartAtThePlayheadWithTheirWaveformsAndTheLastIsSelected) {
    // Two 10 s scenes put the playhead of 12.5 inside scene 1, which runs from 10 to 20, so the
    // clips are expected to link to that scene.
    FramblyProject start = projectOf({10, 10});
    TextOverlay title;
    title.duration = 2;
    start.texts = {title};
    open(start);
    model->selection().selectedSceneID.set(scene(1).id);
    model->selection().selectedTextID.set(title.id);
    model->playback().playhead.set(12.5);

    // The three files are added in one call, and the whole import becomes a single undo step.
    editor::AudioImport(*model).addAudioFiles({file("tone.wav"), file("take.m4a"), file("blip.mp3")});
    EXPECT_TRUE(model->status().isLoading());
    model->playback().playhead.set(3); // read once, when asked
    runJobs();

    const std::vector<AudioClip>& clips = project().audioClips;
    ASSERT_EQ(clips.size(), 3u);
    const double lengths[] = {1, 2, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Every clip starts at 12.5, the playhead at the time of the call, and not at 3, where it
        // was moved before the jobs ran.
        EXPECT_EQ(clips[i].start, 12.5);
        EXPECT_NEAR(clips[i].sourceDuration, lengths[i], 0.06);
        EXPECT_EQ(clips[i].trimStart, 0);
        EXPECT_EQ(clips[i].trimEnd, 0);
        EXPECT_EQ(clips[i].playbackRate, 1);
        EXPECT_EQ(clips[i].volume, 1);
        EXPECT_EQ(clips[i].fadeIn, 0);
        EXPECT_EQ(clips[i].fadeOut, 0);
        EXPECT_TRUE(clips[i].ducksMusic);
        EXPECT_FALSE(clips[i].sourceSceneID);
        // Linked by the commit to the scene under its start.
        EXPECT_EQ(clips[i].linkedSceneID, scene(1).id);
        // Each clip's waveform has 320 samples and is stored under the clip's id by the import
        // itself.
        EXPECT_EQ(model->analysis().audioWaveforms().at(clips[i].id).samples.size(), 320u);
    }
    EXPECT_EQ(clips[0].path, file("tone.wav").toStdString());
    // The last clip added is selected and the audio inspector is shown. The scene and text
    // selections made before the import stay as they were.
    EXPECT_EQ(model->selection().selectedAudioID(), clips[2].id);
    EXPECT_EQ(model->selection().inspector(), Inspector::audio);
    EXPECT_EQ(model->selection().selectedSceneID(), scene(1).id);
    EXPECT_EQ(model->selection().selectedTextID(), title.id);
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(model->status().isLoading());
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Added 3 audio clips."));
    // The waveforms came with the import: no second reading started.
    EXPECT_FALSE(model->analysis().audioAnalysisTask());
}

// Each file turned away is named with the reason, where there is one.
TEST_F(AudioImportTest, ShortSilentOrUnreadableFilesAreSkippedAndNamed) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> added;
        std::optional<QString> line;
    };
    // The status line names up to two refused files with their reasons. A third is counted as "and
    // 1 more", and when nothing is added a hint to try another file follows. missing.wav has no
    // reason shown because it falls into that count.
    const std::vector<Case> cases = {
        {"0.04 s is too short, 0.05 s is enough",
         {"tiny.wav", "short.wav"},
         {"short.wav"},
         QStringLiteral("Added 1 audio clip. Could not add tiny.wav (too short).")},
        {"a clip's sound is taken, a clip without sound is not",
         {"clip.mp4", "mute.mp4"},
         {"clip.mp4"},
         QStringLiteral("Added 1 audio clip. Could not add mute.mp4 (no sound).")},
        {"nothing readable",
         {"mute.mp4", "tiny.wav", "missing.wav"},
         {},
         QStringLiteral("Could not add mute.mp4 (no sound), tiny.wav (too short) and 1 more. Try another "
                        "system-readable audio file.")},
        {"an empty file and one that is no media",
         {"tone.wav", "empty.wav", "letter.wav"},
         {"tone.wav"},
         QStringLiteral("Added 1 audio clip. Could not add empty.wav (empty), letter.wav (not media).")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The project is opened twice: first to get a scene, then again with an existing clip at
        // index 0, so the clips added are read from index 1 on.
        open(projectOf({5}));
        AudioClip existing = audioClip(0, 1);
        FramblyProject withClip = project();
        withClip.audioClips = {existing};
        open(withClip);
        model->selection().selectedAudioID.set(existing.id);
        std::vector<QString> files;
        for (const std::string& name : c.files)
            files.push_back(file(name));

        editor::AudioImport(*model).addAudioFiles(files);
        runJobs();

        std::vector<std::string> added;
        // Only the file names are compared, because the fixture folder differs between runs.
        for (std::size_t i = 1; i < project().audioClips.size(); ++i)
            added.push_back(std::filesystem::path(project().audioClips[i].path).filename().string());
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(model->status().statusMessage(), c.line)
            << model->status().statusMessage().value_or("").toStdString();
        // One undo step when anything is added, none otherwise. A fruitless import also leaves no
        // audio clip selected, even though the existing clip was selected before.
        EXPECT_EQ(undoSteps(), c.added.empty() ? 0u : 1u);
        if (c.added.empty()) {
            EXPECT_FALSE(model->selection().selectedAudioID());
        }
        EXPECT_FALSE(model->status().isLoading());
    }
}

TEST_F(AudioImportTest, NothingHappensWithoutScenesOrWhileExporting) {
    SignalCounter loading(model->status().isLoading);
    // Three calls that each do nothing: one with no project open, one with an empty list, and one
    // while exporting. isLoading never changes and no status message is set.
    editor::AudioImport(*model).addAudioFiles({file("tone.wav")});
    open(projectOf({5}));
    editor::AudioImport(*model).addAudioFiles({});
    model->exportState().isExporting.set(true);
    editor::AudioImport(*model).addAudioFiles({file("tone.wav")});
    runJobs();
    EXPECT_EQ(loading.count(), 0);
    EXPECT_TRUE(project().audioClips.empty());
    EXPECT_FALSE(model->status().statusMessage());
}

TEST_F(AudioImportTest, ThePanelAsksForSoundFiles) {
    open(projectOf({5}));
    // The panel's answer is queued before chooseAudio, so the fake panel returns tone.wav for the
    // request.
    environment.panels->openAnswers.push_back({file("tone.wav")});
    editor::AudioImport(*model).chooseAudio();
    runJobs();
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& request = environment.panels->openRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Add Audio"));
    EXPECT_EQ(request.prompt, QStringLiteral("Add Audio"));
    EXPECT_TRUE(request.allowsMultipleSelection);
    // The panel's types take sound files such as m4a but not the mp4 movie type, although
    // addAudioFiles itself accepts a movie's sound.
    EXPECT_TRUE(request.fileTypes.contains(QStringLiteral("m4a")));
    EXPECT_FALSE(request.fileTypes.contains(QStringLiteral("mp4")));
    EXPECT_EQ(project().audioClips.size(), 1u);
}

TEST_F(AudioImportTest, AnImportThatEndsAfterNewOrOpenBringsNothing) {
    open(projectOf({5}));
    editor::AudioImport(*model).addAudioFiles({file("tone.wav"), file("take.m4a")});
    // One background job runs and settles; then the document's generation is renewed and another
    // project is opened. The older import's results are expected to be dropped once the remaining
    // jobs finish.
    environment.backgroundExecutor->runOne();
    environment.settle();
    editableDocument(*model).renewGeneration();
    const FramblyProject opened = projectOf({3});
    open(opened);
    SignalCounter waveforms(model->analysis().audioWaveforms);
    SignalCounter selection(model->selection().selectedAudioID);
    runJobs();
    // The opened project comes through unchanged, and no waveform, selection, status or loading
    // signal fires for the stale import.
    EXPECT_EQ(project(), opened);
    EXPECT_EQ(waveforms.count(), 0);
    EXPECT_EQ(selection.count(), 0);
    EXPECT_FALSE(model->status().statusMessage());
    EXPECT_FALSE(model->status().isLoading());
}

// --- Drops -------------------------------------------------------------------

TEST_F(AudioImportTest, ADropIsSortedIntoScenesAndAudioClips) {
    // The drop mixes a sound file given directly, a movie path and a folder. The folder holds a
    // sound file one level down, a picture and a text file that neither import takes.
    open(projectOf({5}));
    std::filesystem::create_directories(folder / "dropped/inner");
    std::filesystem::copy_file(fixtureFolder / "tone.wav", folder / "dropped/inner/song.wav");
    touch("dropped/pic.png");
    touch("dropped/notes.txt");
    QStringList lines;
    // Every status message is recorded, because the two imports each post their own line and the
    // last one would overwrite the first.
    model->status().statusMessage.observe(&model->status().statusMessage.signal(), [&] {
        lines << model->status().statusMessage().value_or(QString());
    });

    editor::MediaImport(*model).addDroppedFiles(
        {file("take.m4a"), QStringLiteral("/media/clip.mp4"), at("dropped")});
    EXPECT_FALSE(model->status().isLoading()) << "sorting is not loading";
    runJobs();

    // Media: every file given directly and the pictures in the folder; the
    // sound file given directly is also tried as media and named.
    ASSERT_EQ(project().scenes.size(), 3u);
    EXPECT_EQ(scene(1).path, "/media/clip.mp4");
    EXPECT_EQ(scene(2).path, (folder / "dropped/pic.png").string());
    ASSERT_EQ(project().audioClips.size(), 2u);
    EXPECT_EQ(project().audioClips[0].path, file("take.m4a").toStdString());
    EXPECT_EQ(project().audioClips[1].path, (folder / "dropped/inner/song.wav").string());
    // The order in which the two imports finish is not fixed, so the lines are sorted before
    // comparing.
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Added 2 audio clips."),
                                  QStringLiteral("Added 2 media items. Could not add take.m4a.")}));
    EXPECT_FALSE(model->status().isLoading());
    // Two undo steps, one from the media import and one from the audio import.
    EXPECT_EQ(undoSteps(), 2u);
}

TEST_F(AudioImportTest, OnAnEmptyProjectADropAddsItsClipsButNotItsSound) {
    // On a project with no scenes the movie becomes a scene, but tone.wav is not added as a clip
    // even though that scene now exists.
    editor::MediaImport(*model).addDroppedFiles({QStringLiteral("/media/clip.mp4"), file("tone.wav")});
    runJobs();
    EXPECT_EQ(project().scenes.size(), 1u);
    EXPECT_TRUE(project().audioClips.empty());
}

TEST_F(AudioImportTest, ADropWithoutMediaOrSoundIsAnError) {
    touch("plain/notes.txt");
    // A hidden .wav does not count as a sound file here, so the drop finds nothing and reports the
    // error without inspecting any file.
    touch("plain/.hidden.wav");
    editor::MediaImport(*model).addDroppedFiles({at("plain")});
    runJobs();
    EXPECT_EQ(model->status().errorMessage(),
              QStringLiteral("No supported clips, photos or audio files were found."));
    EXPECT_EQ(environment.engine->inspectCount, 0);
}

TEST_F(AudioImportTest, OverlappingImportsOfBothKindsKeepLoadingUntilTheLastEnds) {
    open(projectOf({5}));
    // Each entry pairs the loading flag with the number of scenes plus clips at the moment it
    // changed.
    std::vector<std::pair<bool, std::size_t>> changes; // the flag, and clips plus scenes then
    model->status().isLoading.observe(&model->status().isLoading.signal(), [&] {
        changes.emplace_back(model->status().isLoading(),
                             project().scenes.size() + project().audioClips.size());
    });
    editor::AudioImport(*model).addAudioFiles({file("tone.wav"), file("take.m4a"), file("blip.mp3")});
    editor::MediaImport(*model).addMedia({QStringLiteral("/media/a.mov")});
    runJobs();
    // Loading turns on once with the single scene and turns off once, after both imports end, with
    // 2 scenes and 3 clips.
    EXPECT_EQ(changes, (std::vector<std::pair<bool, std::size_t>>{{true, 1}, {false, 5}}));
}

} // namespace
} // namespace norvo::editor::test
