// A project may hold a media path of any length. One longer than the system
// allows names no file: it is missing media, found so without copying it, and
// nothing the editor does per frame, paint, key or step of the playhead copies
// it. Each test makes a 100 MB path and runs inside a watch that refuses any
// allocation of half its size on this thread: a copy of the path fails.

#include "LargeAllocations.h"

#include "app/ApplicationShell.h"
#include "app/MainWindow.h"
#include "core/files/ProjectJson.h"
#include "core/project/Timeline.h"
#include "editor/EditableDocument.h"
#include "editor/PreviewBuilds.h"
#include "editor/TestScenes.h"
#include "editor/commands/playback/Transport.h"
#include "editor/commands/rules/ProjectOwnFiles.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/files/MediaLocations.h"
#include "editor/model/MediaFailure.h"
#include "editor/model/MissingMedia.h"
#include "editor/pictures/SceneStill.h"
#include "support/MediaFixtures.h"
#include "support/editor/TestEnvironment.h"
#include "support/ui/WidgetApplication.h"
#include "ui/canvas/EditableScenePreview.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace norvo {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t longPathSize = 100'000'000;

// A path of `size` bytes in folders of ordinary names, ending in `name`: too
// long for the system as a whole, though each of its names is not.
std::string longPath(const std::string& name, std::size_t size = longPathSize) {
    std::string path = "/tmp";
    path.reserve(size + name.size() + 16);
    while (path.size() < size)
        path += "/folder";
    return path + "/" + name;
}

class LongMediaPath : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::LargeAllocationWatch::isAvailable())
            GTEST_SKIP() << "the allocation watch needs the C library's allocator";
    }

    // A watch that refuses a copy of a path of `longPathSize` bytes.
    static testing::LargeAllocationWatch watch() { return testing::LargeAllocationWatch(longPathSize / 2); }
};

// Placements, durations and the time of a scene's still are computed many
// times per frame: from the numbers, not from a window that names the file.
TEST_F(LongMediaPath, LengthsAndStillTimesCopyNoPath) {
    FramblyProject project;
    project.scenes = {editor::test::video(4), editor::test::video(5)};
    project.scenes[1].path = longPath("clip.mov");
    project.audioClips = {editor::test::clipAt(longPath("voice.wav"))};
    project.audioClips[0].sourceDuration = 3;
    MusicTrack music;
    music.path = longPath("song.m4a");
    music.sourceDuration = 30;
    music.loop = false;
    project.music = music;

    const testing::LargeAllocationWatch watch = LongMediaPath::watch();
    EXPECT_EQ(Timeline::placements(project.scenes).size(), 2u);
    EXPECT_DOUBLE_EQ(Timeline::duration(project), Timeline::placements(project.scenes)[1].end());
    EXPECT_DOUBLE_EQ(project.audioClips[0].duration(), 3);
    EXPECT_DOUBLE_EQ(project.music->timelineDuration(100), 30);
    EXPECT_TRUE(project.scenes[1].canSplit(2));
    EXPECT_DOUBLE_EQ(editor::stillSourceTime(project.scenes[1], 0.5), 2.5);
    EXPECT_FALSE(ui::EditableScenePreview::sourceFrameIdentity(project.scenes[1], 0.5).isEmpty());
    EXPECT_EQ(watch.refused(), 0u) << "the largest: " << watch.largestRefused() << " bytes";
}

// The missing-media check, the repair on opening and the export's check of
// its destination tell such a path apart by its length: it is missing, a file
// of its name beside the project is still found, and it is never resolved
// folder by folder.
TEST_F(LongMediaPath, IsMissingMediaWithoutACopy) {
    const norvo::testing::TemporaryFolder folder;
    std::ofstream(folder.path() / "clip.mov").flush();
    const QString projectFolder = QString::fromStdString(folder.path().string());
    FramblyProject project;
    project.scenes = {editor::test::sceneAt(longPath("clip.mov")),
                      editor::test::sceneAt(longPath("gone.mov"))};

    const testing::LargeAllocationWatch watch = LongMediaPath::watch();
    EXPECT_FALSE(editor::mediaExists(project.scenes[0].path));
    EXPECT_EQ(editor::findMissingMedia(project).sceneIDs,
              (std::set<Uuid>{project.scenes[0].id, project.scenes[1].id}));
    EXPECT_EQ(editor::nearby(project.scenes[0].path, projectFolder), (folder.path() / "clip.mov").string());
    EXPECT_EQ(editor::nearby(project.scenes[1].path, projectFolder), std::nullopt);
    EXPECT_FALSE(editor::replacesOneOf(folder.path() / "Export.mp4", editor::projectOwnFiles(project, {})));
    EXPECT_EQ(watch.refused(), 0u) << "the largest: " << watch.largestRefused() << " bytes";
}

// The missing-media alert that opening such a project brings names the file
// by its last name and the scenes that use it, from the project's own path:
// neither converted for the text nor copied.
TEST_F(LongMediaPath, TheMissingMediaAlertNamesItWithoutACopy) {
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    FramblyProject project;
    project.scenes = {editor::test::video(4), editor::test::sceneAt(longPath("clip.mov"))};
    editableDocument(*model).project.set(project);
    model->missingMedia().missingSceneIDs.set({project.scenes[1].id});
    const FramblyProject& opened = model->document().project();

    const testing::LargeAllocationWatch watch = LongMediaPath::watch();
    const std::vector<std::string_view> paths = model->missingMedia().missingPaths(opened);
    EXPECT_EQ(paths.size(), 1u);
    EXPECT_EQ(editor::namedFiles(paths, opened), QStringLiteral("\u201Cclip.mov\u201D (scene 2)"));
    EXPECT_EQ(watch.refused(), 0u) << "the largest: " << watch.largestRefused() << " bytes";
}

// The canvas's still of a selected scene whose path is 100 MB: nothing can be
// decoded, and following the playhead, painting and refreshing never copy
// the path nor ask for a still.
TEST_F(LongMediaPath, TheSceneStillAsksForNothingAndCopiesNoPath) {
    norvo::testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    editor::test::runJobs(environment);
    FramblyProject project;
    project.scenes = {editor::test::video(4)};
    project.scenes[0].path = longPath("clip.mov");
    editableDocument(*model).project.set(project);
    model->selection().selectedSceneID.set(project.scenes[0].id);
    int asked = 0;
    ui::EditableScenePreview preview(*model, [&](const fs::path&, MediaKind, double, int, std::stop_token) {
        ++asked;
        return QImage(16, 9, QImage::Format_ARGB32_Premultiplied);
    });
    preview.resize(540, 960);
    preview.show();
    editor::test::runJobs(environment);
    norvo::testing::settle();

    const testing::LargeAllocationWatch watch = LongMediaPath::watch();
    for (int step = 0; step < 5; ++step) {
        editor::Transport(*model).stepFrames(10);
        editor::test::runJobs(environment);
        preview.grab();
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(preview.sourceImage().isNull());
    EXPECT_GT(model->playback().playhead(), 0);
    EXPECT_EQ(watch.refused(), 0u) << "the largest: " << watch.largestRefused() << " bytes";
}

// The editor opened on a project whose second scene's path is 100 MB: the
// missing-media alert comes, and then moving the playhead, the keys that move
// it and painting the window copy no path.
TEST_F(LongMediaPath, TheWindowAnswersWithoutCopyingThePath) {
    norvo::testing::ensureWidgetApplication();
    editor::testing::TestEnvironment environment;
    std::unique_ptr<editor::AppModel> model = environment.makeModel();
    editor::test::runJobs(environment);
    app::ApplicationShell shell(*model, [] {});
    shell.showMainWindow();
    QWidget& window = shell.mainWindow();
    norvo::testing::settle();

    FramblyProject project;
    project.scenes = {editor::test::video(4), editor::test::video(5)};
    project.scenes[1].path = longPath("clip.mov");
    const fs::path file = fs::path(environment.root().toStdString()) / "Long.norvoframbly";
    std::ofstream(file) << projectFileText(project);
    editor::ProjectFiles(*model).loadProject(QString::fromStdString(file.string()));
    editor::test::runJobs(environment);
    norvo::testing::settle();
    ASSERT_TRUE(model->status().errorMessage()) << "the missing-media alert";
    EXPECT_TRUE(model->status().errorMessage()->contains(QStringLiteral("\u201Cclip.mov\u201D (scene 2)")))
        << model->status().errorMessage()->left(200).toStdString();
    EXPECT_TRUE(model->missingMedia().missingSceneIDs().contains(project.scenes[1].id));

    model->selection().setSceneSelection({project.scenes[1].id}, std::nullopt);
    editor::test::runJobs(environment);
    norvo::testing::settle();

    const testing::LargeAllocationWatch watch = LongMediaPath::watch();
    window.activateWindow();
    for (int step = 0; step < 3; ++step) {
        editor::Transport(*model).stepFrames(1);
        editor::test::runJobs(environment);
        norvo::testing::settle();
    }
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Right}) {
        QTest::keyClick(&window, key);
        editor::test::runJobs(environment);
        norvo::testing::settle();
    }
    editor::Transport(*model).seekToStart();
    norvo::testing::settle();
    window.grab();
    EXPECT_GT(model->playback().playhead(), -1);
    EXPECT_EQ(watch.refused(), 0u) << "the largest: " << watch.largestRefused() << " bytes";
}

} // namespace
} // namespace norvo
