/*
 * Tests turning a photo into a short movie and caching it. writeStillMovie draws the photo fitted
 * or filled onto a canvas over a colour or blurred, dimmed background and encodes it as H.264;
 * writeOverlayStillMovie keeps the photo's alpha in a qtrle movie at an even size.
 * stillMovieInCache and overlayStillMovieInCache write under the names from StillCacheNames and
 * reuse an existing file; writeCachedMovie renders into a work file that then takes the final
 * name. The movies are checked by probing their streams and decoding frames, and the cache tests
 * cover reuse, cancellation and two jobs racing for one name.
 */
#include "engine/stills/StillMovies.h"

#include "engine/cache/CachedMovie.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/stills/StillCacheNames.h"
#include "media/jobs/Cancellation.h"
#include "media/write/MovieWriterError.h"
#include "support/MovieProbe.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;
using testing::decodedFrames;
using testing::probedNumber;
using testing::probedStream;
using testing::probeMovie;

// Each test gets its own temporary folder with an empty "cache" subfolder; cacheEntries lists that
// subfolder only, without descending into it.
class StillMoviesTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(folder_ / "cache"); }

    // A photo: red on the left half, blue on the right half; `transparentLeft`
    // makes the left half fully transparent instead.
    fs::path photo(const char* name, int width, int height, bool transparentLeft = false) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QPainter painter(&image);
        // Source mode lets the transparent fill replace the blue pixels; in the default mode
        // painting transparent over them would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, width / 2, height,
                         transparentLeft ? QColor(Qt::transparent) : QColor(Qt::red));
        painter.end();
        const fs::path path = folder_ / name;
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }

    std::vector<fs::path> cacheEntries() const {
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder_ / "cache"))
            entries.push_back(entry.path());
        return entries;
    }

    testing::TemporaryFolder temporary_;
    // A reference into temporary_, which must stay declared above it so that it is built first.
    const fs::path& folder_ = temporary_.path();
};

// Five seconds is longer than the cache's one-second cap, so the cache tests see the cap at work.
Scene imageScene(const fs::path& path) {
    Scene scene;
    scene.path = path.string();
    scene.kind = MediaKind::image;
    scene.imageDuration = 5;
    return scene;
}

// Alpha is not compared; the tolerance absorbs the YUV 4:2:0 conversion and compression error of
// the decoded frames.
void expectColorNear(QColor actual, QColor expected, int tolerance, const char* where) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << where;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << where;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << where;
}

// Counts the frame times strictly before the end, with a minimum of one: 0.1 s at 30 fps gives
// times 0, 1/30 and 2/30, so 3; 1/3 s at 24 fps gives 8; 0.25 s at 25 fps gives 7; a duration of
// zero or less still gives 1.
TEST(StillFrameCount, OneFramePerFrameTimeBeforeTheEndAndAtLeastOne) {
    const struct {
        double duration;
        FrameRate rate;
        std::int64_t frames;
    } cases[] = {
        {1, FrameRate::fps30, 30},  {0.01, FrameRate::fps24, 1},    {0, FrameRate::fps24, 1},
        {0.1, FrameRate::fps30, 3}, {1.0 / 3, FrameRate::fps24, 8}, {0.25, FrameRate::fps25, 7},
        {1, FrameRate::fps60, 60},  {-1, FrameRate::fps50, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stillFrameCount(c.duration, c.rate), c.frames) << c.duration;
}

// The size is rounded to the nearest pixel, taken down to an even number, and raised to at least
// 2: 1919.4 becomes 1919 and then 1918, 1.4 becomes 2, and 3 × 5 becomes 2 × 4.
TEST(OverlayStillSize, RoundsThenMakesEvenAndAtLeastTwo) {
    const struct {
        QSizeF extent;
        QSize size;
    } cases[] = {
        {{301, 200}, {300, 200}},         {{1.4, 1.4}, {2, 2}}, {{2.5, 3.5}, {2, 4}}, {{0, 0}, {2, 2}},
        {{1080.6, 1919.4}, {1080, 1918}}, {{3, 5}, {2, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(overlayStillSize(c.extent), c.size) << c.extent.width();
}

TEST_F(StillMoviesTest, StillMovieFormatFramesAndLetterbox) {
    const fs::path image = photo("wide.png", 40, 20);
    const fs::path movie = folder_ / "still.mov";
    Scene scene = imageScene(image);
    scene.fit = FitMode::fit;
    scene.backgroundDim = 0.5; // no effect on a colour background
    writeStillMovie(image, movie, 1, QSize(64, 96), FitMode::fit, RGBAColor{0, 1, 0, 1}, scene,
                    FrameRate::fps30);

    // One second at 30 fps must give 30 frames in a mov container, as H.264 with 4:2:0 chroma at
    // exactly the requested canvas size.
    const auto probe = probeMovie(movie);
    EXPECT_EQ(probe["format"]["format_name"].get<std::string>().substr(0, 3), "mov");
    const auto video = probedStream(probe, "video");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"], 64);
    EXPECT_EQ(video["height"], 96);
    EXPECT_EQ(video["nb_read_frames"], "30");
    EXPECT_NEAR(probedNumber(video, "duration"), 1.0, 1e-3);

    // 40 × 20 fitted into 64 × 96: scale 1.6, a 64 × 32 band in the middle.
    const auto frames = decodedFrames(movie, 64, 96);
    ASSERT_EQ(frames.size(), 30u);
    // The first and last frames are both sampled: y 10 and 86 fall outside the 32-pixel band at y
    // 32 to 64, y 48 falls inside it, and x 12 and 52 land in the red and blue halves.
    for (const QImage* frame : {&frames.front(), &frames.back()}) {
        expectColorNear(frame->pixelColor(32, 10), QColor(0, 255, 0), 12, "letterbox top");
        expectColorNear(frame->pixelColor(32, 86), QColor(0, 255, 0), 12, "letterbox bottom");
        expectColorNear(frame->pixelColor(12, 48), QColor(255, 0, 0), 12, "photo left");
        expectColorNear(frame->pixelColor(52, 48), QColor(0, 0, 255), 12, "photo right");
    }
}

TEST_F(StillMoviesTest, FillCoversTheCanvasAndCropsTheOverflow) {
    const fs::path image = photo("wide.png", 40, 20);
    const fs::path movie = folder_ / "fill.mov";
    Scene scene = imageScene(image);
    scene.backgroundTreatment = BackgroundTreatment::blur; // ignored when filling
    writeStillMovie(image, movie, 0.5, QSize(64, 96), FitMode::fill, RGBAColor{0, 1, 0, 1}, scene,
                    FrameRate::fps24);

    // Scale max(1.6, 4.8): a 192 × 96 picture centred, its outer thirds cut off.
    const auto frames = decodedFrames(movie, 64, 96);
    // Half a second at 24 fps gives 12 frames.
    ASSERT_EQ(frames.size(), 12u);
    const QImage& frame = frames[5];
    // Rows near the top, middle and bottom show no letterbox; the picture spans x −64 to 128, so
    // its red half covers canvas columns 0 to 32 and its blue half 32 to 64.
    for (int y : {2, 48, 93}) {
        expectColorNear(frame.pixelColor(4, y), QColor(255, 0, 0), 12, "left");
        expectColorNear(frame.pixelColor(60, y), QColor(0, 0, 255), 12, "right");
    }
}

TEST_F(StillMoviesTest, FittedPhotoOnBlurredDimmedBackground) {
    // A uniformly red photo: its blurred cover is red too, so the dim shows
    // as the only change outside the picture. The black layer is laid over in
    // linear light, as the colour renderer composes.
    QImage red(40, 20, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const fs::path image = folder_ / "red.png";
    ASSERT_TRUE(red.save(QString::fromStdString(image.string())));
    Scene scene = imageScene(image);
    scene.fit = FitMode::fit;
    scene.backgroundTreatment = BackgroundTreatment::blur;
    scene.backgroundBlur = 1;

    for (const double dim : {0.0, 0.5}) {
        SCOPED_TRACE(dim);
        scene.backgroundDim = dim;
        const fs::path movie = folder_ / (dim > 0 ? "dimmed.mov" : "plain.mov");
        writeStillMovie(image, movie, 0.1, QSize(64, 96), FitMode::fit, RGBAColor{0, 1, 0, 1}, scene,
                        FrameRate::fps30);
        const QImage frame = decodedFrames(movie, 64, 96).front();
        // The red of 1 is scaled by 1 − dim in linear light and then sRGB-encoded: a dim of 0.5
        // gives about 0.735, i.e. 188, while no dim gives 255.
        const double linear = 1 - dim;
        const int background =
            static_cast<int>(std::lround(255 * (1.055 * std::pow(linear, 1 / 2.4) - 0.055)));
        expectColorNear(frame.pixelColor(32, 6), QColor(background, 0, 0), 14, "above the picture");
        expectColorNear(frame.pixelColor(32, 90), QColor(background, 0, 0), 14, "below the picture");
        expectColorNear(frame.pixelColor(32, 48), QColor(255, 0, 0), 12, "the picture");
    }
}

// Above the picture at x 32 the blurred halves mix, near the edges each side keeps its own colour,
// and columns 28 and 36, four pixels either side of the red/blue split, stay pure, showing that
// the picture itself is not blurred.
TEST_F(StillMoviesTest, BlurredBackgroundBlendsThePhotosColors) {
    const fs::path image = photo("wide.png", 40, 20);
    Scene scene = imageScene(image);
    scene.fit = FitMode::fit;
    scene.backgroundTreatment = BackgroundTreatment::blur;
    scene.backgroundBlur = 0.5;
    scene.backgroundDim = 0;
    const fs::path movie = folder_ / "blurred.mov";
    writeStillMovie(image, movie, 0.1, QSize(64, 96), FitMode::fit, RGBAColor{0, 1, 0, 1}, scene,
                    FrameRate::fps30);
    const QImage frame = decodedFrames(movie, 64, 96).front();
    // Above the picture the red and blue halves run into each other smoothly;
    // the picture itself stays sharp.
    const QColor middle = frame.pixelColor(32, 6);
    EXPECT_GT(middle.red(), 60);
    EXPECT_GT(middle.blue(), 60);
    EXPECT_LT(middle.green(), 40);
    EXPECT_GT(frame.pixelColor(2, 6).red(), frame.pixelColor(2, 6).blue());
    EXPECT_GT(frame.pixelColor(61, 6).blue(), frame.pixelColor(61, 6).red());
    expectColorNear(frame.pixelColor(28, 48), QColor(255, 0, 0), 16, "picture left of the middle");
    expectColorNear(frame.pixelColor(36, 48), QColor(0, 0, 255), 16, "picture right of the middle");
}

// 0.01 s at 24 fps gives a single frame, yet the movie lasts 0.01 s rather than one frame time of
// 1/24 s.
TEST_F(StillMoviesTest, VeryShortStillHasOneFrameAndItsOwnLength) {
    const fs::path image = photo("p.png", 16, 16);
    const fs::path movie = folder_ / "short.mov";
    writeStillMovie(image, movie, 0.01, QSize(16, 16), FitMode::fill, RGBAColor::black(), imageScene(image),
                    FrameRate::fps24);
    const auto probe = probeMovie(movie);
    EXPECT_EQ(probedStream(probe, "video")["nb_read_frames"], "1");
    EXPECT_NEAR(probedNumber(probe["format"], "duration"), 0.01, 1e-3);
}

// The overlay takes the photo's own size with no canvas, so 31 × 20 becomes 30 × 20; qtrle in argb
// keeps the transparent left half at alpha 0, and 1 s at 25 fps gives 25 frames.
TEST_F(StillMoviesTest, OverlayStillKeepsTransparencyAtAnEvenSize) {
    const fs::path image = photo("logo.png", 31, 20, true);
    const fs::path movie = folder_ / "overlay.mov";
    writeOverlayStillMovie(image, movie, 1, imageScene(image), FrameRate::fps25);

    const auto video = probedStream(probeMovie(movie), "video");
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["pix_fmt"], "argb");
    EXPECT_EQ(video["width"], 30);
    EXPECT_EQ(video["height"], 20);
    EXPECT_EQ(video["nb_read_frames"], "25");
    const QImage frame = decodedFrames(movie, 30, 20).back();
    EXPECT_EQ(frame.pixelColor(3, 10).alpha(), 0);
    EXPECT_EQ(frame.pixelColor(25, 10), QColor(0, 0, 255, 255));
}

TEST_F(StillMoviesTest, RefusalsAndTheirErrors) {
    const fs::path notImage = folder_ / "notes.txt";
    std::ofstream(notImage) << "not a picture";
    const Scene scene = imageScene(notImage);
    // A text file is refused with the unsupported case and a message naming the file in curly
    // quotes; ADD_FAILURE catches a call that returns instead of throwing.
    try {
        writeStillMovie(notImage, folder_ / "a.mov", 1, QSize(16, 16), FitMode::fit, RGBAColor::black(),
                        scene, FrameRate::fps30);
        ADD_FAILURE() << "no error";
    } catch (const VideoComposerError& error) {
        EXPECT_EQ(error.errorCase(), VideoComposerErrorCase::unsupported);
        EXPECT_STREQ(error.what(), "\u201Cnotes.txt\u201D does not contain supported video or audio.");
    }
    // For a missing overlay source only the error type is checked.
    EXPECT_THROW(
        writeOverlayStillMovie(folder_ / "missing.png", folder_ / "b.mov", 1, scene, FrameRate::fps30),
        VideoComposerError);

    const fs::path image = photo("p.png", 16, 16);
    // An odd canvas is refused by the H.264 encoder: the writer's message.
    try {
        writeStillMovie(image, folder_ / "c.mov", 1, QSize(15, 16), FitMode::fit, RGBAColor::black(),
                        imageScene(image), FrameRate::fps30);
        ADD_FAILURE() << "no error";
    } catch (const VideoComposerError& error) {
        EXPECT_EQ(error.errorCase(), VideoComposerErrorCase::writer);
        EXPECT_STREQ(error.what(),
                     "A still image could not be rendered: The video writer rejected its input.");
    }
    // A destination that cannot be created passes the media layer's error on.
    EXPECT_THROW(writeStillMovie(image, folder_ / "no" / "d.mov", 1, QSize(16, 16), FitMode::fit,
                                 RGBAColor::black(), imageScene(image), FrameRate::fps30),
                 media::MovieWriterError);
}

TEST_F(StillMoviesTest, CachedStillIsWrittenOnceAndReused) {
    const fs::path image = photo("p.png", 40, 20);
    const Scene scene = imageScene(image);
    // The "stills" subfolder does not exist yet; this test relies on stillMovieInCache creating
    // it.
    const fs::path cache = folder_ / "cache" / "stills";
    const fs::path first =
        stillMovieInCache(image, scene, QSize(32, 32), RGBAColor::black(), FrameRate::fps30, cache);
    EXPECT_EQ(first,
              cachedStillURL(image, scene, QSize(32, 32), RGBAColor::black(), FrameRate::fps30, cache));
    EXPECT_EQ(probedStream(probeMovie(first), "video")["nb_read_frames"], "30"); // min(5 s, 1 s)

    // A second call must return the same path without rewriting the file: an unchanged inode and
    // nanosecond modification time show that it was neither replaced nor written again.
    struct stat before {};
    ASSERT_EQ(stat(first.c_str(), &before), 0);
    EXPECT_EQ(stillMovieInCache(image, scene, QSize(32, 32), RGBAColor::black(), FrameRate::fps30, cache),
              first);
    struct stat after {};
    ASSERT_EQ(stat(first.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    const fs::path overlay = overlayStillMovieInCache(image, scene, 0.5, FrameRate::fps30, cache);
    EXPECT_TRUE(overlay.filename().string().starts_with("overlay-"));
    // Half a second at 30 fps gives 15 frames.
    EXPECT_EQ(probedStream(probeMovie(overlay), "video")["nb_read_frames"], "15");
    // Exactly the still and the overlay remain; no work file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache), {}), 2);
}

TEST_F(StillMoviesTest, CancellingMidWriteLeavesNoFile) {
    const fs::path image = photo("p.png", 40, 20);
    const fs::path destination = folder_ / "cache" / "final.mov";
    std::stop_source stop;
    // The canceller polls the destination folder and fires as soon as the work file appears there.
    std::thread canceller([&] {
        // Cancel as soon as the hidden work file exists: the writer has started.
        while (cacheEntries().empty())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        stop.request_stop();
    });
    // A long still (the cache caps real ones at 1 s) so the write is surely
    // under way when the token fires.
    EXPECT_THROW(writeCachedMovie(destination,
                                  [&](const fs::path& workFile) {
                                      // 600 s at 60 fps is 36000 frames, so the write is still
                                      // running when the token fires.
                                      writeStillMovie(image, workFile, 600, QSize(64, 64), FitMode::fit,
                                                      RGBAColor::black(), imageScene(image), FrameRate::fps60,
                                                      stop.get_token());
                                  }),
                 media::CancellationError);
    canceller.join();
    // Neither the work file nor the final file survives the cancellation.
    EXPECT_TRUE(cacheEntries().empty());
}

TEST_F(StillMoviesTest, TwoJobsMakingTheSameStillLeaveOneFile) {
    const fs::path image = photo("p.png", 40, 20);
    const Scene scene = imageScene(image);
    const fs::path cache = folder_ / "cache";
    // Both threads wait at the latch until both arrive, so their calls to stillMovieInCache
    // overlap as closely as possible.
    std::latch start(2);
    fs::path results[2];
    auto job = [&](int i) {
        start.arrive_and_wait();
        results[i] =
            stillMovieInCache(image, scene, QSize(64, 64), RGBAColor::black(), FrameRate::fps30, cache);
    };
    std::thread a(job, 0), b(job, 1);
    a.join();
    b.join();
    EXPECT_EQ(results[0], results[1]);
    const auto entries = cacheEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front(), results[0]);
    EXPECT_EQ(probedStream(probeMovie(entries.front()), "video")["nb_read_frames"], "30");

    // The job that loses the race to the final name uses the file in place.
    const fs::path other = cache / "other.mov";
    // writeCachedMovie returns false when the final name is already taken once the work is done;
    // the work file is removed, leaving only the earlier still and other.mov.
    EXPECT_FALSE(writeCachedMovie(other, [&](const fs::path& workFile) {
        fs::copy_file(entries.front(), workFile);
        fs::copy_file(entries.front(), other); // the other job finishes first
    }));
    EXPECT_EQ(cacheEntries().size(), 2u);
}

} // namespace
} // namespace norvo::engine
