// Choosing, removing, moving and tidying the music, and placing audio clips.

#include "EditingFixture.h"
#include "PreviewBuilds.h"
#include "TestScenes.h"
#include "editor/commands/edits/AudioTiming.h"
#include "editor/commands/edits/Music.h"
#include "editor/commands/session/ProjectFiles.h"

#include "editor/EditableDocument.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fixtures = norvo::testing;
using test::audioClip;
using test::runJobs;
using test::video;

// 8 s of two 4 s scenes cut at 4 s, a beat marker at 4.25 s, unedited.
class MusicCommands : public test::EditingFixture {
protected:
    // Runs once for the whole suite and builds, in the shared folder_, the sound files that every
    // test chooses from.
    static void SetUpTestSuite() {
        // Each command makes a 48 kHz 16-bit PCM WAV from a generated sine: tone.wav lasts 2 s and
        // short.wav 1 s. The install test reads that 2 s back as sourceDuration.
        const auto commands = [](const std::filesystem::path& folder) {
            return std::vector<std::string>{
                "-f lavfi -i sine=f=440:r=48000:d=2 -c:a pcm_s16le " + fixtures::quoted(folder / "tone.wav"),
                "-f lavfi -i sine=f=660:r=48000:d=1 -c:a pcm_s16le " + fixtures::quoted(folder / "short.wav"),
            };
        };
        // notes.mp3 carries a sound file's extension but holds plain text, so the panel offers it
        // while reading it as sound fails.
        const auto notSound = [](const std::filesystem::path& folder) {
            std::ofstream(folder / "notes.mp3") << "not a sound file\n";
        };
        folder_ = fixtures::ffmpegFixtureFolder("norvo-music-fixtures", commands, "1", notSound);
    }
    // Turns a fixture file name into the full path, as the QString an open panel answers with.
    static QString path(const std::string& name) { return QString::fromStdString((folder_ / name).string()); }

    // Each test starts without music. Tests that need music call openWith again, which opens a
    // fresh project in place of this one.
    void SetUp() override {
        EditingFixture::SetUp();
        openWith(std::nullopt);
    }
    // Every call opens a new project, so a test that loops over cases calls this before each case
    // to start from the same state. Audio clips default to none.
    void openWith(std::optional<MusicTrack> music, std::vector<AudioClip> clips = {}) {
        FramblyProject project = AppModel::emptyProject();
        project.scenes = {video(4), video(4)};
        project.beatMarkers = {4.25};
        project.music = std::move(music);
        project.audioClips = std::move(clips);
        open(project);
    }
    // Sets only path, sourceDuration and start; every other field keeps its MusicTrack default.
    // The path names no fixture file, so a test can tell this music from a newly installed one by
    // its path alone.
    static MusicTrack music(double file, double start = 0) {
        MusicTrack track;
        track.path = "/media/bed.mp3";
        track.sourceDuration = file;
        track.start = start;
        return track;
    }
    // Queues `file` as the panel's answer and chooses it.
    void choose(const std::string& file) {
        // The answer must be queued before chooseMusic asks the panel. The read it starts only
        // runs when runJobs is called.
        environment.panels->openAnswers.push_back({path(file)});
        Music(*model).chooseMusic();
    }
    bool isLoading() const { return model->status().isLoading(); }

    static inline std::filesystem::path folder_;
};

// --- Choosing and removing ---------------------------------------------------------------------

TEST_F(MusicCommands, ChoosingAsksForOneSoundFile) {
    // With no queued answer the panel cancels, which still records the request this test inspects.
    Music(*model).chooseMusic(); // cancelled
    ASSERT_EQ(environment.panels->openRequests.size(), 1u);
    const OpenPanelRequest& request = environment.panels->openRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Choose Music"));
    EXPECT_EQ(request.prompt, QStringLiteral("Use Music"));
    EXPECT_FALSE(request.allowsMultipleSelection);
    // The streamed extension names the one that failed.
    for (const char* sound : {"mp3", "wav", "m4a", "flac", "ogg"})
        EXPECT_TRUE(request.fileTypes.contains(QLatin1String(sound))) << sound;
    for (const char* other : {"mp4", "mov", "png", "txt"})
        EXPECT_FALSE(request.fileTypes.contains(QLatin1String(other))) << other;

    // A cancel leaves no loading state, no analysis task and no undo step.
    EXPECT_FALSE(isLoading());
    EXPECT_FALSE(model->analysis().musicAnalysisTask());
    EXPECT_EQ(undoSteps(), 0u);
}

TEST_F(MusicCommands, AChosenFileBecomesTheMusicInOneCommit) {
    openWith(music(60, 3));
    // The inspector is set to something else first, so the switch to the music inspector after
    // installing can be seen.
    model->selection().inspector.set(Inspector::text);
    choose("tone.wav");
    // Until the jobs run, the old music stays in the project while the status shows loading.
    EXPECT_TRUE(isLoading());
    EXPECT_EQ(project().music->path, "/media/bed.mp3");

    runJobs(environment);
    ASSERT_TRUE(project().music);
    const MusicTrack& installed = *project().music;
    EXPECT_EQ(installed.path, path("tone.wav").toStdString());
    EXPECT_NEAR(installed.sourceDuration, 2, 0.01);
    // Copying the installed track and overwriting only the expected defaults makes the equality
    // check cover every other field too. Replacing music that started at 3 resets start and both
    // trims to 0, loop turns on and ducking is off at 0.25.
    MusicTrack defaults = installed;
    defaults.volume = 0.65;
    defaults.fadeIn = 0.5;
    defaults.fadeOut = 2;
    defaults.loop = true;
    defaults.duckingEnabled = false;
    defaults.duckingLevel = 0.25;
    defaults.start = defaults.trimStart = defaults.trimEnd = 0;
    EXPECT_EQ(installed, defaults);
    // The waveform of the new file is computed at 320 samples.
    EXPECT_EQ(model->analysis().musicWaveform().samples.size(), 320u);
    EXPECT_EQ(model->selection().inspector(), Inspector::music);
    // Installing music leaves the beat markers as they were.
    EXPECT_EQ(project().beatMarkers, std::vector<double>{4.25});
    EXPECT_FALSE(isLoading());
    EXPECT_FALSE(model->status().errorMessage());
    // The read and the install are spread over a job, yet they make one undo step, and the preview
    // is rebuilt.
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_TRUE(model->preview().previewTask());
}

TEST_F(MusicCommands, AFileThatCannotBeReadKeepsTheMusicAndSaysWhy) {
    openWith(music(60, 3));
    const FramblyProject before = project();
    choose("notes.mp3");
    runJobs(environment);
    // The failed read leaves the whole project equal to what it was before.
    EXPECT_EQ(project(), before);
    ASSERT_TRUE(model->status().errorMessage());
    EXPECT_TRUE(model->status().errorMessage()->startsWith(QStringLiteral("The music could not be added: ")));
    // The prefix is 30 characters, so a size above 31 needs at least two characters of reason
    // after it.
    EXPECT_GT(model->status().errorMessage()->size(), 31); // with the reason
    EXPECT_FALSE(isLoading());
    EXPECT_EQ(undoSteps(), 0u);
}

// In each case the overtaking command runs after the read has started but before its job runs, and
// the read must then install nothing.
TEST_F(MusicCommands, AnOvertakenReadInstallsNothingAndEndsItsLoading) {
    struct Case {
        std::string name;
        std::function<void(AppModel&)> overtake;
        // The path of the music left afterwards, or none if no music is left.
        std::optional<std::string> music; // what is left
        // Removing music commits its own step; the other overtakes leave no step.
        std::size_t undoSteps;
    };
    const std::vector<Case> cases = {
        {"the music removed", [](AppModel& m) { Music(m).removeMusic(); }, std::nullopt, 1},
        {"a new project", [](AppModel& m) { ProjectFiles(m).newProject(); }, std::nullopt, 0},
        {"another project opened", [](AppModel& m) { editableDocument(m).renewGeneration(); },
         "/media/bed.mp3", 0},
        {"the music read again for an undo", [](AppModel& m) { m.analysis().loadMusicAnalysis(); },
         "/media/bed.mp3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWith(music(60, 3));
        // The error is cleared so that a message from an earlier case cannot count in this one.
        model->status().errorMessage.set(std::nullopt);
        choose("tone.wav");
        c.overtake(*model);
        runJobs(environment);
        EXPECT_EQ(project().music ? std::optional<std::string>(project().music->path) : std::nullopt,
                  c.music);
        EXPECT_FALSE(isLoading());
        EXPECT_FALSE(model->status().errorMessage());
        EXPECT_EQ(undoSteps(), c.undoSteps);
    }

    // Of two reads, only the later one installs.
    openWith(std::nullopt);
    // The second choose overtakes the first. Loading stays on until both reads are done, and only
    // short.wav is installed, in one undo step.
    choose("tone.wav");
    choose("short.wav");
    EXPECT_TRUE(isLoading());
    runJobs(environment);
    EXPECT_EQ(project().music->path, path("short.wav").toStdString());
    EXPECT_EQ(undoSteps(), 1u);
    EXPECT_FALSE(isLoading());
}

TEST_F(MusicCommands, RemovingDropsTheMusicAndItsWaveformAndAlwaysCommits) {
    openWith(music(60, 3));
    // The waveform is filled first so that its clearing can be seen.
    model->analysis().musicWaveform.set({std::vector<float>(320, 0.5f)});
    Music(*model).removeMusic();
    EXPECT_FALSE(project().music);
    EXPECT_TRUE(model->analysis().musicWaveform().samples.empty());
    EXPECT_EQ(project().beatMarkers, std::vector<double>{4.25});
    EXPECT_EQ(undoSteps(), 1u);
    // A committed removal also starts a preview build.
    EXPECT_TRUE(model->preview().previewTask());

    openWith(std::nullopt);
    // Removing when there is no music still marks the document dirty but adds no undo step.
    Music(*model).removeMusic();
    EXPECT_TRUE(model->document().isDirty());
    EXPECT_EQ(undoSteps(), 0u); // nothing changed to undo
}

// --- Moving ------------------------------------------------------------------------------------

// Moves the music or an audio clip, whichever the case is about.
struct Mover {
    // Names the sound being moved, for the trace.
    std::string name;
    // Takes the new start in seconds, the snapping tolerance (none: no snapping) and whether the
    // move commits.
    std::function<void(AppModel&, double, std::optional<double>, bool)> move;
    // Reads back the moved sound's start from a project.
    std::function<double(const FramblyProject&)> start;
};

std::vector<Mover> movers() {
    return {
        {"music",
         [](AppModel& m, double value, std::optional<double> tolerance, bool commit) {
             Music(m).setMusicStart(value, tolerance, commit);
         },
         [](const FramblyProject& p) { return p.music->start; }},
        {"audio clip",
         [](AppModel& m, double value, std::optional<double> tolerance, bool commit) {
             // The id of the first clip is read at call time, so it follows whatever project is
             // open then.
             AudioTiming(m).setAudioStart(m.document().project().audioClips[0].id, value, tolerance, commit);
         },
         [](const FramblyProject& p) { return p.audioClips[0].start; }},
    };
}

TEST_F(MusicCommands, MovedSoundStaysOnTheTimelineAndSnapsToCutsBeforeBeats) {
    struct Case {
        std::string name;
        double value;
        std::optional<double> tolerance;
        bool snapping;
        double expected;
    };
    // With the cut at 4 and the beat at 4.25, 4.125 lies 0.125 s from each and the cut wins. 4.2
    // lies 0.05 s from the beat and 0.2 s from the cut, so it snaps to the beat. Starts are
    // clamped to the 8 s timeline, and NaN lands at 0.
    const std::vector<Case> cases = {
        {"near the cut", 4.125, 0.25, true, 4},
        {"nearer the beat marker", 4.2, 0.25, true, 4.25},
        {"snapping off", 4.125, 0.25, false, 4.125},
        {"no tolerance", 4.125, std::nullopt, true, 4.125},
        {"before the start", -3, std::nullopt, true, 0},
        {"past the end", 20, std::nullopt, true, 8},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), std::nullopt, true, 0},
    };
    for (const Mover& mover : movers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(mover.name + ", " + c.name);
            // Each case reopens the project, so every case moves from the same start and counts
            // its undo steps from zero.
            openWith(music(60, 1), {audioClip(1, 3)});
            model->settings().snappingEnabled.set(c.snapping);
            mover.move(*model, c.value, c.tolerance, true);
            EXPECT_DOUBLE_EQ(mover.start(project()), c.expected);
            // Every committed move makes exactly one undo step, whether it snapped, was clamped or
            // neither.
            EXPECT_EQ(undoSteps(), 1u);
        }
    }
}

TEST_F(MusicCommands, ADragOfLiveMovesEndsInOneUndoStepAndOneBuild) {
    for (const Mover& mover : movers()) {
        SCOPED_TRACE(mover.name);
        openWith(music(60, 1), {audioClip(1, 3)});
        // The build count before the drag, so only builds caused by this drag are counted.
        const int builds = environment.engine->buildCount;

        // Live moves update the start each time but add no undo step and start no preview build.
        for (double value : {1.5, 2.0, 2.5, 3.0})
            mover.move(*model, value, std::nullopt, false);
        EXPECT_DOUBLE_EQ(mover.start(project()), 3);
        EXPECT_EQ(undoSteps(), 0u);
        EXPECT_FALSE(model->preview().isBuildingPreview());

        // The closing committed move makes the whole drag one undo step and exactly one build.
        mover.move(*model, 3.5, std::nullopt, true);
        test::finishPreviewBuild(environment);
        EXPECT_DOUBLE_EQ(mover.start(project()), 3.5);
        EXPECT_EQ(undoSteps(), 1u);
        EXPECT_EQ(environment.engine->buildCount, builds + 1);
    }
}

TEST_F(MusicCommands, WithoutTheirSoundMovesAndTidyingDoNothing) {
    openWith(std::nullopt, {audioClip(1, 3)});
    const FramblyProject before = project();
    Music(*model).setMusicStart(2, std::nullopt, true);
    Music(*model).normalizeMusic();
    // A random id matches no clip, so these calls find nothing to move or tidy.
    AudioTiming(*model).setAudioStart(Uuid::random(), 2, std::nullopt, true);
    AudioTiming(*model).normalizeAudio(Uuid::random());
    EXPECT_EQ(project(), before);
    EXPECT_EQ(undoSteps(), 0u);
    // Unlike removeMusic without music, these calls do not even mark the document dirty.
    EXPECT_FALSE(model->document().isDirty());
}

// --- Tidying -----------------------------------------------------------------------------------

TEST_F(MusicCommands, TidyingTheMusicKeepsItsFadesWithinWhatPlays) {
    struct Case {
        std::string name;
        std::function<void(MusicTrack&)> written;
        std::function<void(const MusicTrack&)> check;
    };
    // The project is 20 s long. A fade is cut to half of what plays: 10 s playing caps a fade at 5
    // s. A looped track from 0 plays 20 s, so its fade-out is capped at 10 s.
    const std::vector<Case> cases = {
        {"loop off, 10 s playing: a 20 s fade-in becomes 5 s",
         [](MusicTrack& m) {
             m.loop = false;
             m.sourceDuration = 10;
             m.start = 0;
             m.fadeIn = 20;
         },
         [](const MusicTrack& m) { EXPECT_EQ(m.fadeIn, 5); }},
        {"looped, it plays to the end: 20 s from 0",
         [](MusicTrack& m) {
             m.start = 0;
             m.fadeOut = 30;
         },
         [](const MusicTrack& m) { EXPECT_EQ(m.fadeOut, 10); }},
        {"a start past the end comes back to it, leaving no room to fade",
         [](MusicTrack& m) { m.start = 30; },
         [](const MusicTrack& m) {
             // A start of 30 is pulled back to the 20 s end, which leaves 0 s playing and so 0 s
             // for each fade.
             EXPECT_EQ(m.start, 20);
             EXPECT_EQ(m.fadeIn, 0);
             EXPECT_EQ(m.fadeOut, 0);
         }},
        {"a negative start and fade become 0",
         [](MusicTrack& m) {
             m.start = -2;
             m.fadeIn = -1;
         },
         [](const MusicTrack& m) {
             EXPECT_EQ(m.start, 0);
             EXPECT_EQ(m.fadeIn, 0);
             // The fade-out that the track was written with, 2 s, already fits, so it stays.
             EXPECT_EQ(m.fadeOut, 2);
         }},
        {"trims leave some of the file",
         [](MusicTrack& m) {
             m.trimStart = 50;
             m.trimEnd = 50;
         },
         [](const MusicTrack& m) { EXPECT_NEAR(m.sourceDuration - m.trimStart - m.trimEnd, 0.05, 1e-9); }},
    };
    // In a project of 20 s.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MusicTrack written = music(60, 1);
        c.written(written);
        FramblyProject twenty = AppModel::emptyProject();
        twenty.scenes = {video(20)};
        twenty.music = written;
        open(twenty);
        Music(*model).normalizeMusic();
        c.check(*project().music);
        // Tidying leaves the volume as it was written.
        EXPECT_EQ(project().music->volume, written.volume);
        // normalizeMusic writes in place without an undo step; committing is left to whoever calls
        // it.
        EXPECT_EQ(undoSteps(), 0u); // the caller commits
    }
}

TEST_F(MusicCommands, TidyingAnAudioClipKeepsItOnTheTimelineAndWithinItsRules) {
    // This clip starts past the 8 s end, plays too fast, is too loud and has a fade longer than
    // the clip.
    AudioClip wild = audioClip(20, 6);
    wild.playbackRate = 3;
    wild.volume = 1.5;
    wild.fadeIn = 10;
    openWith(std::nullopt, {audioClip(-2, 3), wild});
    // The first clip starts at -2 and is pulled to 0.
    AudioTiming(*model).normalizeAudio(project().audioClips[0].id);
    AudioTiming(*model).normalizeAudio(wild.id);
    EXPECT_EQ(project().audioClips[0].start, 0);
    const AudioClip& tidied = project().audioClips[1];
    // The start is clamped to the 8 s end, the rate to 2 and the volume to 1.
    EXPECT_EQ(tidied.start, 8);
    EXPECT_EQ(tidied.playbackRate, 2);
    EXPECT_EQ(tidied.volume, 1);
    // The fade cap uses the clamped rate: 6 s at rate 2 plays 3 s, and half of that is 1.5 s.
    EXPECT_EQ(tidied.fadeIn, 1.5); // half of 6 s at twice the speed
    EXPECT_EQ(undoSteps(), 0u);
}

} // namespace
} // namespace norvo::editor
