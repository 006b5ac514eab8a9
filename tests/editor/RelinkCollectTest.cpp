/*
 * Tests two media commands: relinking missing media by searching a chosen folder, and collecting a
 * project's media and a copy of its project file into a new folder. Each test commits a project
 * through a `FileHarness` and queues the folder-panel answer. It then runs the command and its
 * jobs and checks the document, status messages, files on disk and panel requests. `mediaPaths`
 * lists a project's paths in a fixed order (scenes, overlays, audio clips, music), so whole path
 * lists can be compared.
 */
#include "ProjectFilesFixture.h"
#include "TestScenes.h"
#include "editor/commands/edits/Relinking.h"
#include "editor/commands/session/Collecting.h"
#include "editor/commands/session/Session.h"

#include "editor/EditableDocument.h"
#include "editor/files/ProjectCollection.h"

#include <QDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace norvo::editor {
namespace {

using test::clipAt;
using test::commitProject;
using test::FileHarness;
using test::runJobs;
using test::sceneAt;

namespace fs = std::filesystem;

// A 30-second music track at `path`, made through `MusicTrack::make`.
MusicTrack musicAt(const std::string& path) {
    MusicTrack music;
    music.path = path;
    music.sourceDuration = 30;
    return MusicTrack::make(music);
}

// Commits `project` and lets its missing-media check end.
void open(FileHarness& h, const FramblyProject& project) {
    commitProject(*h.model, project);
    // Running the jobs lets the missing-media check end, so counts read afterwards are final.
    runJobs(h.environment);
}

// Runs a relink in `folder` to its end: the walk, the matching and the check.
void relinkIn(FileHarness& h, const std::string& folder) {
    // The answer is queued before the command asks for a folder. With an empty queue the panel
    // behaves as if cancelled.
    h.environment.panels->folderAnswers.push_back(QString::fromStdString(folder));
    Relinking(*h.model).relinkMissingMedia();
    runJobs(h.environment);
}

std::vector<std::string> mediaPaths(const FramblyProject& project) {
    std::vector<std::string> paths;
    for (const Scene& scene : project.scenes)
        paths.push_back(scene.path);
    for (const VisualOverlay& overlay : project.overlays)
        paths.push_back(overlay.scene.path);
    for (const AudioClip& clip : project.audioClips)
        paths.push_back(clip.path);
    if (project.music) paths.push_back(project.music->path);
    return paths;
}

// --- Relinking -------------------------------------------------------------------

TEST(Relink, ElementsSharingAFileFoundTwoLevelsDownAreRelinkedAsOneEdit) {
    FileHarness h;
    const std::string gone = "/gone/clip.png";
    FramblyProject project;
    project.scenes = {sceneAt(gone), sceneAt(gone)};
    project.overlays = {VisualOverlay::make(Uuid::random(), sceneAt(gone), 0, 2)};
    open(h, project);
    const FramblyProject committed = h.document().project();
    // The count is per element, not per file: three elements share one missing path.
    ASSERT_EQ(h.model->missingMedia().missingMediaCount(), 3);
    const std::size_t undoSteps = h.document().history().undoProjects().size();
    // Two files of the right name exist. The one two levels down is taken because the walk meets
    // the other one later.
    const std::string found = h.folder.touch("search/a/b/clip.png");
    h.folder.touch("search/z/clip.png"); // met later in the walk

    relinkIn(h, h.folder.path("search"));

    EXPECT_EQ(h.environment.panels->folderRequests.back().title, QStringLiteral("Relink Missing Media"));
    EXPECT_EQ(h.environment.panels->folderRequests.back().prompt, QStringLiteral("Search This Folder"));
    EXPECT_EQ(mediaPaths(h.document().project()), std::vector<std::string>(3, found));
    EXPECT_EQ(h.model->status().statusMessage(), QStringLiteral("All media relinked."));
    EXPECT_EQ(h.model->missingMedia().missingMediaCount(), 0);
    EXPECT_FALSE(h.model->status().isLoading());
    EXPECT_TRUE(h.document().isDirty());
    // All three paths change in one edit, which adds exactly one undo step.
    EXPECT_EQ(h.document().history().undoProjects().size(), undoSteps + 1);
    test::buildUntilResumeSeek(h.environment);
    // The relink leads to exactly one preview build.
    EXPECT_EQ(h.environment.engine->buildCount, 1);

    h.model->undo();
    EXPECT_EQ(h.document().project(), committed) << "one undo restores every path";
}

// Each case holds a file that is almost right, and none of them may be taken: a name differing
// only in letter case, a file in a hidden folder, a hidden file, or a symbolic link to a real
// file.
TEST(Relink, OnlyAVisibleRegularFileOfExactlyTheSameNameIsTaken) {
    const struct {
        const char* label;
        std::vector<std::string> files; // in the searched folder
        bool linked;                    // "clip.mov" there is a link to a real file
    } cases[] = {
        {"other letter case", {"Clip.MOV"}, false},
        {"inside a hidden folder", {".cache/clip.mov"}, false},
        {"hidden file", {".clip.mov"}, false},
        {"symbolic link", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileHarness h;
        FramblyProject project;
        project.scenes = {sceneAt("/gone/clip.mov")};
        open(h, project);
        const FramblyProject committed = h.document().project();
        fs::create_directories(h.folder.path("search"));
        for (const std::string& file : c.files)
            h.folder.touch("search/" + file);
        if (c.linked)
            fs::create_symlink(h.folder.touch("elsewhere/real.mov"), h.folder.path("search/clip.mov"));

        relinkIn(h, h.folder.path("search"));

        EXPECT_EQ(h.document().project(), committed);
        EXPECT_EQ(h.model->status().statusMessage(), QStringLiteral("Relinked 0. 1 still missing."));
    }
}

// Only the voice clip is found, so the message counts one relinked and two missing. With media
// still missing, no preview is built even after a second.
TEST(Relink, RelinkingOneOfThreeCountsWhatIsStillMissingAndBuildsNoPreview) {
    FileHarness h;
    FramblyProject project;
    project.scenes = {sceneAt("/gone/a.png")};
    project.audioClips = {clipAt("/gone/voice.wav")};
    project.music = musicAt("/gone/song.m4a");
    open(h, project);
    h.folder.touch("search/voice.wav");
    const int builds = h.environment.engine->buildCount;

    relinkIn(h, h.folder.path("search"));

    EXPECT_EQ(h.document().project().audioClips.front().path, h.folder.path("search/voice.wav"));
    EXPECT_EQ(h.model->status().statusMessage(), QStringLiteral("Relinked 1. 2 still missing."));
    h.environment.advance(1);
    runJobs(h.environment);
    EXPECT_EQ(h.environment.engine->buildCount, builds);
}

// Covers three ways a relink ends with nothing changed: no missing media, so no panel; a cancelled
// panel; and a new generation of the document while the folder is being walked.
TEST(Relink, NothingHappensWithoutMissingMediaACancelledPanelOrAfterAnotherProjectOpened) {
    FileHarness h;
    h.folder.touch("search/a.png");
    Relinking(*h.model).relinkMissingMedia();
    EXPECT_TRUE(h.environment.panels->folderRequests.empty()) << "nothing is missing";

    FramblyProject project;
    project.scenes = {sceneAt("/gone/a.png")};
    open(h, project);
    const FramblyProject committed = h.document().project();
    Relinking(*h.model).relinkMissingMedia(); // the panel is cancelled
    // Cancelling the panel leaves no loading state behind.
    EXPECT_FALSE(h.model->status().isLoading());

    h.environment.panels->folderAnswers.push_back(h.folder.qPath("search"));
    Relinking(*h.model).relinkMissingMedia();
    EXPECT_TRUE(h.model->status().isLoading());
    h.document().renewGeneration(); // as Open does while the folder is walked
    runJobs(h.environment);
    // The stale result is dropped, with the loading state cleared, the project unchanged and no
    // message shown.
    EXPECT_FALSE(h.model->status().isLoading());
    EXPECT_EQ(h.document().project(), committed);
    EXPECT_FALSE(h.model->status().statusMessage());
}

// --- Collecting ------------------------------------------------------------------

struct Collected {
    std::string folder; // the collection folder
    std::string file;   // its project file
};

// Collects into `chosen` and returns where the results should be: the folder `<name> Media` and
// the file `<name>.norvoframbly` inside it. `name` is the collection name the test expects, not
// one read back. The loading state must be on while the jobs are queued and off after they run.
Collected collectInto(FileHarness& h, const std::string& chosen, const std::string& name) {
    h.environment.panels->folderAnswers.push_back(QString::fromStdString(chosen));
    Collecting(*h.model).collectProjectMedia();
    EXPECT_TRUE(h.model->status().isLoading());
    runJobs(h.environment);
    EXPECT_FALSE(h.model->status().isLoading());
    const std::string folder = (fs::path(chosen) / (name + " Media")).string();
    return {folder, (fs::path(folder) / (name + ".norvoframbly")).string()};
}

// One run covers several rules. An untitled project takes the fallback name; a file shared by
// several elements is copied once; two different files of the same name become "clip.mov" and
// "clip 2.mov". Three distinct files are copied in all.
TEST(Collect, AnUntitledProjectIsCollectedUnderTheApplicationsNameEachFileOnce) {
    FileHarness h;
    FramblyProject project;
    project.name = "Untitled";
    const std::string shared = h.folder.touch("one/clip.mov");
    const std::string other = h.folder.touch("two/clip.mov");
    const std::string song = h.folder.touch("song");
    project.scenes = {sceneAt(shared), sceneAt(shared), sceneAt(other)};
    project.audioClips = {clipAt(shared)};
    project.music = musicAt(song);
    open(h, project);
    const FramblyProject committed = h.document().project();
    // Sets a clean state and a project URL, so the test can show that collecting changes neither.
    h.document().isDirty.set(false);
    h.document().projectURL.set(h.folder.qPath("Trip.norvoframbly"));
    fs::create_directories(h.folder.path("C"));

    const Collected c = collectInto(h, h.folder.path("C"), "Norvo Video Frambly Project");

    const FolderPanelRequest& panel = h.environment.panels->folderRequests.back();
    EXPECT_EQ(panel.title, QStringLiteral("Collect Project Media"));
    EXPECT_EQ(panel.prompt, QStringLiteral("Collect"));
    EXPECT_TRUE(panel.canCreateFolders);
    ASSERT_FALSE(h.model->status().errorMessage()) << h.model->status().errorMessage()->toStdString();
    EXPECT_EQ(h.model->status().statusMessage(), QStringLiteral("Collected 3 media files"));
    EXPECT_EQ(h.environment.revealer->revealed, std::vector<QString>{QString::fromStdString(c.folder)});
    const FramblyProject written = readProjectFile(QString::fromStdString(c.file));
    // The collection folder takes the fallback name, but the written project keeps "Untitled".
    EXPECT_EQ(written.name, "Untitled");
    const std::string media = c.folder + "/Media/";
    EXPECT_EQ(mediaPaths(written),
              (std::vector<std::string>{media + "clip.mov", media + "clip.mov", media + "clip 2.mov",
                                        media + "clip.mov", media + "song"}));
    EXPECT_EQ(h.document().project(), committed) << "the open project keeps its paths";
    EXPECT_FALSE(h.document().isDirty());
    EXPECT_EQ(h.document().projectURL(), h.folder.qPath("Trip.norvoframbly"));

    // Again into the same folder: earlier copies stay, new ones are numbered.
    const Collected again = collectInto(h, h.folder.path("C"), "Norvo Video Frambly Project");
    EXPECT_EQ(mediaPaths(readProjectFile(QString::fromStdString(again.file))).back(), media + "song 2");
    EXPECT_TRUE(fs::exists(media + "song"));
}

// Two scenes share one file, so one file is copied and the message uses the singular.
TEST(Collect, OneSharedFileIsReportedInTheSingular) {
    FileHarness h;
    FramblyProject project;
    project.name = "Trip";
    const std::string shared = h.folder.touch("clip.mov");
    project.scenes = {sceneAt(shared), sceneAt(shared)};
    open(h, project);
    const Collected c = collectInto(h, h.folder.path("C"), "Trip");
    EXPECT_EQ(h.model->status().statusMessage(), QStringLiteral("Collected 1 media file"));
    EXPECT_TRUE(fs::exists(c.file));
}

// `safeFileName` maps each path separator and each control character to '-', and drops leading
// spaces and dots. It replaces ".", ".." and the empty name with the fallback. It cuts the name to
// 200 bytes without splitting a character: 199 'a's plus a two-byte letter make 201 bytes and
// leave 199 'a's. `collectionName` additionally maps "Untitled" to the fallback.
TEST(Collect, NamesFromTheProjectAndItsFilesStayInsideTheChosenFolder) {
    const struct {
        std::string name;
        std::string safe;
    } cases[] = {
        {"Trip", "Trip"},
        {"../x", "-x"},
        {"a/b", "a-b"},
        {"..", fallbackCollectionName},
        {".", fallbackCollectionName},
        {"", fallbackCollectionName},
        {" .. .hidden", "hidden"},
        {std::string("tab\there\nnul") + '\0' + "end", "tab-here-nul-end"},
        {"del\x7f"
         "c1\xc2\x85x",
         "del-c1-x"},
        {std::string(199, 'a') + "\xc3\xa9", std::string(199, 'a')},
        {std::string(250, 'b'), std::string(200, 'b')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileName(c.name), c.safe) << c.name;
    EXPECT_EQ(collectionName("Untitled"), fallbackCollectionName);
    EXPECT_EQ(collectionName("../x"), "-x");

    FileHarness h;
    FramblyProject project;
    project.name = "../x";
    project.scenes = {sceneAt(h.folder.touch("clip.mov"))};
    open(h, project);
    // The project named "../x" is collected under "-x" inside the chosen folder.
    const Collected c = collectInto(h, h.folder.path("C"), "-x");
    EXPECT_TRUE(fs::exists(c.file));
    // A folder named from the raw name is never created beside the chosen one.
    EXPECT_FALSE(fs::exists(h.folder.path("x Media"))) << "nothing outside the chosen folder";
}

// A copy that fails, whether from a missing source or a named pipe that must not be read, reports
// an error naming the file. No project file is written, and the folder is not revealed.
TEST(Collect, AFailedCopyReportsTheErrorAndWritesNoProjectFile) {
    const struct {
        const char* label;
        bool fifo;
    } cases[] = {{"missing source", false}, {"a pipe, never read", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        FileHarness h;
        FramblyProject project;
        project.name = "Trip";
        std::string source = h.folder.path("gone.mov");
        if (c.fifo) {
            // A named pipe at the source path; the test expects the copy to fail on it instead of
            // blocking.
            ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
        }
        project.scenes = {sceneAt(h.folder.touch("first.mov")), sceneAt(source)};
        commitProject(*h.model, project);

        const Collected collected = collectInto(h, h.folder.path("C"), "Trip");

        const std::optional<QString>& error = h.model->status().errorMessage();
        ASSERT_TRUE(error);
        // The error message begins with the failing file's name in curly quotes.
        EXPECT_TRUE(
            error->startsWith(QStringLiteral("The project could not be collected: \u201Cgone.mov\u201D")))
            << error->toStdString();
        EXPECT_FALSE(h.model->status().statusMessage());
        EXPECT_FALSE(fs::exists(collected.file));
        // Files copied before the failure are not removed.
        EXPECT_TRUE(fs::exists(collected.folder + "/Media/first.mov")) << "copies made so far stay";
        EXPECT_FALSE(fs::exists(collected.folder + "/Media/gone.mov"));
        EXPECT_TRUE(h.environment.revealer->revealed.empty());
    }
}

// Without scenes, and with scenes while exporting, the command asks for no folder.
TEST(Collect, NothingIsAskedWithoutScenesOrWhileExporting) {
    FileHarness h;
    Collecting(*h.model).collectProjectMedia();
    FramblyProject project;
    project.scenes = {sceneAt(h.folder.touch("clip.mov"))};
    open(h, project);
    h.model->exportState().isExporting.set(true);
    Collecting(*h.model).collectProjectMedia();
    EXPECT_TRUE(h.environment.panels->folderRequests.empty());
}

// The model is quit and destroyed while its collection is still queued. The copy still ends on
// disk, but nothing is revealed, because no model takes the result.
TEST(Collect, AModelGoneWhileCollectingTakesNoResult) {
    FileHarness h;
    FramblyProject project;
    project.scenes = {sceneAt(h.folder.touch("clip.mov"))};
    open(h, project);
    h.environment.panels->folderAnswers.push_back(h.folder.qPath("C"));
    Collecting(*h.model).collectProjectMedia();
    Session(*h.model).prepareForTermination();
    h.model.reset();
    runJobs(h.environment);
    EXPECT_TRUE(h.environment.revealer->revealed.empty());
    EXPECT_TRUE(fs::exists(
        h.folder.path("C/Norvo Video Frambly Project Media/Norvo Video Frambly Project.norvoframbly")))
        << "the copy already under way completes";
}

} // namespace
} // namespace norvo::editor
