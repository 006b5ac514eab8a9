// Quitting: the questions asked about a recording, a running export and
// unsaved changes, what each answer does, and a quit on a termination signal.

#include "app/QuitController.h"
#include "app/TerminationSignals.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "editor/commands/work/ExportRun.h"
#include "editor/commands/work/VoiceOverRecording.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

namespace norvo::app {
namespace {

using editor::AlertResponse;
using editor::testing::TestEnvironment;
using Reply = QuitController::Reply;

// Answers are button indexes. The export question offers "Continue Exporting" then "Stop and
// Quit"; the save question offers "Save", "Cancel" then "Don't Save", as the checks below assert.
constexpr int continueExporting = 0, stopAndQuit = 1;
constexpr int save = 0, cancel = 1, dontSave = 2;

class QuitHarness {
public:
    // Builds a one-scene project named "Trip" whose scene points at a small file written under
    // Movies. The project is marked clean, and then the controller is attached to the model.
    QuitHarness() {
        testing::ensureWidgetApplication();
        editor::test::runJobs(environment);
        QDir(environment.root()).mkpath("Movies");
        QFile clip(environment.root() + "/Movies/clip.mov");
        clip.open(QIODevice::WriteOnly);
        clip.write("CLIP");
        clip.close();
        FramblyProject project;
        project.name = "Trip";
        Scene scene = editor::test::video(4);
        scene.path = clip.fileName().toStdString();
        project.scenes = {scene};
        editableDocument(*model).project.set(project);
        // Cleared after the project is set, so each test starts clean and sets dirtiness itself.
        editableDocument(*model).isDirty.set(false);
        quit.attach(*model);
    }

    void startExport() {
        // Queues the output path for the export's save panel. Tests later assert that this file is
        // absent when the export is stopped.
        environment.panels->saveAnswers.push_back(environment.root() + "/Movies/Trip.mp4");
        editor::ExportRun(*model).exportVideo();
        ASSERT_TRUE(model->exportState().isExporting());
    }
    void startRecording() {
        // Starts recording through the command, lets the environment settle, then stages the fake
        // recorder's result. Finishing the recording during a quit turns that take into the
        // project's one audio clip.
        editor::VoiceOverRecording(*model).toggleVoiceOver();
        environment.settle();
        ASSERT_TRUE(model->voiceOver().isRecordingVoice());
        environment.voiceRecorder->recording = {QStringLiteral("/recordings/take.wav"), 3, {}};
    }
    // Messages of every alert shown so far, in the order they were asked.
    std::vector<std::string> questions() const {
        std::vector<std::string> asked;
        for (const auto& request : environment.alerts->requests)
            asked.push_back(request.message.toStdString());
        return asked;
    }
    QString recoveryFile() const { return model->recovery().recoveryFile(); }

    TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    int terminations = 0;
    // Declared after the model and the counter it increments. The termination callback only counts
    // calls, so a test can see whether and when the application would have ended.
    QuitController quit{[this] { ++terminations; }};
};

const std::string exportQuestion = QuitController::exportMessage;
const std::string saveQuestion = QuitController::saveMessage;

// Each case starts an export and/or a recording, sets dirtiness, and queues alert answers plus an
// optional save path before requesting a quit. The immediate outcome is checked first, then the
// outcome once pending jobs have run.
TEST(QuitFlow, EachAnswerQuitsOrKeepsTheAppAndTheExportRunning) {
    struct Case {
        const char* label;
        bool recording, exporting, dirty;
        std::vector<int> answers;
        bool saveSucceeds;
        Reply reply;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"clean", false, false, false, {}, false, Reply::terminateNow, {}},
        {"dirty, saved", false, false, true, {save}, true, Reply::terminateNow, {saveQuestion}},
        {"dirty, save failed", false, false, true, {save}, false, Reply::cancel, {saveQuestion}},
        {"dirty, cancel", false, false, true, {cancel}, false, Reply::cancel, {saveQuestion}},
        {"dirty, don't save", false, false, true, {dontSave}, false, Reply::terminateNow, {saveQuestion}},
        {"export, continue", false, true, false, {continueExporting}, false, Reply::cancel, {exportQuestion}},
        {"export, stop, clean",
         false,
         true,
         false,
         {stopAndQuit},
         false,
         Reply::terminateLater,
         {exportQuestion}},
        {"export, stop, cancel",
         false,
         true,
         true,
         {stopAndQuit, cancel},
         false,
         Reply::cancel,
         {exportQuestion, saveQuestion}},
        {"export, stop, save failed",
         false,
         true,
         true,
         {stopAndQuit, save},
         false,
         Reply::cancel,
         {exportQuestion, saveQuestion}},
        {"export, stop, don't save",
         false,
         true,
         true,
         {stopAndQuit, dontSave},
         false,
         Reply::terminateLater,
         {exportQuestion, saveQuestion}},
        // The recording is finished and added first, so the project has
        // changes to save even though it had none.
        {"recording, don't save", true, false, false, {dontSave}, false, Reply::terminateNow, {saveQuestion}},
        {"recording, export, continue",
         true,
         true,
         false,
         {continueExporting},
         false,
         Reply::cancel,
         {exportQuestion}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QuitHarness h;
        if (c.exporting) {
            ASSERT_NO_FATAL_FAILURE(h.startExport());
        }
        if (c.recording) {
            ASSERT_NO_FATAL_FAILURE(h.startRecording());
        }
        editableDocument(*h.model).isDirty.set(c.dirty);
        // Answers are consumed in the order the questions are asked, for example stop-and-quit
        // first and then the save choice.
        for (const int answer : c.answers)
            h.environment.alerts->answers.push_back(AlertResponse{answer, {}});
        // The save path is queued only when saving should succeed. A Save answer with no path
        // queued fails, and the quit is cancelled.
        if (c.saveSucceeds)
            h.environment.panels->saveAnswers.push_back(h.environment.root() + "/Trip.norvoframbly");

        h.quit.requestQuit();

        EXPECT_EQ(h.questions(), c.asked);
        if (!c.asked.empty()) {
            const auto& first = h.environment.alerts->requests.front();
            if (c.exporting) {
                EXPECT_EQ(first.informativeText, QuitController::exportInformativeText);
                EXPECT_EQ(first.buttons, (QStringList{"Continue Exporting", "Stop and Quit"}));
            }
            // The last question has three buttons when it is the save question, otherwise two.
            EXPECT_EQ(h.environment.alerts->requests.back().buttons.size(),
                      c.asked.back() == saveQuestion ? 3 : 2);
            if (c.asked.back() == saveQuestion) {
                EXPECT_EQ(h.environment.alerts->requests.back().buttons,
                          (QStringList{"Save", "Cancel", "Don't Save"}));
            }
        }
        EXPECT_FALSE(h.model->voiceOver().isRecordingVoice());
        EXPECT_EQ(h.model->document().project().audioClips.size(), c.recording ? 1u : 0u);
        // Right after the request, only terminateNow has called the callback. terminateLater
        // leaves the export running and the controller waiting for it.
        EXPECT_EQ(h.terminations, c.reply == Reply::terminateNow ? 1 : 0);
        EXPECT_EQ(h.model->exportState().isExporting(), c.exporting);
        EXPECT_EQ(h.quit.isWaitingForExport(), c.reply == Reply::terminateLater);

        // Running jobs, advancing the clock by 1 and running jobs again lets a stopping export
        // finish. Every reply except cancel has then terminated exactly once.
        editor::test::runJobs(h.environment);
        h.environment.advance(1);
        editor::test::runJobs(h.environment);
        const bool quits = c.reply != Reply::cancel;
        EXPECT_EQ(h.terminations, quits ? 1 : 0) << "once the export has stopped";
        EXPECT_EQ(h.model->preview().previewFolder().has_value(), false);
        // A stopped export leaves no output file behind.
        if (c.reply == Reply::terminateLater) {
            EXPECT_FALSE(h.model->exportState().isExporting());
            EXPECT_FALSE(QFile::exists(h.environment.root() + "/Movies/Trip.mp4"))
                << "the export was cancelled";
        }
        // Each path that quits removes the recovery file.
        if (quits) {
            EXPECT_FALSE(QFile::exists(h.recoveryFile()));
        }
    }
}

// Escape is Cancel in both questions: the export goes on, the project stays.
TEST(QuitFlow, EscapeAtEitherQuestionKeepsTheApplicationRunning) {
    // Escape must be handled like Cancel in both the export question and the save question.
    for (const bool exporting : {true, false}) {
        SCOPED_TRACE(exporting);
        QuitHarness h;
        if (exporting) {
            ASSERT_NO_FATAL_FAILURE(h.startExport());
        }
        editableDocument(*h.model).isDirty.set(true);
        h.environment.alerts->pressesEscape = true;
        h.quit.requestQuit();
        EXPECT_EQ(h.questions(), (std::vector<std::string>{exporting ? exportQuestion : saveQuestion}));
        EXPECT_EQ(h.terminations, 0);
        EXPECT_EQ(h.model->exportState().isExporting(), exporting);
        EXPECT_TRUE(h.model->document().isDirty());
    }
}
// The second request comes while the controller waits for the export to stop. It asks nothing
// more, and the application still ends only once.
TEST(QuitFlow, ASecondRequestWhileTheExportStopsAsksNothingMore) {
    QuitHarness h;
    ASSERT_NO_FATAL_FAILURE(h.startExport());
    h.environment.alerts->answers.push_back(AlertResponse{stopAndQuit, {}});
    h.quit.requestQuit();
    h.quit.requestQuit();
    EXPECT_EQ(h.questions().size(), 1u);
    editor::test::runJobs(h.environment);
    EXPECT_EQ(h.terminations, 1);
}

// Closing the watched window goes through the quit questions. The window is still visible
// afterwards because the close itself is refused, and ending is left to the termination callback,
// whether or not another window is open.
TEST(QuitFlow, ClosingTheWatchedWindowAsksToQuitAndACancelKeepsItOpen) {
    for (const bool quits : {false, true}) {
        SCOPED_TRACE(quits);
        QuitHarness h;
        QWidget window, other;
        h.quit.watchClose(&window);
        window.show();
        other.show();
        editableDocument(*h.model).isDirty.set(true);
        h.environment.alerts->answers.push_back(AlertResponse{quits ? dontSave : cancel, {}});
        window.close();
        EXPECT_EQ(h.questions(), std::vector<std::string>{saveQuestion});
        EXPECT_EQ(h.terminations, quits ? 1 : 0) << "even with another window open";
        EXPECT_TRUE(window.isVisible()) << "the application ends the window, not the close";
    }
}

// A controller that was never attached to a model has nothing to ask about and terminates at once.
TEST(QuitFlow, WithoutAModelTheApplicationQuitsAtOnce) {
    testing::ensureWidgetApplication();
    int terminations = 0;
    QuitController quit([&] { ++terminations; });
    quit.requestQuit();
    EXPECT_EQ(terminations, 1);
}

// Several short rounds of event processing give a raised signal time to arrive as a Qt signal.
void deliverSignals() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Raises each signal for a dirty and for a saved project. TerminationSignals is wired to
// terminateWithoutQuestions, so no alert is shown and the callback runs once. The recovery file
// exists only when the project is dirty.
TEST(TerminationSignal, QuitsWithoutQuestionsAndKeepsTheRecoveryFileOfADirtyProject) {
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const bool dirty : {true, false}) {
            SCOPED_TRACE(::testing::Message() << signal << (dirty ? " dirty" : " saved"));
            QuitHarness h;
            TerminationSignals termination;
            QObject::connect(&termination, &TerminationSignals::terminationRequested, &h.quit,
                             &QuitController::terminateWithoutQuestions);
            FramblyProject changed = h.model->document().project();
            changed.name = "Changed";
            editableDocument(*h.model).project.set(changed);
            h.model->commit(false);
            editableDocument(*h.model).isDirty.set(dirty);

            // The signal is raised in this very process, so the test relies on TerminationSignals
            // having its handler installed by this point.
            ASSERT_EQ(std::raise(signal), 0);
            deliverSignals();

            EXPECT_EQ(h.terminations, 1);
            EXPECT_TRUE(h.environment.alerts->requests.empty());
            EXPECT_EQ(QFile::exists(h.recoveryFile()), dirty);
        }
    }
}

// With an export running, ending without questions still waits. The callback only runs after the
// jobs that stop the export have run, and the export is no longer running then.
TEST(TerminationSignal, ARunningExportIsStoppedBeforeTheApplicationEnds) {
    QuitHarness h;
    ASSERT_NO_FATAL_FAILURE(h.startExport());
    h.quit.terminateWithoutQuestions();
    EXPECT_TRUE(h.environment.alerts->requests.empty());
    EXPECT_EQ(h.terminations, 0);
    editor::test::runJobs(h.environment);
    EXPECT_EQ(h.terminations, 1);
    EXPECT_FALSE(h.model->exportState().isExporting());
}

} // namespace
} // namespace norvo::app
