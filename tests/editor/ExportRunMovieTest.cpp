// The export run end to end with the real engine, executors and clock: a
// project file made from a generated clip is read back and exported through
// the model, and the movie is checked from the outside with ffprobe.

#include "core/ProjectJson.h"
#include "core/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/ExportFiles.h"
#include "editor/services/EngineCompositionEngine.h"
#include "editor/services/MediaPreviewPlayer.h"
#include "editor/services/QSettingsStore.h"
#include "editor/services/QtExecutors.h"
#include "editor/services/QtScheduler.h"
#include "editor/services/StandardAppFolders.h"
#include "editor/services/SystemClock.h"
#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"
#include "support/editor/FakeDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>

namespace norvo::editor {
namespace {

namespace fs = std::filesystem;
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

class ExportRunMovieTest : public ::testing::Test {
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
        services.panels = panels;
        services.alerts = std::make_shared<testing::FakeAlerts>();
        services.revealer = revealer;
        services.engine = std::make_shared<EngineCompositionEngine>();
        media::PlayerOptions options;
        options.audioOutput = [] { return std::unique_ptr<media::PlayerAudioOutput>(); };
        services.player = std::make_unique<MediaPreviewPlayer>(std::move(options));
        services.voiceRecorder = std::make_unique<testing::FakeVoiceRecorder>();
        return std::make_unique<AppModel>(std::move(services));
    }

    TemporaryFolder root;
    std::shared_ptr<AppFolders> folders =
        std::make_shared<FixedAppFolders>(QString::fromStdString(root.path().string()));
    std::shared_ptr<testing::FakeFilePanels> panels = std::make_shared<testing::FakeFilePanels>();
    std::shared_ptr<testing::FakeFileRevealer> revealer = std::make_shared<testing::FakeFileRevealer>();
};

TEST_F(ExportRunMovieTest, AProjectFileIsExportedToAnH264AndAacMovieOfItsLength) {
    const fs::path clip = root / "clip.mp4";
    runFfmpeg("-f lavfi -i testsrc2=s=320x180:r=24:d=1.5 -f lavfi -i sine=f=440:r=48000:d=1.5 "
              "-c:v libx264 -preset ultrafast -g 24 -pix_fmt yuv420p -c:a aac -shortest " +
              quoted(clip));

    // The project as a file on disk, read back the way a project is opened.
    FramblyProject made;
    made.name = "Trip";
    made.canvas = CanvasPreset::square;
    made.exportPreset = ExportPreset::smallFile;
    made.frameRate = FrameRate::fps24;
    made.scenes = {Scene::make({.path = clip.string(),
                                .kind = MediaKind::video,
                                .sourceDuration = 1.5,
                                .transition = TransitionKind::cut})};
    TextOverlay title;
    title.text = "Trip";
    title.start = 0.25;
    title.duration = 1;
    made.texts = {title};
    const fs::path projectFile = root / "Trip.norvoframbly";
    std::ofstream(projectFile) << projectFileText(made);
    std::ifstream in(projectFile);
    const FramblyProject opened = readProject(std::string(std::istreambuf_iterator<char>(in), {}));

    const std::unique_ptr<AppModel> model = makeModel();
    model->document().project.set(opened);
    model->document().projectURL.set(QString::fromStdString(projectFile.string()));
    const fs::path movie = root / "Trip.mp4";
    panels->saveAnswers.push_back(QString::fromStdString(movie.string()));
    model->exportRun().exportVideo();
    ASSERT_TRUE(model->exportState().isExporting());
    ASSERT_TRUE(waitFor([&] { return !model->exportState().isExporting(); }, 120));

    EXPECT_FALSE(model->status().errorMessage()) << model->status().errorMessage()->toStdString();
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Exported Trip.mp4"));
    EXPECT_EQ(revealer->revealed, std::vector<QString>{QString::fromStdString(movie.string())});
    EXPECT_DOUBLE_EQ(model->exportState().exportProgress(), 0.99);

    const nlohmann::json probe = norvo::testing::probeMovie(movie);
    const nlohmann::json video = norvo::testing::probedStream(probe, "video");
    const nlohmann::json audio = norvo::testing::probedStream(probe, "audio");
    ASSERT_FALSE(video.is_null());
    ASSERT_FALSE(audio.is_null());
    EXPECT_EQ(video.value("codec_name", ""), "h264");
    EXPECT_EQ(audio.value("codec_name", ""), "aac");
    const double duration = norvo::testing::probedNumber(probe.at("format"), "duration");
    EXPECT_NEAR(duration, Timeline::duration(opened), 1.0 / 24);

    // Nothing of the work is left: no staging file beside the movie, no
    // scratch folder.
    for (const auto& entry : fs::directory_iterator(root.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    EXPECT_TRUE(QDir(folders->temporaryFolder())
                    .entryList({QString::fromLatin1(ExportFiles::scratchFolderPrefix) + "*"},
                               QDir::Dirs | QDir::Hidden)
                    .isEmpty());
}

} // namespace
} // namespace norvo::editor
