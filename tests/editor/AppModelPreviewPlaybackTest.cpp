// The preview with the real engine and player: a clip made by the ffmpeg
// command line is built into a player item and played to its end, on the
// monotonic clock (no audio device).

#include "core/project/ProjectError.h"
#include "editor/AppModel.h"
#include "editor/EditableDocument.h"
#include "editor/adapters/EngineCompositionEngine.h"
#include "editor/commands/playback/Transport.h"
#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/editor/RealEngineEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

namespace norvo::editor {
namespace {

using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
using testing::runEventsUntil;

class AppModelPreviewPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }

    std::unique_ptr<AppModel> makeModel() const { return environment.makeModel(); }

    QStringList scratchFolders() const {
        return QDir(folders->temporaryFolder())
            .entryList({QString::fromLatin1(Preview::scratchFolderPrefix) + "*"}, QDir::Dirs | QDir::Hidden);
    }

    TemporaryFolder root;
    testing::RealEngineEnvironment environment{root.path()};
    std::shared_ptr<AppFolders> folders = environment.folders;
};

TEST_F(AppModelPreviewPlayback, ACommittedClipIsBuiltAndPlaysToItsEnd) {
    const std::filesystem::path clip = root / "clip.mp4";
    runFfmpeg(
        "-f lavfi -i testsrc2=s=108x192:r=30:d=2 -c:v libx264 -preset ultrafast -g 30 -pix_fmt yuv420p " +
        quoted(clip));
    const std::unique_ptr<AppModel> model = makeModel();
    const engine::MediaInspection inspection =
        model->services().engine->inspect(QString::fromStdString(clip.string()), {});
    ASSERT_EQ(inspection.kind, MediaKind::video);

    editableDocument(*model).project.edit([&](FramblyProject& project) {
        project.scenes = {Scene::make({.path = clip.string(),
                                       .kind = MediaKind::video,
                                       .sourceDuration = inspection.duration,
                                       .transition = TransitionKind::cut})};
    });
    model->commit(true);
    ASSERT_TRUE(runEventsUntil(
        [&] { return model->preview().previewFolder() && !model->preview().isBuildingPreview(); }, 60))
        << model->status().errorMessage().value_or("no message").toStdString();
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_TRUE(model->player().hasCurrentItem());
    EXPECT_DOUBLE_EQ(model->player().currentItemDuration(), 2);

    const QString folder = *model->preview().previewFolder();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(folders->temporaryFolder()).absolutePath());
    EXPECT_EQ(scratchFolders(), QStringList{QFileInfo(folder).fileName()});
    struct stat status {};
    ASSERT_EQ(::stat(folder.toUtf8().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    std::vector<double> playheads;
    QObject context;
    model->playback().playhead.observe(&context, [&] { playheads.push_back(model->playback().playhead()); });
    Transport(*model).togglePlayback();
    ASSERT_TRUE(model->playback().isPlaying());
    ASSERT_TRUE(runEventsUntil([&] { return !model->playback().isPlaying(); }, 20));
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 2);
    const auto during =
        std::count_if(playheads.begin(), playheads.end(), [](double t) { return t > 0 && t < 2; });
    EXPECT_GE(during, 10); // the observer moved the playhead along, 20 times a second

    // New: the player is emptied and the build's folder goes.
    editableDocument(*model).renewGeneration();
    Transport(*model).stop();
    model->player().replaceCurrentItem(nullptr);
    model->preview().removePreviewFolder();
    EXPECT_TRUE(scratchFolders().isEmpty());
}

// Engine failures surface as exceptions whose what() text is the message shown to the user;
// errorOf returns that text, or "no error" when the call returns normally.
TEST_F(AppModelPreviewPlayback, EngineErrorsReadAsTextsForTheUser) {
    EngineCompositionEngine engine;
    const auto errorOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    };
    // A missing source is reported by its file name alone, in curly quotes, not by its full path.
    EXPECT_EQ(errorOf([&] { engine.inspect(QString::fromStdString((root / "gone.mov").string()), {}); }),
              "The source file \u201Cgone.mov\u201D could not be found.");

    FramblyProject project;
    EXPECT_EQ(errorOf([&] {
                  // A project with no scenes fails to build with the ProjectError::empty message.
                  engine.build(engine::RenderPlan::asIs(project),
                               QString::fromStdString((root / "scratch").string()), {}, {});
              }),
              std::string(message(ProjectError::empty)));

    // A scratch folder that cannot be made: a plain file stands in its way.
    const std::filesystem::path blocker = root / "blocker";
    // Creating "blocker/scratch" fails because blocker is a regular file. The scene is added so
    // that the build gets past the empty-project check, and the error names the last path
    // component followed by the system's reason.
    std::ofstream(blocker) << "not a folder";
    project.scenes = {Scene::make({.path = (root / "gone.mov").string(),
                                   .kind = MediaKind::video,
                                   .sourceDuration = 1,
                                   .transition = TransitionKind::cut})};
    EXPECT_EQ(errorOf([&] {
                  engine.build(engine::RenderPlan::asIs(project),
                               QString::fromStdString((blocker / "scratch").string()), {}, {});
              }),
              "The file \u201Cscratch\u201D could not be written: Not a directory.");
}

} // namespace
} // namespace norvo::editor
