/*
 * Checks how a project's media files are found to be missing and how stored paths are repaired on
 * opening. It also checks the recursive listing of a folder's files. FileHarness supplies a
 * temporary folder, a document and a model whose missing-media check runs as a background job.
 * Results exist only after runJobs, and only while the project still equals the one that was
 * scanned. WorkingDirectory moves the process's working directory for a scope, to show that
 * relative paths are never resolved through it.
 */
#include "ProjectFilesFixture.h"
#include "TestScenes.h"

#include "editor/EditableDocument.h"
#include "editor/files/MediaLocations.h"

#include <QDir>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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

// Makes the working directory `folder` while it lives.
class WorkingDirectory {
public:
    // Remembers the old directory first, so the destructor can restore it even when an ASSERT ends
    // the test early.
    explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~WorkingDirectory() { fs::current_path(previous_); }
    // Copying is deleted so the old directory is restored exactly once.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    fs::path previous_;
};

TEST(MissingMediaCheck, FindsEachKindOfElementWhoseFileIsGone) {
    FileHarness h;
    const test::FileFolder& f = h.folder;
    f.touch("clip.png");
    fs::create_directories(f.path("folder.png"));
    FramblyProject project;
    // Two cuts of one missing file are two missing scenes; a folder counts as
    // there; a relative path is missing even where the working directory has
    // it.
    project.scenes = {sceneAt(f.touch("here.png")), sceneAt("/gone/a.png"), sceneAt("/gone/a.png"),
                      sceneAt(f.path("folder.png")), sceneAt("clip.png")};
    project.overlays = {VisualOverlay::make(Uuid::random(), sceneAt("/gone/b.png"), 0, 2),
                        VisualOverlay::make(Uuid::random(), sceneAt(f.path("here.png")), 0, 2)};
    project.audioClips = {clipAt(f.touch("voice.wav")), clipAt("/gone/voice.wav")};
    MusicTrack music;
    music.path = f.path("song.m4a");
    music.sourceDuration = 30;
    project.music = MusicTrack::make(music);
    const WorkingDirectory inFolder(f.root());

    int completions = 0;
    h.document().project.set(project);
    h.model->missingMedia().refreshMissingMedia([&] { ++completions; });
    // The scan runs as a job, so the count is still 0 until the jobs run.
    EXPECT_EQ(h.model->missingMedia().missingMediaCount(), 0) << "nothing before the scan ends";

    runJobs(h.environment);
    const MissingMedia& missing = h.model->missingMedia();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(missing.missingSceneIDs(),
              (std::set<Uuid>{project.scenes[1].id, project.scenes[2].id, project.scenes[4].id}));
    EXPECT_EQ(missing.missingOverlayIDs(), std::set<Uuid>{project.overlays[0].id});
    EXPECT_EQ(missing.missingAudioIDs(), std::set<Uuid>{project.audioClips[1].id});
    EXPECT_TRUE(missing.isMusicMissing());
    // 3 scenes + 1 overlay + 1 audio clip + the music = 6.
    EXPECT_EQ(missing.missingMediaCount(), 6);

    // The music's file is back; the next edit finds it.
    f.touch("song.m4a");
    h.document().project.edit([](FramblyProject& value) { value.name = "Edited"; });
    // The commit after an edit starts a new check, which now finds the song.
    h.model->commit(false);
    runJobs(h.environment);
    EXPECT_FALSE(missing.isMusicMissing());
    EXPECT_EQ(missing.missingMediaCount(), 5);
}

TEST(MissingMediaCheck, ResultsAreStoredOnlyForTheProjectTheCheckLookedAt) {
    enum class Then { projectEdited, editedAndUndone, newerCheck };
    struct Case {
        const char* name;
        Then then;
        bool stored;
    };
    // Results are kept only when the project at completion equals the one scanned. An edit that is
    // taken back counts as equal. A newer check supersedes the older one, whose completion is
    // never called.
    const Case cases[] = {
        {"the project was edited while the scan ran", Then::projectEdited, false},
        {"an edit was taken back while the scan ran", Then::editedAndUndone, true},
        {"a newer check started", Then::newerCheck, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileHarness h;
        FramblyProject project;
        project.scenes = {sceneAt("/gone/a.png")};
        h.document().project.set(project);
        int completions = 0;
        h.model->missingMedia().refreshMissingMedia([&] { ++completions; });

        int newerCompletions = 0;
        switch (c.then) {
        case Then::projectEdited:
            h.document().project.edit([](FramblyProject& value) { value.name = "Edited"; });
            break;
        case Then::editedAndUndone:
            h.document().project.edit([](FramblyProject& value) { value.name = "Edited"; });
            h.document().project.set(project);
            break;
        case Then::newerCheck:
            h.model->missingMedia().refreshMissingMedia([&] { ++newerCompletions; });
            break;
        }
        runJobs(h.environment);

        EXPECT_EQ(completions, c.stored ? 1 : 0);
        // With a newer check, its own result is stored even though the first is dropped.
        const bool anyStored = c.stored || c.then == Then::newerCheck;
        EXPECT_EQ(newerCompletions, c.then == Then::newerCheck ? 1 : 0);
        EXPECT_EQ(h.model->missingMedia().missingSceneIDs().size(), anyStored ? 1u : 0u);
    }
}

TEST(MissingMediaCheck, ARelativePathIsTakenFromTheProjectsFolderNeverTheWorkingDirectory) {
    FileHarness h;
    const test::FileFolder& f = h.folder;
    f.touch("elsewhere/clip.png");
    f.touch("project/beside.png");
    FramblyProject project;
    // The project file sits in project/. "beside.png" and "../project/beside.png" become the same
    // absolute path, while "clip.png" exists only in the working directory.
    project.scenes = {sceneAt("clip.png"), sceneAt("beside.png"), sceneAt("../project/beside.png")};
    const QString file = f.writeProject(project, "project/Trip.norvoframbly");
    const WorkingDirectory inElsewhere(f.root() / "elsewhere");

    h.files().loadProject(file);
    runJobs(h.environment);

    const std::vector<Scene>& scenes = h.document().project().scenes;
    // Left as stored and counted missing, because nothing named clip.png lies near the project.
    EXPECT_EQ(scenes[0].path, "clip.png");
    EXPECT_EQ(scenes[1].path, f.path("project/beside.png"));
    EXPECT_EQ(scenes[2].path, f.path("project/beside.png"));
    EXPECT_EQ(h.model->missingMedia().missingSceneIDs(), std::set<Uuid>{scenes[0].id});
}

TEST(MissingMediaCheck, NearbyKeepsAPathThatExistsAndLooksBesideTheProjectThenInItsMediaFolder) {
    test::FileFolder f;
    const QString project = f.qPath("project");
    const std::string elsewhere = f.touch("elsewhere/a.png");
    f.touch("project/a.png");
    f.touch("project/b.png");
    f.touch("project/Media/b.png");
    f.touch("project/Media/c.png");
    fs::create_directories(f.path("project/Media/folder.png"));
    struct Case {
        std::string stored;
        std::optional<std::string> found;
    };
    // An existing path is kept as it is. Otherwise a file of the same name is looked for beside
    // the project, then in its Media folder, so b.png is found beside it. A folder counts as
    // found. Empty, "/gone/.." and "/gone/" give nothing.
    const Case cases[] = {
        {elsewhere, elsewhere},
        {"/gone/b.png", f.path("project/b.png")},
        {"/gone/c.png", f.path("project/Media/c.png")},
        {"/gone/folder.png", f.path("project/Media/folder.png")},
        {"/gone/d.png", std::nullopt},
        {"", std::nullopt},
        {"/gone/..", std::nullopt},
        {"/gone/", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(nearby(c.stored, project), c.found);
    }
}

// Opening looks each stored path up once, however many elements share it:
// every element gets what its own stored path resolves to, never what
// another path with the same file name did.
TEST(MissingMediaCheck, ResolvingRepairsEveryElementByItsOwnStoredPath) {
    test::FileFolder f;
    const QString project = f.qPath("project");
    const std::string elsewhere = f.touch("elsewhere/a.png");
    f.touch("project/a.png");
    f.touch("project/Media/b.png");
    struct Case {
        std::string stored;
        std::string resolved;
    };
    const Case cases[] = {
        {elsewhere, elsewhere},                   // there: kept, although a.png lies beside the project too
        {"/gone/a.png", f.path("project/a.png")}, // the same name, gone: the one beside the project
        {"/gone/b.png", f.path("project/Media/b.png")},
        {"/gone/c.png", "/gone/c.png"}, // nowhere: as stored
    };
    FramblyProject opened;
    // Each path twice over the scenes, in turn, then once for every other
    // kind of element.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            opened.scenes.push_back(sceneAt(c.stored));
    for (const Case& c : cases) {
        VisualOverlay overlay;
        overlay.scene = sceneAt(c.stored);
        opened.overlays.push_back(overlay);
        AudioClip clip;
        clip.path = c.stored;
        opened.audioClips.push_back(clip);
    }
    opened.music = MusicTrack{};
    // cases[1] is the gone path whose name also exists elsewhere, so the music must take the file
    // beside the project.
    opened.music->path = cases[1].stored;

    resolveNearbyMedia(opened, project);

    for (std::size_t i = 0; i < opened.scenes.size(); ++i) {
        SCOPED_TRACE(i);
        // i modulo the number of cases maps both rounds of scenes back to their case.
        EXPECT_EQ(opened.scenes[i].path, cases[i % std::size(cases)].resolved);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(opened.overlays[i].scene.path, cases[i].resolved);
        EXPECT_EQ(opened.audioClips[i].path, cases[i].resolved);
    }
    EXPECT_EQ(opened.music->path, cases[1].resolved);
}

TEST(MissingMediaFiles, AllFilesListsRegularFilesDepthFirstInNameOrder) {
    test::FileFolder f;
    f.touch("b.mov");
    f.touch("a/z.mov");
    f.touch("a/deeper/y.mov");
    f.touch("c/x.mov");
    f.touch(".hidden.mov");
    f.touch(".hidden/w.mov");
    fs::create_directories(f.path("empty"));
    fs::create_symlink(f.path("b.mov"), f.path("link.mov"));
    fs::create_directory_symlink(f.path("c"), f.path("linked folder"));
    ASSERT_EQ(mkfifo(f.path("pipe").c_str(), 0600), 0);

    // Only regular files are listed. Hidden entries, symlinks to files or folders, the FIFO and
    // the empty folder are all left out. Inside a/, "deeper" comes before "z.mov", so y.mov is
    // listed before z.mov.
    const std::vector<fs::path> files = allFiles(QString::fromStdString(f.path("")));

    const std::vector<fs::path> expected{f.path("a/deeper/y.mov"), f.path("a/z.mov"), f.path("b.mov"),
                                         f.path("c/x.mov")};
    EXPECT_EQ(files, expected);
}

TEST(MissingMediaFiles, AFolderThatCannotBeListedGivesNoFiles) {
    test::FileFolder f;
    f.touch("plain.mov");
    // A path that is absent, or that is a file rather than a folder, gives an empty list instead
    // of an error.
    EXPECT_TRUE(allFiles(f.qPath("gone")).empty());
    EXPECT_TRUE(allFiles(f.qPath("plain.mov")).empty());
}

} // namespace
} // namespace norvo::editor

namespace norvo::editor {
namespace {

// A path the system cannot name names no file, whatever a shortened reading
// of it would find: too long a path, too long a component, a NUL byte. Its
// element is missing where it points; a file of its name beside the project
// is still found on opening.
TEST(MissingMediaCheck, APathTheSystemCannotNameIsMissing) {
    test::FileFolder f;
    const std::string there = f.touch("project/a.png");
    std::string folders = f.path("project");
    // "/folder" is appended until the path reaches PATH_MAX, so the full path is too long while
    // its last name is ordinary.
    while (folders.size() < PATH_MAX)
        folders += "/folder";
    struct Case {
        const char* what;
        std::string stored;
        std::optional<std::string> nearby; // what opening finds for it
    };
    const Case cases[] = {
        // Read up to its NUL byte it would name the file that is there.
        {"a NUL byte", there + std::string(1, '\0') + "/gone.png", std::nullopt},
        {"a component longer than a name can be", f.path("project/") + std::string(NAME_MAX + 1, 'n'),
         std::nullopt},
        {"longer than a path can be, ending in a name beside the project", folders + "/a.png", there},
        {"100 MB, ending in a name beside the project", "/" + std::string(100'000'000, 'x') + "/a.png",
         there},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(mediaExists(c.stored));
        FramblyProject project;
        project.scenes = {sceneAt(c.stored)};
        EXPECT_EQ(findMissingMedia(project).sceneIDs, std::set<Uuid>{project.scenes[0].id});
        // Finding by name beside the project uses only the final component. The long paths ending
        // in a.png find the project's file, while the NUL and overlong-name cases find nothing.
        EXPECT_EQ(nearby(c.stored, f.qPath("project")), c.nearby);
    }
    // At the limits themselves a path is looked for as any other.
    const std::string longest = f.touch("project/" + std::string(NAME_MAX, 'n'));
    EXPECT_TRUE(mediaExists(longest));
}

} // namespace
} // namespace norvo::editor
