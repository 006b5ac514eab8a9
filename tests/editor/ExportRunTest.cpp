// The export run with a fake engine in virtual time: the checks before it
// starts, its phases and progress, the staged commit, cancelling, and the
// refusal of a destination that is one of the project's own files.

#include "editor/commands/work/ExportRun.h"
#include "PreviewBuilds.h"
#include "SignalCounter.h"
#include "TestScenes.h"

#include "core/files/SafeExport.h"
#include "editor/EditableDocument.h"
#include "editor/commands/rules/ExportFiles.h"
#include "engine/errors/VideoComposerError.h"
#include "media/jobs/Cancellation.h"
#include "support/editor/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

namespace fs = std::filesystem;
using test::runJobs;
using test::SignalCounter;
using testing::TestEnvironment;

// A fixed staging id, so that a test can work out the staging file's name in advance with
// SafeExport::stagingURL and put a file there before the export picks that same name.
const Uuid fixedStagingID = *Uuid::parse("11111111-2222-4333-8444-555555555555");

// Reads the whole file as raw bytes, so a test can compare a file's content before and after an
// export with no newline translation.
std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates and replaces the file. It is used both to plant source files and destinations and to
// stand in for the engine's writer filling the staging file.
void write(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// The panels, status messages and document URLs work with QString paths, so the tests convert
// fs::path values through this.
QString qs(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Each test gets a fresh environment whose model holds a "My Trip" project with one video scene on
// a clip file in the Movies folder. The default destination, "My Trip.mp4", sits beside that clip
// and matches the name the save panel suggests.
class ExportRunTest : public ::testing::Test {
public:
    // The fixture model's launch jobs run before the project is set. modelWithTheProject does the
    // same for the models it makes, so that only export work is left in the executors.
    void SetUp() override {
        runJobs(environment);
        fs::create_directories(movies);
        // The clip must exist as a file, because the refusal test makes symbolic and hard links to
        // it and compares its content before and after.
        write(clip, "CLIP");
        FramblyProject project;
        project.name = "My Trip";
        project.exportPreset = ExportPreset::highQuality;
        Scene scene = test::video(4);
        scene.path = clip.string();
        project.scenes = {scene};
        editableDocument(*model).project.set(project);
    }

    ExportState& state() { return model->exportState(); }

    // A model of `env`'s own, holding this fixture's project, its launch jobs run.
    std::unique_ptr<AppModel> modelWithTheProject(TestEnvironment& env) const {
        // The fixture's project is copied into a model of another environment, so a case can
        // change that model or leave it loading without touching the fixture model or its
        // executors.
        std::unique_ptr<AppModel> made = env.makeModel();
        runJobs(env);
        editableDocument(*made).project.set(model->document().project());
        return made;
    }
    testing::FakeCompositionEngine& engine() { return *environment.engine; }

    // Answers the save panel with `destination` and starts the export.
    void exportTo(const fs::path& destination) {
        // The answer is queued before the panel opens, and exportVideo takes it as the save
        // panel's result. With the queue empty, the panel counts as cancelled, as
        // ACancelledPanelStartsNothing shows.
        environment.panels->saveAnswers.push_back(qs(destination));
        ExportRun(*model).exportVideo();
    }

    // Names in the movies' folder that start with a dot (staging files).
    std::vector<std::string> hiddenFiles() const {
        std::vector<std::string> names;
        // Only the Movies folder is listed, because the staging file is made beside the
        // destination; the success test checks that its parent is that folder.
        for (const auto& entry : fs::directory_iterator(movies))
            if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename());
        return names;
    }
    QStringList scratchFolders() const {
        // Scratch folders are made in the environment's temporary folder under
        // ExportFiles::scratchFolderPrefix. QDir::Hidden is in the filter so that a dot-named
        // folder would still be found.
        return QDir(environment.folders->temporaryFolder())
            .entryList({QString::fromLatin1(ExportFiles::scratchFolderPrefix) + "*"},
                       QDir::Dirs | QDir::Hidden);
    }
    // Nothing of the export is left but what it put in place.
    void expectNoWorkFilesLeft() const {
        // gtest builds the streamed message only when the expectation fails, so front() is reached
        // only on a list that is not empty.
        EXPECT_TRUE(hiddenFiles().empty()) << hiddenFiles().front();
        EXPECT_TRUE(scratchFolders().isEmpty()) << scratchFolders().join(", ").toStdString();
    }

    TestEnvironment environment;
    // Members are set up in declaration order, so the environment exists before the model is made
    // from it and before root is read from it.
    std::unique_ptr<AppModel> model = environment.makeModel();
    fs::path root = environment.root().toStdString();
    fs::path movies = root / "Movies";
    fs::path clip = movies / "clip.mov";
    fs::path destination = movies / "My Trip.mp4";
};

// --- Before anything starts ---------------------------------------------------

TEST_F(ExportRunTest, ARefusedOrInvalidProjectOpensNoPanel) {
    // An empty error means the export is refused without any message, as it is for a project with
    // no scenes or with media still loading.
    struct Case {
        const char* name;
        std::function<void(AppModel&)> arrange;
        std::optional<QString> error;
    };
    // Declared outside the cases, so the scope that beginLoading returns in the "media loading"
    // case outlives that case's arrange step and the model is still loading when exportVideo runs.
    LoadingScope loading;
    const std::vector<Case> cases = {
        {"no scene",
         [](AppModel& m) { editableDocument(m).project.edit([](auto& p) { p.scenes.clear(); }); },
         {}},
        {"media loading", [&](AppModel& m) { loading = m.status().beginLoading(); }, {}},
        {"invalid scene duration",
         [](AppModel& m) {
             // A NaN source duration makes the scene's length unusable, and the checks catch this
             // before any panel opens.
             editableDocument(m).project.edit([](auto& p) { p.scenes[0].sourceDuration = std::nan(""); });
         },
         QStringLiteral("One or more scenes have an invalid duration.")},
        {"empty text block",
         [](AppModel& m) {
             editableDocument(m).project.edit([](auto& p) {
                 TextOverlay text;
                 // A text made only of spaces counts as empty, the same as no text.
                 text.text = "  ";
                 p.texts = {text};
             });
         },
         QStringLiteral("One or more text blocks are empty or have an invalid time range.")},
    };
    // Each case runs in an environment of its own, so an error message or a loading scope from one
    // case cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        std::unique_ptr<AppModel> m = modelWithTheProject(env);
        c.arrange(*m);
        env.panels->saveAnswers.push_back(qs(destination));
        ExportRun(*m).exportVideo();
        // No save request is made at all: the checks run before the panel, so the queued answer is
        // never taken.
        EXPECT_TRUE(env.panels->saveRequests.empty());
        EXPECT_EQ(m->status().errorMessage(), c.error);
        EXPECT_FALSE(m->exportState().isExporting());
    }
}

TEST_F(ExportRunTest, ACancelledPanelStartsNothing) {
    // No answer is queued, so the save panel comes back cancelled.
    ExportRun(*model).exportVideo();
    ASSERT_EQ(environment.panels->saveRequests.size(), 1u);
    const SavePanelRequest& request = environment.panels->saveRequests.front();
    EXPECT_EQ(request.title, "Export Video");
    EXPECT_EQ(request.prompt, "Export");
    EXPECT_EQ(request.suggestedName, "My Trip.mp4");
    EXPECT_EQ(request.fileTypes, QStringList{"mp4"});
    runJobs(environment);
    EXPECT_FALSE(state().isExporting());
    // After the jobs have run, the engine was never asked to prepare, and the cancel shows no
    // error.
    EXPECT_EQ(engine().prepareCount, 0);
    EXPECT_FALSE(model->status().errorMessage());
}

// The commit would put the movie in place of a file the project reads.
TEST_F(ExportRunTest, ADestinationThatIsOneOfTheProjectsFilesIsRefused) {
    const fs::path music = movies / "music.m4a";
    const fs::path voice = movies / "voice.wav";
    const fs::path logo = movies / "logo.mov";
    const fs::path projectFile = movies / "My Trip.norvoframbly";
    // Every file that the project reads is planted with known content, so each case can show that
    // a refused export left its source untouched.
    for (const fs::path& file : {music, voice, logo, projectFile})
        write(file, "SOURCE");
    editableDocument(*model).project.edit([&](FramblyProject& project) {
        project.music = MusicTrack{};
        project.music->path = music.string();
        AudioClip clipOfVoice;
        clipOfVoice.path = voice.string();
        clipOfVoice.sourceDuration = 2;
        project.audioClips = {clipOfVoice};
        Scene overlayScene = test::video(2);
        overlayScene.path = logo.string();
        project.overlays = {VisualOverlay::make(Uuid::random(), overlayScene, 0)};
    });
    // The project file is stored as a file URL, so the refusal has to turn it back into a path
    // before comparing it with the destination.
    editableDocument(*model).projectURL.set(QUrl::fromLocalFile(qs(projectFile)).toString());
    // link.mp4 and hard.mp4 name the clip without its own name: one through a symbolic link, the
    // other as a second directory entry for the same file.
    fs::create_symlink(clip, movies / "link.mp4");
    ASSERT_EQ(::link(clip.c_str(), (movies / "hard.mp4").c_str()), 0);
    // The sub folder must exist so that the path "sub/.." resolves back to the Movies folder.
    fs::create_directories(movies / "sub");

    struct Case {
        const char* name;
        fs::path destination;
        fs::path source;
    };
    const std::vector<Case> cases = {
        {"the scene's clip", clip, clip},
        {"the clip by another spelling", movies / "sub" / ".." / "clip.mov", clip},
        {"a symbolic link to the clip", movies / "link.mp4", clip},
        {"a hard link to the clip", movies / "hard.mp4", clip},
        {"the music", music, music},
        {"an audio clip", voice, voice},
        {"an overlay", logo, logo},
        {"the project file", projectFile, projectFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one model, so the error is cleared first and each case's message is its
        // own.
        model->status().errorMessage.set(std::nullopt);
        const std::string before = contentOf(c.source);
        exportTo(c.destination);
        // The message names the file the user chose, for example "link.mp4", not the project file
        // it stands for.
        EXPECT_EQ(model->status().errorMessage(),
                  QStringLiteral("The video could not be exported: \u201C%1\u201D is used by this project. "
                                 "Choose another name.")
                      .arg(qs(c.destination.filename())));
        EXPECT_FALSE(state().isExporting());
        runJobs(environment);
        // The engine is never asked to prepare: the refusal happens before the export job is made.
        EXPECT_EQ(engine().prepareCount, 0);
        EXPECT_EQ(contentOf(c.source), before);
    }
    // None of the refused exports made a staging file.
    EXPECT_TRUE(hiddenFiles().empty());
}

// --- A whole export -------------------------------------------------------------

TEST_F(ExportRunTest, ASuccessfulExportGoesThroughItsPhasesAndPutsTheMovieInPlace) {
    // Playback is running at 2 s so the test can show that starting an export stops it and rewinds
    // the playhead to 0.
    model->playback().playhead.set(2);
    model->playback().isPlaying.set(true);
    std::vector<ExportPhase> phases;
    std::vector<double> progress;
    QObject context;
    // These observers record each change to the phase and the progress over the whole run, for
    // comparison once the jobs are done.
    state().exportPhase.observe(&context, [&] { phases.push_back(state().exportPhase()); });
    state().exportProgress.observe(&context, [&] { progress.push_back(state().exportProgress()); });

    FramblyProject prepared;
    // The engine records the project it was handed; its name shows whether a later edit reached
    // the export.
    engine().onPrepare = [&](const FramblyProject& project) {
        prepared = project;
        return project;
    };
    fs::path staging;
    // This stands in for the engine's writer. The staging file must already exist and be empty,
    // and the destination must not exist yet, because the move into place comes only after
    // rendering.
    engine().onExport = [&](const QString& output, const std::function<void(double)>& report,
                            std::stop_token) {
        staging = output.toStdString();
        EXPECT_EQ(state().exportPhase(), ExportPhase::rendering);
        EXPECT_TRUE(fs::exists(staging)); // made before the writer is called
        EXPECT_EQ(fs::file_size(staging), 0u);
        write(staging, "MOVIE");
        EXPECT_FALSE(fs::exists(destination));
        report(0);
        report(0.5);
        // Running the main executor between reports lets the GUI thread take each value in turn,
        // so each one is recorded.
        environment.mainExecutor->runUntilIdle(); // the GUI thread takes 0.5
        report(0.99);
        environment.mainExecutor->runUntilIdle();
        report(1.0);
    };

    // exportTo only starts the job; no task has run yet, so the export is still in its first
    // phase.
    exportTo(destination);
    EXPECT_TRUE(state().isExporting());
    EXPECT_EQ(state().exportPhase(), ExportPhase::preparing);
    EXPECT_TRUE(state().exportTask());
    EXPECT_FALSE(model->playback().isPlaying());
    EXPECT_EQ(model->playback().playhead(), 0);
    // Edits after the start do not reach the export; a second export is refused.
    editableDocument(*model).project.edit([](FramblyProject& project) { project.name = "Renamed"; });
    ExportRun(*model).exportVideo();
    EXPECT_EQ(environment.panels->saveRequests.size(), 1u);

    // runJobs works through the main and background tasks until none are left, so the whole export
    // runs here.
    runJobs(environment);

    EXPECT_EQ(prepared.name, "My Trip");
    EXPECT_EQ(phases, (std::vector<ExportPhase>{ExportPhase::assembling, ExportPhase::rendering,
                                                ExportPhase::saving}));
    // Reporting 0 records no change, since a new export starts at progress 0 (the second export
    // below shows this); 1.0 is shown as 0.99, the value already recorded, so only 0.5 and 0.99
    // appear.
    EXPECT_EQ(progress, (std::vector<double>{0.5, 0.99})); // 1.0 shows as 0.99, equal to the last
    EXPECT_EQ(state().exportProgress(), 0.99);
    EXPECT_EQ(staging.parent_path(), movies);
    // The staging name is a dot, the destination's stem, a dash, an uppercase UUID and
    // ".partial.mp4", for example ".My Trip-11111111-2222-4333-8444-555555555555.partial.mp4".
    EXPECT_TRUE(QRegularExpression(R"(^\.My Trip-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\.partial\.mp4$)")
                    .match(qs(staging.filename()))
                    .hasMatch())
        << staging;

    EXPECT_EQ(contentOf(destination), "MOVIE");
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Exported My Trip.mp4"));
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_EQ(environment.revealer->revealed, std::vector<QString>{qs(destination)});
    EXPECT_FALSE(state().isExporting());
    EXPECT_FALSE(state().exportTask());
    // The phase is not reset when the export ends; the next export sets it back to preparing, as
    // the end of this test shows.
    EXPECT_EQ(state().exportPhase(), ExportPhase::saving); // kept until the next export
    expectNoWorkFilesLeft();

    // The engine was asked for the project's own preset at full size, with
    // the export's caches and a scratch folder of its own.
    const QString caches = environment.folders->cacheFolder();
    ASSERT_EQ(engine().prepareCalls.size(), 1u);
    const auto& prepare = engine().prepareCalls.front();
    EXPECT_EQ(prepare.proxyCacheFolder, QDir(caches).filePath("Export Proxies"));
    EXPECT_EQ(prepare.stillCacheFolder, QDir(caches).filePath("Stills"));
    EXPECT_EQ(prepare.renderPreset, ExportPreset::highQuality);
    EXPECT_EQ(prepare.renderScale, 1);
    EXPECT_EQ(prepare.cacheNamespace, "export-proxy-v2");
    ASSERT_EQ(engine().buildCalls.size(), 1u);
    const auto& build = engine().buildCalls.front();
    // The scratch folder sits directly in the temporary folder and is named with the
    // "NorvoFramblyExport-" prefix; expectNoWorkFilesLeft has already shown that it is gone.
    EXPECT_EQ(QFileInfo(build.temporaryFolder).dir(), QDir(environment.folders->temporaryFolder()));
    EXPECT_TRUE(QFileInfo(build.temporaryFolder).fileName().startsWith("NorvoFramblyExport-"));
    EXPECT_EQ(build.stillCacheFolder, QDir(caches).filePath("Stills"));
    EXPECT_EQ(build.renderScale, 1);

    // The next export starts again from the first phase and no progress.
    engine().onExport = {};
    exportTo(movies / "Second.mp4");
    EXPECT_EQ(state().exportPhase(), ExportPhase::preparing);
    EXPECT_EQ(state().exportProgress(), 0);
    runJobs(environment);
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Exported Second.mp4"));
}

// Every outcome but success leaves an earlier file at the destination as it
// was, and no work file behind; the single rule decides what is shown.
TEST_F(ExportRunTest, OnlyAFinishedMovieReplacesTheDestination) {
    struct Case {
        const char* name;
        std::function<void(ExportRunTest&)> arrange;
        std::string destinationAfter;
        std::optional<QString> status;
        std::optional<QString> error;
    };
    // Wraps a step inside the engine's export. The step runs after the staging file holds
    // "PARTIAL" and while the destination still holds "OLD", which is why "PARTIAL" is the movie a
    // success puts in place.
    const auto renderWith = [](std::function<void(ExportRunTest&, std::stop_token)> during) {
        return [during](ExportRunTest& t) {
            // t is captured by reference; the fixture outlives every run of this hook.
            t.engine().onExport = [&t, during](const QString& output, const auto&, std::stop_token stop) {
                write(output.toStdString(), "PARTIAL");
                EXPECT_EQ(contentOf(t.destination), "OLD"); // untouched while rendering
                during(t, stop);
            };
        };
    };
    const std::vector<Case> cases = {
        {"success",
         renderWith([](ExportRunTest&, std::stop_token) {}),
         "PARTIAL",
         QStringLiteral("Exported My Trip.mp4"),
         {}},
        {"a render failure",
         renderWith([](ExportRunTest&, std::stop_token) {
             // A failure thrown from the writer is shown after the "could not be exported" prefix,
             // and the destination keeps "OLD".
             throw engine::VideoComposerError::exportFailed("A video frame could not be written.");
         }),
         "OLD",
         {},
         QStringLiteral("The video could not be exported: A video frame could not be written.")},
        {"a preparation failure",
         [](ExportRunTest& t) {
             t.engine().onPrepare = [](const FramblyProject&) -> FramblyProject {
                 // The missing file's message gives only its name, "clip.mov", not the full path.
                 throw engine::VideoComposerError::missingFile("/gone/clip.mov");
             };
         },
         "OLD",
         {},
         QStringLiteral(
             "The video could not be exported: The source file \u201Cclip.mov\u201D could not be found.")},
        {"a build failure",
         [](ExportRunTest& t) {
             t.engine().onBuild = [](const FramblyProject&,
                                     double) -> std::shared_ptr<const engine::BuiltVideo> {
                 // A plain runtime_error from the build is shown as its own message, without the
                 // export prefix.
                 throw std::runtime_error("The composition could not be built.");
             };
         },
         "OLD",
         {},
         QStringLiteral("The composition could not be built.")},
        {"a cancel while rendering",
         renderWith([](ExportRunTest& t, std::stop_token stop) {
             // Cancelling from inside the render sets the phase to cancelling and requests a stop
             // on the writer's token; the writer throws only once it sees that request.
             ExportRun(*t.model).cancelExport();
             EXPECT_EQ(t.state().exportPhase(), ExportPhase::cancelling);
             if (stop.stop_requested()) throw engine::VideoComposerError::cancelled();
         }),
         "OLD",
         QStringLiteral("Export cancelled."),
         {}},
        {"a cancel after the movie is complete",
         renderWith([](ExportRunTest& t, std::stop_token) { ExportRun(*t.model).cancelExport(); }),
         "OLD",
         QStringLiteral("Export cancelled."),
         {}},
        {"the engine's own cancellation",
         renderWith([](ExportRunTest&, std::stop_token) { throw engine::VideoComposerError::cancelled(); }),
         "OLD",
         QStringLiteral("Export cancelled."),
         {}},
        {"a cancellation of the media layer",
         [](ExportRunTest& t) {
             t.engine().onPrepare = [](const FramblyProject&) -> FramblyProject {
                 // A cancellation from the media layer during preparation also ends as "Export
                 // cancelled." rather than as an error.
                 throw media::CancellationError();
             };
         },
         "OLD",
         QStringLiteral("Export cancelled."),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Hooks and messages are reset because every case runs on the fixture's model and engine.
        engine().onPrepare = {};
        engine().onBuild = {};
        engine().onExport = {};
        model->status().statusMessage.set(std::nullopt);
        model->status().errorMessage.set(std::nullopt);
        // The destination is rewritten before each case, so the cases that follow the success one
        // start from "OLD" again.
        write(destination, "OLD");
        c.arrange(*this);
        exportTo(destination);
        runJobs(environment);
        EXPECT_EQ(contentOf(destination), c.destinationAfter);
        EXPECT_EQ(model->status().statusMessage(), c.status);
        EXPECT_EQ(model->status().errorMessage(), c.error);
        EXPECT_FALSE(state().isExporting());
        expectNoWorkFilesLeft();
    }
    // Only the success case reveals the movie, so the list holds exactly one entry after all the
    // cases.
    EXPECT_EQ(environment.revealer->revealed, std::vector<QString>{qs(destination)});
}

// The writer truncates what it is given: it must never be a file the export
// did not make itself.
TEST_F(ExportRunTest, AFileAlreadyAtTheStagingNameIsKept) {
    // Replacing the id source makes the export pick the staging name that `taken` already holds.
    state().setStagingIDs([] { return fixedStagingID; });
    const fs::path taken = SafeExport::stagingURL(destination.string(), fixedStagingID);
    write(taken, "SOMEONE ELSE'S");
    write(destination, "OLD");
    exportTo(destination);
    runJobs(environment);
    EXPECT_EQ(contentOf(taken), "SOMEONE ELSE'S");
    EXPECT_EQ(contentOf(destination), "OLD");
    // The staging file could not be made as a new file, so the writer was never called and nothing
    // was truncated.
    EXPECT_EQ(engine().exportCount, 0);
    EXPECT_EQ(model->status().errorMessage(),
              QStringLiteral("The file \u201CMy Trip.mp4\u201D could not be written: File exists."));
    EXPECT_FALSE(state().isExporting());
    // Only the scratch folders are checked here: `taken` is a dot file that has to stay, so
    // hiddenFiles is not empty.
    EXPECT_TRUE(scratchFolders().isEmpty());
}

TEST_F(ExportRunTest, AFailedCommitIsTheExportsErrorAndLeavesNoStagingFile) {
    // The destination is a folder with a file in it, so rendering succeeds but the move into place
    // fails with "Is a directory".
    fs::create_directories(destination / "inside"); // a folder that is not empty cannot be replaced
    exportTo(destination);
    runJobs(environment);
    EXPECT_TRUE(fs::is_directory(destination / "inside"));
    EXPECT_EQ(model->status().errorMessage(),
              QStringLiteral("The file \u201CMy Trip.mp4\u201D could not be written: Is a directory."));
    EXPECT_FALSE(model->status().statusMessage());
    EXPECT_TRUE(environment.revealer->revealed.empty());
    expectNoWorkFilesLeft();
}

// --- Cancelling -------------------------------------------------------------------

TEST_F(ExportRunTest, CancellingEndsTheJobAtItsNextCheckInEveryPhase) {
    struct Case {
        const char* name;
        // Steps alternate: even steps run one main-thread task, odd steps one background task,
        // following the chain described below.
        int stepsBeforeCancel; // GUI-thread and background tasks run one by one
        ExportPhase phaseAtCancel;
        int builds;
        int exports;
    };
    // exportVideo posts the job's start; it posts the preparation, whose
    // result starts the build, whose result starts the render.
    const std::vector<Case> cases = {
        {"preparing", 1, ExportPhase::preparing, 0, 0},
        {"assembling", 3, ExportPhase::assembling, 1, 0},
        {"rendering", 5, ExportPhase::rendering, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        std::unique_ptr<AppModel> m = modelWithTheProject(env);
        env.panels->saveAnswers.push_back(qs(destination));
        ExportRun(*m).exportVideo();
        for (int step = 0; step < c.stepsBeforeCancel; ++step) {
            const bool ran = step % 2 == 0 ? env.mainExecutor->runOne() : env.backgroundExecutor->runOne();
            // A step that finds no task waiting means the chain differs from the one the cases
            // assume.
            ASSERT_TRUE(ran) << step;
        }
        ASSERT_EQ(m->exportState().exportPhase(), c.phaseAtCancel);
        std::vector<ExportPhase> phases;
        QObject context;
        // The observer is added only after the phase is reached, so it records just what the
        // cancel changes.
        m->exportState().exportPhase.observe(&context,
                                             [&] { phases.push_back(m->exportState().exportPhase()); });
        ExportRun(*m).cancelExport();
        // The cancel only asks the job to stop; the export ends when the job reaches its next
        // check.
        EXPECT_TRUE(m->exportState().isExporting());
        runJobs(env);
        EXPECT_EQ(phases, std::vector<ExportPhase>{ExportPhase::cancelling});
        EXPECT_EQ(env.engine->buildCount, c.builds);
        EXPECT_EQ(env.engine->exportCount, c.exports);
        EXPECT_EQ(m->status().statusMessage(), QStringLiteral("Export cancelled."));
        EXPECT_FALSE(m->status().errorMessage());
        EXPECT_FALSE(m->exportState().isExporting());
        EXPECT_FALSE(fs::exists(destination));
    }
    // Every case's staging file would sit beside the shared destination in this fixture's Movies
    // folder, so one check covers all the cases.
    expectNoWorkFilesLeft();
}

TEST_F(ExportRunTest, FinishHandlersRunOnceInOrderAfterTheCleanUp) {
    std::vector<std::string> calls;
    const auto handler = [&](std::string name) {
        return [&, name] {
            calls.push_back(name);
            // By the time a handler runs, the export has cleaned up and ended.
            EXPECT_FALSE(state().isExporting());
            EXPECT_FALSE(state().exportTask());
            EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Export cancelled."));
            EXPECT_TRUE(hiddenFiles().empty());
            EXPECT_TRUE(scratchFolders().isEmpty());
        };
    };
    // Two handlers are queued during the render; neither may run before the export has ended and
    // cleaned up.
    engine().onExport = [&](const QString& output, const auto&, std::stop_token stop) {
        write(output.toStdString(), "PARTIAL");
        ExportRun(*model).cancelExport(handler("first"));
        ExportRun(*model).cancelExport(handler("second"));
        EXPECT_TRUE(calls.empty());
        if (stop.stop_requested()) throw engine::VideoComposerError::cancelled();
    };
    exportTo(destination);
    runJobs(environment);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The handlers run once and are then dropped from the export state.
    EXPECT_TRUE(state().exportFinishedHandlers().empty());

    // With no export running, a handler runs at once, and only it.
    bool ranAtOnce = false;
    // With no export running, the handler runs during the call. The earlier handlers do not run
    // again, and the last status stays as it was.
    ExportRun(*model).cancelExport([&] { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Export cancelled."));
}

// The quit flow may drop the model while an export runs: the job stops and
// takes its files with it.
TEST_F(ExportRunTest, AModelGoneMidExportLeavesNoWorkFiles) {
    engine().onExport = [&](const QString& output, const auto&, std::stop_token stop) {
        write(output.toStdString(), "PARTIAL");
        // The model is destroyed while its export is in the render step. Whether or not the writer
        // then sees a stop, no movie reaches the destination and no work file stays.
        model.reset();
        if (stop.stop_requested()) throw engine::VideoComposerError::cancelled();
    };
    exportTo(destination);
    runJobs(environment);
    EXPECT_FALSE(model);
    EXPECT_FALSE(fs::exists(destination));
    expectNoWorkFilesLeft();
}

} // namespace
} // namespace norvo::editor
