// The export run end to end with the real engine, executors and clock: a
// project file made from a generated clip is opened and exported through the
// model with scripted panels, and the movie is checked from the outside with
// ffprobe.

#include "core/files/ProjectJson.h"
#include "core/project/Timeline.h"
#include "editor/AppModel.h"
#include "editor/commands/rules/ExportFiles.h"
#include "editor/commands/session/ProjectFiles.h"
#include "editor/commands/work/ExportRun.h"
#include "support/GuiApplication.h"
#include "support/MediaFixtures.h"
#include "support/MovieProbe.h"
#include "support/editor/RealEngineEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace norvo::editor {
namespace {

namespace fs = std::filesystem;
using norvo::testing::quoted;
using norvo::testing::runFfmpeg;
using norvo::testing::TemporaryFolder;
using testing::runEventsUntil;

class ExportRunMovieTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { norvo::testing::ensureGuiApplication(); }

    TemporaryFolder root;
    testing::RealEngineEnvironment environment{root.path()};
};

TEST_F(ExportRunMovieTest, AProjectFileIsExportedToAnH264AndAacMovieOfItsLength) {
    const fs::path clip = root / "clip.mp4";
    runFfmpeg("-f lavfi -i testsrc2=s=320x180:r=24:d=1.5 -f lavfi -i sine=f=440:r=48000:d=1.5 "
              "-c:v libx264 -preset ultrafast -g 24 -pix_fmt yuv420p -c:a aac -shortest " +
              quoted(clip));

    // The project as a file on disk, opened and exported the way the user
    // does it, the panels answered by the test.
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

    const std::unique_ptr<AppModel> model = environment.makeModel();
    environment.panels->openAnswers.push_back({QString::fromStdString(projectFile.string())});
    ProjectFiles(*model).openProject();
    // The file is read on a background thread, then put in place.
    ASSERT_TRUE(runEventsUntil(
        [&] { return model->document().projectURL().has_value() || model->status().errorMessage(); }, 10));
    ASSERT_EQ(model->document().projectURL(), QString::fromStdString(projectFile.string()))
        << model->status().errorMessage().value_or("no message").toStdString();
    // Opening reads the media and builds the preview; the export waits for
    // the media to be read.
    ASSERT_TRUE(
        runEventsUntil([&] { return model->player().hasCurrentItem() && !model->status().isLoading(); }, 60))
        << model->status().errorMessage().value_or("no message").toStdString();

    const fs::path movie = root / "Trip.mp4";
    environment.panels->saveAnswers.push_back(QString::fromStdString(movie.string()));
    ExportRun(*model).exportVideo();
    ASSERT_TRUE(model->exportState().isExporting());
    ASSERT_TRUE(runEventsUntil([&] { return !model->exportState().isExporting(); }, 120));

    EXPECT_FALSE(model->status().errorMessage()) << model->status().errorMessage()->toStdString();
    EXPECT_EQ(model->status().statusMessage(), QStringLiteral("Exported Trip.mp4"));
    EXPECT_EQ(environment.revealer->revealed, std::vector<QString>{QString::fromStdString(movie.string())});
    EXPECT_DOUBLE_EQ(model->exportState().exportProgress(), 0.99);

    const nlohmann::json probe = norvo::testing::probeMovie(movie);
    const nlohmann::json video = norvo::testing::probedStream(probe, "video");
    const nlohmann::json audio = norvo::testing::probedStream(probe, "audio");
    ASSERT_FALSE(video.is_null());
    ASSERT_FALSE(audio.is_null());
    EXPECT_EQ(video.value("codec_name", ""), "h264");
    EXPECT_EQ(audio.value("codec_name", ""), "aac");
    const double duration = norvo::testing::probedNumber(probe.at("format"), "duration");
    EXPECT_NEAR(duration, Timeline::duration(made), 1.0 / 24);

    // Nothing of the work is left: no staging file beside the movie, no
    // scratch folder.
    for (const auto& entry : fs::directory_iterator(root.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    EXPECT_TRUE(QDir(environment.folders->temporaryFolder())
                    .entryList({QString::fromLatin1(ExportFiles::scratchFolderPrefix) + "*"},
                               QDir::Dirs | QDir::Hidden)
                    .isEmpty());
}

} // namespace
} // namespace norvo::editor
