// The preview with the real engine and player: a clip made by the ffmpeg
// command line is built into a player item and played to its end, on the
// monotonic clock (no audio device).

#include "core/ProjectError.h"
#include "editor/AppModel.h"
#include "editor/services/EngineCompositionEngine.h"
#include "editor/services/MediaPreviewPlayer.h"
#include "editor/services/QSettingsStore.h"
#include "editor/services/QtExecutors.h"
#include "editor/services/QtScheduler.h"
#include "editor/services/StandardAppFolders.h"
#include "editor/services/SystemClock.h"
#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/editor/FakeDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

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

// Runs the event loop until `done` holds or `seconds` pass; whether it held.
bool waitFor(const std::function<bool()>& done, double seconds) {
    const QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    poll.start(5);
    if (!done()) loop.exec();
    return done();
}

class AppModelPreviewPlayback : public ::testing::Test {
protected:
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }

    std::unique_ptr<AppModel> makeModel() {
        AppModelServices services;
        services.mainExecutor = std::make_shared<GuiThreadExecutor>();
        services.backgroundExecutor = std::make_shared<ThreadPoolExecutor>();
        services.scheduler = std::make_shared<QtScheduler>();
        services.clock = std::make_shared<SystemClock>();
        services.settings =
            std::make_shared<QSettingsStore>(QString::fromStdString((root / "settings.ini").string()));
        services.folders = folders;
        services.panels = std::make_shared<testing::FakeFilePanels>();
        services.alerts = std::make_shared<testing::FakeAlerts>();
        services.revealer = std::make_shared<testing::FakeFileRevealer>();
        services.engine = std::make_shared<EngineCompositionEngine>();
        media::PlayerOptions options;
        options.audioOutput = [] { return std::unique_ptr<media::PlayerAudioOutput>(); };
        services.player = std::make_unique<MediaPreviewPlayer>(std::move(options));
        services.voiceRecorder = std::make_unique<testing::FakeVoiceRecorder>();
        return std::make_unique<AppModel>(std::move(services));
    }

    QStringList scratchFolders() const {
        return QDir(folders->temporaryFolder())
            .entryList({QString::fromLatin1(Preview::scratchFolderPrefix) + "*"}, QDir::Dirs | QDir::Hidden);
    }

    TemporaryFolder root;
    std::shared_ptr<AppFolders> folders =
        std::make_shared<FixedAppFolders>(QString::fromStdString(root.path().string()));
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

    model->document().project.edit([&](FramblyProject& project) {
        project.scenes = {Scene::make({.path = clip.string(),
                                       .kind = MediaKind::video,
                                       .sourceDuration = inspection.duration,
                                       .transition = TransitionKind::cut})};
    });
    model->changed(true);
    ASSERT_TRUE(waitFor(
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
    model->transport().togglePlayback();
    ASSERT_TRUE(model->playback().isPlaying());
    ASSERT_TRUE(waitFor([&] { return !model->playback().isPlaying(); }, 20));
    EXPECT_FALSE(model->status().errorMessage());
    EXPECT_DOUBLE_EQ(model->playback().playhead(), 2);
    const auto during =
        std::count_if(playheads.begin(), playheads.end(), [](double t) { return t > 0 && t < 2; });
    EXPECT_GE(during, 10); // the observer moved the playhead along, 20 times a second

    // New: the player is emptied and the build's folder goes.
    model->document().renewGeneration();
    model->transport().stop();
    model->player().replaceCurrentItem(nullptr);
    model->preview().removePreviewFolder();
    EXPECT_TRUE(scratchFolders().isEmpty());
}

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
    EXPECT_EQ(errorOf([&] { engine.inspect(QString::fromStdString((root / "gone.mov").string()), {}); }),
              "The source file \u201Cgone.mov\u201D could not be found.");

    FramblyProject project;
    EXPECT_EQ(errorOf([&] {
                  engine.build(project, QString::fromStdString((root / "scratch").string()), {}, 1, {});
              }),
              std::string(message(ProjectError::empty)));

    // A scratch folder that cannot be made: a plain file stands in its way.
    const std::filesystem::path blocker = root / "blocker";
    std::ofstream(blocker) << "not a folder";
    project.scenes = {Scene::make({.path = (root / "gone.mov").string(),
                                   .kind = MediaKind::video,
                                   .sourceDuration = 1,
                                   .transition = TransitionKind::cut})};
    EXPECT_EQ(errorOf([&] {
                  engine.build(project, QString::fromStdString((blocker / "scratch").string()), {}, 1, {});
              }),
              "The file \u201Cscratch\u201D could not be written: Not a directory.");
}

} // namespace
} // namespace norvo::editor
