// A scene's still on the canvas: where in the source it is taken, and the
// picture of photos, clips and files that give none.

#include "editor/pictures/SceneStill.h"

#include "editor/ColorChecks.h"
#include "editor/TestScenes.h"
#include "support/ImageFixtures.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QPainter>
#include <QTransform>

#include <chrono>
#include <future>
#include <string>
#include <sys/stat.h>

namespace norvo::editor {
namespace {

namespace fixtures = norvo::testing;

using test::isBlue;
using test::isRed;

TEST(SceneStillTime, RunsThroughTheTrimmedWindowOfAtLeastFiveHundredths) {
    struct Case {
        double sourceDuration, trimStart, trimEnd, progress, expected;
    };
    for (const Case& c : {
             Case{4, 0, 0, 0, 0}, Case{4, 1, 0.5, 0, 1},       // progress 0: trimStart
             Case{4, 1, 0.5, 1, 3.5},                          // progress 1: the window's end
             Case{4, 1, 1, 0.5, 2}, Case{4, 3.98, 0, 1, 4.03}, // a 0.02 s window counts as 0.05
             Case{4, 2, 2, 0.5, 2.025},                        // an empty one too
         }) {
        Scene scene = test::video(c.sourceDuration);
        scene.trimStart = c.trimStart;
        scene.trimEnd = c.trimEnd;
        EXPECT_NEAR(stillSourceTime(scene, c.progress), c.expected, 1e-9)
            << c.trimStart << " " << c.trimEnd << " " << c.progress;
    }
}

class SceneStill : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = fixtures::ffmpegFixtureFolder(
            "norvo-still-fixtures", fixtures::portraitClipCommands, "stills 1",
            [](const std::filesystem::path& work) {
                QFile turned(QString::fromStdString((work / "turned.jpg").string()));
                if (!turned.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the photo");
                turned.write(fixtures::jpegWithOrientation(
                    fixtures::redCornerPicture().transformed(QTransform().rotate(-90)), 6));
                turned.close();
                std::filesystem::copy_file(work / "portrait.mp4", work / "movie-named.jpg");
            });
    }

    static std::filesystem::path path(const std::string& name) { return folder_ / name; }
    static inline std::filesystem::path folder_;
};

TEST_F(SceneStill, IsUprightAndBounded) {
    struct Case {
        const char* name;
        MediaKind kind;
        int bound;
        QSize size;
        bool redTopLeft; // otherwise red across the top
    };
    for (const Case& c : {
             // EXIF orientation applied, then scaled down to the bound.
             Case{"turned.jpg", MediaKind::image, 160, {160, 100}, true},
             Case{"turned.jpg", MediaKind::image, 1200, {320, 200}, true},
             // A phone's portrait clip, turned by its display matrix.
             Case{"portrait.mp4", MediaKind::video, 1200, {36, 64}, false},
             // A movie added as a photo falls back to the video path.
             Case{"movie-named.jpg", MediaKind::image, 32, {18, 32}, false},
         }) {
        SCOPED_TRACE(c.name);
        const QImage still = sceneStill(path(c.name), c.kind, 0.1, c.bound, {});
        ASSERT_EQ(still.size(), c.size);
        const int w = still.width(), h = still.height();
        if (c.redTopLeft) {
            EXPECT_TRUE(isRed(still.pixelColor(w / 8, h / 8)));
            EXPECT_TRUE(isBlue(still.pixelColor(w * 7 / 8, h / 8)));
            EXPECT_TRUE(isBlue(still.pixelColor(w / 8, h * 7 / 8)));
        } else {
            // The portrait clip: upright, red on one side and blue on the
            // other, as the ffmpeg command line shows it.
            const QImage upright(QString::fromStdString(path("portrait-upright.png").string()));
            ASSERT_FALSE(upright.isNull());
            const QImage expected =
                upright.scaled(still.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            for (const QPoint at : {QPoint(w / 4, h / 2), QPoint(w * 3 / 4, h / 2)})
                EXPECT_EQ(isRed(still.pixelColor(at)), isRed(expected.pixelColor(at))) << at.x();
            EXPECT_NE(isRed(still.pixelColor(w / 4, h / 2)), isRed(still.pixelColor(w * 3 / 4, h / 2)));
        }
    }
}

TEST_F(SceneStill, FilesThatGiveNoPictureGiveNoStillAndNeverHang) {
    const std::filesystem::path fifo = folder_ / ("pipe-" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::stop_source stopped;
    stopped.request_stop();
    struct Case {
        const char* what;
        std::filesystem::path path;
        MediaKind kind;
        std::stop_token stop;
    };
    for (const Case& c : {
             Case{"missing photo", folder_ / "gone.jpg", MediaKind::image, {}},
             Case{"missing clip", folder_ / "gone.mp4", MediaKind::video, {}},
             Case{"pipe as photo", fifo, MediaKind::image, {}},
             Case{"pipe as clip", fifo, MediaKind::video, {}},
             Case{"stopped", path("turned.jpg"), MediaKind::image, stopped.get_token()},
         }) {
        SCOPED_TRACE(c.what);
        auto still =
            std::async(std::launch::async, [&] { return sceneStill(c.path, c.kind, 0, 1200, c.stop); });
        ASSERT_EQ(still.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_TRUE(still.get().isNull());
    }
    std::filesystem::remove(fifo);
}

} // namespace
} // namespace norvo::editor
