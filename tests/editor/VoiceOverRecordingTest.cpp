/*
 * Tests voice-over recording through VoiceOverRecording. A toggle starts a recording, which begins
 * only once the environment settles; a later toggle stops it and turns it into an audio clip at
 * the playhead. The tests cover the meter, fades, undo, waveform analysis and failure paths.
 * Studio wires a MicrophoneVoiceRecorder to a FakeMicrophone that the test speaks into, advancing
 * simulated time so that the meter ticks in between. Other tests keep the environment's own
 * recorder fake and script the results of stopping it. Recordings are written to the Recordings
 * subfolder of the data folder, and the tests check which files stay there and which go.
 */
#include "editor/commands/work/VoiceOverRecording.h"
#include "PreviewBuilds.h"
#include "TestScenes.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/session/Session.h"

#include "editor/EditableDocument.h"
#include "editor/adapters/MicrophoneVoiceRecorder.h"
#include "editor/files/ProjectFile.h"
#include "support/GuiApplication.h"
#include "support/editor/FakeMicrophone.h"
#include "support/editor/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>

#include <cmath>
#include <system_error>
#include <vector>

namespace norvo::editor {
namespace {

using test::photo;
using test::runJobs;
using testing::FakeMicrophone;
using testing::TestEnvironment;

// The error message expected when microphone access is refused.
const QString permissionText = QStringLiteral(
    "Microphone access is required for voice-over recording. Enable Norvo Video Frambly in system settings "
    "\u2192 Privacy & Security \u2192 Microphone.");

// A model whose recorder records from a microphone the test speaks into.
struct Studio {
    Studio() {
        // Must be set before makeModel, so the model is built with this recorder rather than the
        // environment's default one.
        environment.recorder = std::make_unique<MicrophoneVoiceRecorder>(
            environment.scheduler, environment.clock, environment.folders, microphone->opener());
        model = environment.makeModel();
        // Finishes the start-up work, so each test begins with no jobs pending.
        runJobs(environment);
    }

    // Speaks at a steady level for `seconds`, in pieces of 0.01 s as time
    // goes by, so that the meter ticks in between.
    void speak(double seconds, float amplitude = 0.5F) {
        // One piece of 480 samples counts as 0.01 s of sound, as the durations checked below show
        // (100 pieces give 1.0 s).
        const std::vector<float> piece(480, amplitude);
        // The number of pieces is rounded: 1.0 s gives 100 pieces and 0.09 s gives 9.
        for (long i = std::lround(seconds * 100); i > 0; --i) {
            microphone->speak(piece);
            environment.advance(0.01);
        }
    }
    void toggle() { VoiceOverRecording(*model).toggleVoiceOver(); }
    // Starts a recording and lets the start run.
    void startRecording() {
        toggle();
        // The start runs only when the environment settles; speaking before that would reach no
        // open recording.
        environment.settle();
    }
    // A whole recording of `seconds`, finished.
    void record(double seconds) {
        startRecording();
        speak(seconds);
        // Stopping takes effect at once: the clip is in the project right after this call, without
        // a settle.
        toggle();
    }

    QString folder() const {
        return QDir(environment.folders->dataFolder()).filePath(QStringLiteral("Recordings"));
    }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    VoiceOver& voice() { return model->voiceOver(); }
    const std::vector<AudioClip>& clips() const { return model->document().project().audioClips; }

    // Declared before model, so the environment outlives the model. The microphone is shared
    // between the test and the recorder's opener.
    TestEnvironment environment;
    std::shared_ptr<FakeMicrophone> microphone = FakeMicrophone::make();
    std::unique_ptr<AppModel> model;
};

// Gives each test a fresh Studio; tests with several cases build a local Studio for each case.
class VoiceOverRecordingTest : public ::testing::Test {
protected:
    Studio studio;
};

TEST_F(VoiceOverRecordingTest, ARecordingBecomesAClipWhereThePlayheadStood) {
    AppModel& model = *studio.model;
    // Sets up one photo scene and commits it, so the clip can be linked to the scene under the
    // playhead.
    editableDocument(model).project.edit([](FramblyProject& project) { project.scenes = {photo(10)}; });
    model.commit(false);
    const Uuid scene = model.document().project().scenes[0].id;
    const std::size_t undoSteps = model.document().history().undoProjects().size();
    // The playhead stands at 8 while playing. The toggle pauses the player and the playhead reads
    // 0 afterwards, yet the clip later starts at 8, where the playhead stood.
    model.playback().playhead.set(8);
    model.playback().isPlaying.set(true);

    studio.toggle();
    EXPECT_FALSE(model.playback().isPlaying());
    EXPECT_EQ(model.playback().playhead(), 0);
    EXPECT_EQ(studio.environment.player->pauseCount, 1);
    EXPECT_FALSE(studio.voice().isRecordingVoice()); // still starting
    studio.environment.settle();
    ASSERT_TRUE(studio.voice().isRecordingVoice());

    // The meter shows the sound written, not the time gone by.
    studio.speak(1.0);
    EXPECT_DOUBLE_EQ(studio.voice().voiceRecordingDuration(), 1.0);
    EXPECT_NEAR(studio.voice().voiceRecordingLevel(), 0.5, 1e-6);
    // Time going by without sound leaves the duration at 1.0: the meter counts the samples
    // written.
    studio.environment.advance(0.5);
    EXPECT_DOUBLE_EQ(studio.voice().voiceRecordingDuration(), 1.0);
    studio.speak(1.0);
    EXPECT_DOUBLE_EQ(studio.voice().voiceRecordingDuration(), 2.0);

    studio.toggle();
    EXPECT_FALSE(studio.voice().isRecordingVoice());
    // A finished recording resets both meter readings to 0.
    EXPECT_EQ(studio.voice().voiceRecordingDuration(), 0);
    EXPECT_EQ(studio.voice().voiceRecordingLevel(), 0);
    ASSERT_EQ(studio.clips().size(), 1u);
    const AudioClip clip = studio.clips()[0];
    ASSERT_EQ(studio.files().size(), 1);
    EXPECT_EQ(QString::fromStdString(clip.path), QDir(studio.folder()).filePath(studio.files()[0]));
    EXPECT_DOUBLE_EQ(clip.start, 8);
    EXPECT_DOUBLE_EQ(clip.sourceDuration, 2);
    EXPECT_DOUBLE_EQ(clip.fadeIn, 0.1);
    // For a 2 s recording, fade-in is 0.1 s and fade-out 0.25 s; the next test shows how shorter
    // recordings cap them.
    EXPECT_DOUBLE_EQ(clip.fadeOut, 0.25);
    EXPECT_EQ(clip.trimStart, 0);
    EXPECT_EQ(clip.trimEnd, 0);
    EXPECT_EQ(clip.playbackRate, 1);
    EXPECT_EQ(clip.volume, 1);
    EXPECT_TRUE(clip.ducksMusic);
    EXPECT_FALSE(clip.sourceSceneID);
    EXPECT_EQ(clip.linkedSceneID, scene); // linked by the commit to the scene under it
    EXPECT_EQ(model.selection().selectedAudioID(), clip.id);
    EXPECT_EQ(model.selection().inspector(), Inspector::audio);
    // Adding the clip is exactly one undo step.
    EXPECT_EQ(model.document().history().undoProjects().size(), undoSteps + 1);

    EXPECT_FALSE(model.analysis().audioWaveforms().contains(clip.id));
    runJobs(studio.environment);
    ASSERT_TRUE(model.analysis().audioWaveforms().contains(clip.id));
    // The waveform is computed by a background job after the commit, with 320 samples.
    EXPECT_EQ(model.analysis().audioWaveforms().at(clip.id).samples.size(), 320u);

    model.undo();
    EXPECT_TRUE(studio.clips().empty());
    EXPECT_EQ(studio.files().size(), 1); // a recording that became a clip stays
}

TEST_F(VoiceOverRecordingTest, FadesAreShortAndAtMostHalfTheRecording) {
    struct Case {
        double seconds;
        double fadeIn;
        double fadeOut;
    };
    // 2 s keeps the full fades of 0.1 and 0.25. For 0.3 s the fade-out is capped at half, 0.15.
    // For 0.15 s both fades are capped at half, 0.075.
    for (const Case c : {Case{2, 0.1, 0.25}, Case{0.3, 0.1, 0.15}, Case{0.15, 0.075, 0.075}}) {
        SCOPED_TRACE(c.seconds);
        // A fresh Studio for each case, since each one leaves a clip and a file behind.
        Studio other;
        other.record(c.seconds);
        ASSERT_EQ(other.clips().size(), 1u);
        EXPECT_NEAR(other.clips()[0].sourceDuration, c.seconds, 1e-9);
        EXPECT_NEAR(other.clips()[0].fadeIn, c.fadeIn, 1e-9);
        EXPECT_NEAR(other.clips()[0].fadeOut, c.fadeOut, 1e-9);
    }
}

TEST_F(VoiceOverRecordingTest, ARecordingTooShortLeavesNoClipNoFileAndTheLastMeterReading) {
    studio.startRecording();
    studio.speak(0.09);
    // The last tick came at 0.05 s.
    EXPECT_DOUBLE_EQ(studio.voice().voiceRecordingDuration(), 0.05);
    const double level = studio.voice().voiceRecordingLevel();
    EXPECT_NEAR(level, 0.5, 1e-6);

    // Stopping below the minimum length leaves no clip, deletes the file, adds no undo step and
    // does not mark the document dirty. The meter keeps its last readings.
    studio.toggle();
    EXPECT_FALSE(studio.voice().isRecordingVoice());
    EXPECT_TRUE(studio.clips().empty());
    EXPECT_TRUE(studio.files().isEmpty());
    EXPECT_TRUE(studio.model->document().history().undoProjects().empty());
    EXPECT_FALSE(studio.model->document().isDirty());
    EXPECT_DOUBLE_EQ(studio.voice().voiceRecordingDuration(), 0.05);
    EXPECT_EQ(studio.voice().voiceRecordingLevel(), level);
}

TEST_F(VoiceOverRecordingTest, AProjectWithoutScenesTakesARecordingToo) {
    ASSERT_TRUE(studio.model->document().project().scenes.empty());
    studio.record(0.5);
    ASSERT_EQ(studio.clips().size(), 1u);
    // With no scenes, the clip starts at 0 and is linked to no scene.
    EXPECT_EQ(studio.clips()[0].start, 0);
    EXPECT_FALSE(studio.clips()[0].linkedSceneID);
    EXPECT_EQ(studio.model->selection().selectedAudioID(), studio.clips()[0].id);
}

TEST_F(VoiceOverRecordingTest, TogglesWhileAStartIsUnderWayAreIgnored) {
    studio.toggle();
    studio.toggle();
    // The second and third toggles come while the start is pending and are ignored rather than
    // taken as a stop: the microphone opens once and the recording runs.
    studio.toggle();
    studio.environment.settle();
    EXPECT_EQ(studio.microphone->openCount, 1);
    EXPECT_TRUE(studio.voice().isRecordingVoice());
    studio.speak(0.5);
    EXPECT_EQ(studio.files().size(), 1);

    // The clean-up before the process ends cancels: the file goes.
    studio.voice().voiceRecorder().cancel();
    EXPECT_TRUE(studio.files().isEmpty());
}

// New and Open ask about unsaved changes first; a start still pending then
// would begin while the question shows and record into the next project.
TEST_F(VoiceOverRecordingTest, NewAndOpenCancelAStartStillPendingBeforeTheirQuestion) {
    const std::vector<std::pair<const char*, std::function<void(ProjectFiles)>>> commands = {
        {"new", [](ProjectFiles files) { files.newProject(); }},
        {"open", [](ProjectFiles files) { files.openProject(); }},
    };
    for (const auto& [name, command] : commands) {
        Studio run;
        // A dirty document makes New and Open ask about unsaved changes first.
        editableDocument(*run.model).isDirty.set(true);
        run.environment.alerts->answers = {{2, {}}}; // "Don't Save"
        // Settling while the question shows would let a pending start run. openCount 0 below shows
        // the start was cancelled before the question.
        run.environment.alerts->whileShown = [&run] { run.environment.settle(); };
        run.toggle();
        command(ProjectFiles(*run.model));
        run.environment.settle();

        EXPECT_EQ(run.environment.alerts->requests.size(), 1u) << name;
        EXPECT_EQ(run.microphone->openCount, 0) << name;
        EXPECT_FALSE(run.voice().isRecordingVoice()) << name;
        EXPECT_FALSE(run.voice().isStartingVoice()) << name;
        EXPECT_FALSE(run.model->status().errorMessage()) << name;
        // A new start is taken as usual.
        run.startRecording();
        EXPECT_TRUE(run.voice().isRecordingVoice()) << name;
        // Cancelled so that the recording does not carry over into the next command's Studio.
        run.voice().voiceRecorder().cancel();
    }
}

TEST_F(VoiceOverRecordingTest, AFailedStartShowsWhyAndLeavesNoFile) {
    using Kind = media::AudioCaptureError::Kind;
    struct Case {
        const char* name;
        std::optional<Kind> refusal;
        bool failsToBegin;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no input", Kind::noDevice, false, QStringLiteral("No microphone was found.")},
        {"refused", Kind::refused, false, permissionText},
        {"failed once open", std::nullopt, true,
         QStringLiteral("The selected microphone could not start recording.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Studio other;
        // refusal makes opening fail with that kind of error; failsToBegin lets the microphone
        // open but not begin recording.
        other.microphone->refusal = c.refusal;
        other.microphone->failsToBegin = c.failsToBegin;
        other.startRecording();
        EXPECT_EQ(other.model->status().errorMessage(), c.message);
        EXPECT_FALSE(other.voice().isRecordingVoice());
        EXPECT_TRUE(other.files().isEmpty());

        // The next attempt starts afresh.
        other.microphone->refusal.reset();
        other.microphone->failsToBegin = false;
        other.startRecording();
        EXPECT_TRUE(other.voice().isRecordingVoice());
    }
}

TEST_F(VoiceOverRecordingTest, WithoutAnyInputDeviceNoMicrophoneIsFound) {
    // QMediaDevices needs a GUI application.
    norvo::testing::ensureGuiApplication();
    if (!QMediaDevices::audioInputs().isEmpty()) GTEST_SKIP() << "this machine has an audio input";
    TestEnvironment environment;
    // Built without the fake's opener, so the outcome depends on this machine's inputs; that is
    // why the test skips when any input exists.
    environment.recorder = std::make_unique<MicrophoneVoiceRecorder>(environment.scheduler, environment.clock,
                                                                     environment.folders);
    const std::unique_ptr<AppModel> model = environment.makeModel();
    runJobs(environment);

    VoiceOverRecording(*model).toggleVoiceOver();
    environment.settle();
    EXPECT_EQ(model->status().errorMessage(), QStringLiteral("No microphone was found."));
    EXPECT_FALSE(model->voiceOver().isRecordingVoice());
    // A start that finds no microphone does not even create the Recordings folder.
    EXPECT_FALSE(QDir(environment.folders->dataFolder()).exists(QStringLiteral("Recordings")));
}

TEST_F(VoiceOverRecordingTest, AFileThatCouldNotBeWrittenToTheEndIsReported) {
    struct Case {
        const char* name;
        bool stopThrows; // the file could not be completed
        QString failure; // the file stopped growing part way
        std::size_t clips;
        QString message;
    };
    const QString unfinished = QStringLiteral("The recording could not be finished: No space left on device");
    const QString full = QStringLiteral("The recording could not be written: No space left on device");
    const std::vector<Case> cases = {
        {"not completed", true, {}, 0, unfinished},
        {"cut short", false, full, 1, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment environment;
        const std::unique_ptr<AppModel> model = environment.makeModel();
        runJobs(environment);
        VoiceOverRecording(*model).toggleVoiceOver();
        environment.settle();
        ASSERT_TRUE(model->voiceOver().isRecordingVoice());
        // The environment's fake recorder hands back this path, 3 s of sound and the failure text
        // when it is stopped.
        environment.voiceRecorder->recording = {QStringLiteral("/recordings/take.wav"), 3, c.failure};
        if (c.stopThrows)
            environment.voiceRecorder->stopError = [] {
                throw std::system_error(ENOSPC, std::generic_category(),
                                        "The recording could not be finished");
            };

        // Not completing the file adds no clip and reports the thrown error. A file cut short
        // still becomes a 3 s clip, selected, and its failure is reported.
        VoiceOverRecording(*model).toggleVoiceOver();
        EXPECT_FALSE(model->voiceOver().isRecordingVoice());
        EXPECT_EQ(model->status().errorMessage(), c.message);
        ASSERT_EQ(model->document().project().audioClips.size(), c.clips);
        if (c.clips == 1) {
            EXPECT_EQ(model->document().project().audioClips[0].sourceDuration, 3);
            EXPECT_EQ(model->selection().selectedAudioID(), model->document().project().audioClips[0].id);
        }
    }
}

TEST_F(VoiceOverRecordingTest, ARecordingWhoseProjectIsGoneIsNotAddedAndItsFileIsKept) {
    studio.startRecording();
    studio.speak(0.5);
    // Another project took the open one's place without finishing the recording.
    editableDocument(*studio.model).renewGeneration();
    studio.toggle();

    EXPECT_FALSE(studio.voice().isRecordingVoice());
    EXPECT_TRUE(studio.clips().empty());
    EXPECT_FALSE(studio.model->document().isDirty());
    ASSERT_EQ(studio.files().size(), 1);
    EXPECT_EQ(studio.model->status().errorMessage(),
              VoiceOverRecording::notAddedMessage(QDir(studio.folder()).filePath(studio.files()[0])));
    EXPECT_TRUE(studio.model->status().errorMessage()->contains(studio.files()[0]));
}

TEST_F(VoiceOverRecordingTest, EndingWithoutQuestionsKeepsTheRecordingInTheRecoveryFile) {
    studio.startRecording();
    studio.speak(1.0);
    // Ending the session stops the recording; its clip is found in the recovery file read back
    // from disk, with the 1.0 s recorded.
    Session(*studio.model).prepareForTermination(true);

    EXPECT_FALSE(studio.voice().isRecordingVoice());
    ASSERT_EQ(studio.files().size(), 1);
    const FramblyProject recovered = readProjectFile(studio.model->recovery().recoveryFile());
    ASSERT_EQ(recovered.audioClips.size(), 1u);
    EXPECT_EQ(QString::fromStdString(recovered.audioClips[0].path),
              QDir(studio.folder()).filePath(studio.files()[0]));
    EXPECT_DOUBLE_EQ(recovered.audioClips[0].sourceDuration, 1.0);
}

TEST_F(VoiceOverRecordingTest, TheWaveformOfAClipGoneMeanwhileIsNotStored) {
    studio.record(0.5);
    ASSERT_EQ(studio.clips().size(), 1u);
    const Uuid id = studio.clips()[0].id;
    // Undo removes the clip before its waveform job runs, so the result for the missing id is
    // dropped.
    studio.model->undo();
    runJobs(studio.environment);
    EXPECT_FALSE(studio.model->analysis().audioWaveforms().contains(id));
}

} // namespace
} // namespace norvo::editor
