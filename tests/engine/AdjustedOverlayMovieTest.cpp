/*
 * Checks writeAdjustedOverlayMovie and its helpers, which render one video scene, colour-adjusted
 * and scaled, into a QuickTime movie with an alpha-capable codec. The fixture writes source clips
 * once per suite, and each frame's colour encodes its frame number, so a test can decode the
 * output with VideoDecoder and use frameIndexOf to learn which source frame each written frame
 * came from. Other tests read back the container facts (codec, pixel format, size, display matrix,
 * frame times). They also cover refusal, cancellation and read failure, including that a failed or
 * cancelled write leaves no file behind.
 */
#include "engine/proxies/AdjustedOverlayMovie.h"

#include "engine/color/VisualRenderer.h"
#include "engine/errors/VideoComposerError.h"
#include "engine/export/ExportPlan.h"
#include "media/decode/SourceReadError.h"
#include "media/decode/VideoDecoder.h"
#include "media/jobs/Cancellation.h"
#include "support/MediaFixtures.h"
#include "support/MovieReadBack.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

namespace norvo::engine {
namespace {

namespace fs = std::filesystem;
using media::MediaTime;
using testing::frameIndexOf;
using testing::readBack;

// Maps two bits of the frame number, starting at bit shift, to one of four channel levels: 0, 85,
// 170 or 255. With shifts 0, 2 and 4 the three channels cover six bits, enough for all 64 frames.
// Example: k = 37 gives red 85 × (37 % 4) = 85, green 85 × (9 % 4) = 85 and blue 85 × (2 % 4) =
// 170.
constexpr int codedLevel(int k, int shift) {
    return 85 * ((k >> shift) % 4);
}

// Source clips, made once per test process with our own writer.
class AdjustedOverlayMovieTest : public ::testing::Test {
protected:
    // One settings object is reused and only the changed fields are reassigned between clips, so
    // later clips inherit the earlier ones' container and codec. The phone clip also inherits the
    // frame rate of 10 set for the odd clip.
    static void SetUpTestSuite() {
        media_ = new testing::TemporaryFolder;
        media::MovieWriterSettings settings;
        settings.container = media::MovieContainer::quickTime;
        settings.codec = media::MovieVideoCodec::rleWithAlpha;
        // 64 frames at 8 fps, each painted in a colour that encodes its number.
        settings.width = 32;
        settings.height = 18;
        settings.framesPerSecond = 8;
        testing::writeSourceMovie(source("coded.mov"), settings, 64, [](int k) {
            return testing::flatPicture(32, 18, QColor(codedLevel(k, 0), codedLevel(k, 2), codedLevel(k, 4)));
        });
        settings.width = 63;
        settings.height = 35;
        settings.framesPerSecond = 10;
        testing::writeSourceMovie(source("odd.mov"), settings, 5,
                                  [](int) { return testing::flatPicture(63, 35, QColor(0x80, 0x60, 0x40)); });
        // A phone's portrait clip: stored landscape, turned a quarter clockwise
        // by its display matrix, which moves it back onto the frame.
        settings.width = 32;
        settings.height = 18;
        // The translation of 18 equals the stored height; the half-scale test below expects it to
        // become 9.
        settings.preferredTransform = {0, 1, -1, 0, 18, 0};
        testing::writeSourceMovie(source("phone.mov"), settings, 5,
                                  [](int) { return testing::flatPicture(32, 18, Qt::gray); });
        testing::writeSilentWav(source("tone.wav"), 0.2);
    }
    static void TearDownTestSuite() { delete media_; }

    static fs::path source(const std::string& name) { return media_->path() / name; }
    fs::path output(const std::string& name) const { return folder_.path() / name; }

    // An exposure of 0.5 makes every scene built here colour-adjusted unless a test resets it to
    // neutral.
    static Scene videoScene(const fs::path& path, double sourceDuration) {
        Scene scene;
        scene.path = path.string();
        scene.sourceDuration = sourceDuration;
        scene.adjustments.exposure = 0.5;
        return scene;
    }

    testing::TemporaryFolder folder_;

private:
    static inline testing::TemporaryFolder* media_ = nullptr;
};

// Each case traces the rule in the test name. 1279 × 0.5 = 639.5 truncates to 639 and drops to the
// even 638. 3 × 0.5 = 1.5 truncates to 1, drops to 0 and is raised to the floor of 2.
TEST(AdjustedOverlayMovieSize, ScaledTruncatedEvenAndAtLeastTwo) {
    const struct {
        QSize natural;
        double scale;
        QSize size;
    } cases[] = {
        {{1920, 1080}, 0.5, {960, 540}},
        {{1279, 721}, 0.5, {638, 360}},
        {{3, 3}, 0.5, {2, 2}},
        {{1279, 721}, 1, {1278, 720}},
        {{1, 1}, 1, {2, 2}},
        {{1080, 1920}, 0.25, {270, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adjustedOverlayMovieSize(c.natural, c.scale), c.size)
            << c.natural.width() << " at " << c.scale;
}

TEST(AdjustedOverlayMovieBitRate, FromSizeFrameRateAndPresetWithAFloor) {
    EXPECT_EQ(exportBitRate(640, 360, 30, ExportPreset::smallFile), 3'000'000); // the product is 311,040
    EXPECT_EQ(exportBitRate(1920, 1080, 60, ExportPreset::highQuality), 19'906'560);
}

// The visible window: the trimmed range stretched to the scene's duration,
// sampled at the project's frame rate.
TEST_F(AdjustedOverlayMovieTest, TrimsAndRateDecideLengthAndWhichSourceFrames) {
    // Traces: at rate 2 the 8 s clip lasts 4 s, 96 frames at 24 fps, and frame k shows source time
    // k/12 s, coded frame ⌊2k/3⌋. Trims 1 and 5 leave seconds 1 to 3, which at rate 0.5 last 4 s,
    // 100 frames at 25 fps, and frame k shows coded frame 8 + 4k/25. A 0.01 s window grows to 0.05
    // s, 1.5 frames at 30 fps, written as 2, both showing the last coded frame.
    const struct {
        const char* name;
        double trimStart, trimEnd, rate;
        FrameRate frameRate;
        int frames;
        double seconds;
        std::function<int(int)> sourceFrame; // the coded frame shown in movie frame k
    } cases[] = {
        {"rate 2 over 8 s", 0, 0, 2, FrameRate::fps24, 96, 4.0, [](int k) { return 2 * k / 3; }},
        {"trimmed, rate 0.5", 1, 5, 0.5, FrameRate::fps25, 100, 4.0, [](int k) { return 8 + 4 * k / 25; }},
        {"shorter than 0.05 s", 7.99, 0, 1, FrameRate::fps30, 2, 0.05, [](int) { return 63; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene = videoScene(source("coded.mov"), 8);
        scene.adjustments = VisualAdjustments::neutral(); // keeps the frame colours readable
        scene.trimStart = c.trimStart;
        scene.trimEnd = c.trimEnd;
        scene.playbackRate = c.rate;
        const fs::path movie = output("window.mov");
        writeAdjustedOverlayMovie(scene, movie, 1, ExportPreset::social1080, c.frameRate);

        const testing::MovieReadBack written = readBack(movie);
        ASSERT_EQ(written.frameTimes.size(), static_cast<std::size_t>(c.frames));
        EXPECT_NEAR(written.videoDuration, c.seconds, 1e-3);
        media::VideoDecoder decoder(movie);
        for (int k = 0; k < c.frames; ++k) {
            // Written frames sit exactly on the project's frame grid: frame k is the k-th step at
            // rawValue(c.frameRate).
            EXPECT_EQ(written.frameTimes[k], MediaTime(k, rawValue(c.frameRate)));
            // (16, 9) is the centre of the 32 × 18 picture. Neutral adjustments leave its colour
            // as coded, so frameIndexOf can recover the source frame.
            const QColor p = decoder.frame(written.frameTimes[k]).pixelColor(16, 9);
            EXPECT_EQ(frameIndexOf(p.red(), p.green(), p.blue()), c.sourceFrame(k)) << "frame " << k;
        }
    }
}

TEST_F(AdjustedOverlayMovieTest, OddSourceAtHalfScaleIsColorAdjustedWithAlphaAndNoSound) {
    Scene scene = videoScene(source("odd.mov"), 0.5);
    scene.adjustments.saturation = -0.6;
    const fs::path movie = output("odd-adjusted.mov");
    writeAdjustedOverlayMovie(scene, movie, 0.5, ExportPreset::smallFile, FrameRate::fps30);

    const testing::MovieReadBack written = readBack(movie);
    EXPECT_EQ(written.videoCodec, "qtrle");
    EXPECT_EQ(written.pixelFormat, AV_PIX_FMT_ARGB);
    EXPECT_FALSE(written.hasAudio);
    EXPECT_EQ(written.video.width, 30);  // 31.5 → 31 → 30
    EXPECT_EQ(written.video.height, 16); // 17.5 → 17 → 16
    // 0.5 s of scene at 30 fps gives 15 frames.
    EXPECT_EQ(written.frameTimes.size(), 15u);

    const QImage flat = testing::flatPicture(63, 35, QColor(0x80, 0x60, 0x40));
    // The expected colour comes from running the renderer on the same flat source and reading its
    // centre, to match the centre (15, 8) sampled from the 30 × 16 output.
    const QColor expected = VisualRenderer::adjusted(flat, scene.adjustments).pixelColor(31, 17);
    // Without a real change of colour, the comparison below would pass without testing the
    // adjustment.
    ASSERT_NE(expected, QColor(0x80, 0x60, 0x40));
    media::VideoDecoder decoder(movie);
    for (const MediaTime& time : {written.frameTimes.front(), written.frameTimes.back()}) {
        const QColor p = decoder.frame(time).pixelColor(15, 8);
        EXPECT_NEAR(p.red(), expected.red(), 1);
        EXPECT_NEAR(p.green(), expected.green(), 1);
        EXPECT_NEAR(p.blue(), expected.blue(), 1);
        // The source is opaque, so alpha must stay full even though the codec and ARGB pixel
        // format can carry transparency.
        EXPECT_EQ(p.alpha(), 255);
    }
}

TEST_F(AdjustedOverlayMovieTest, PhoneClipKeepsItsNaturalSizeAndTurnsThroughTheScaledDisplayMatrix) {
    const media::VideoStreamFacts phone = readBack(source("phone.mov")).video;
    ASSERT_EQ(phone.preferredTransform, media::AffineTransform({0, 1, -1, 0, 18, 0}));

    const fs::path movie = output("phone-adjusted.mov");
    writeAdjustedOverlayMovie(videoScene(source("phone.mov"), 0.5), movie, 0.5, ExportPreset::social1080,
                              FrameRate::fps30);
    const media::VideoStreamFacts written = readBack(movie).video;
    EXPECT_EQ(written.width, 16); // landscape, as stored
    EXPECT_EQ(written.height, 8);
    // Scale 0.5 turns 32 × 18 into 16 × 9, with the height rounded down to the even 8. The matrix
    // translation is still halved exactly to 9, not taken from the rounded height.
    EXPECT_EQ(written.preferredTransform, media::AffineTransform({0, 1, -1, 0, 9, 0}));
}

TEST_F(AdjustedOverlayMovieTest, RefusedMediaAndCancellation) {
    const fs::path movie = output("refused.mov");
    try {
        writeAdjustedOverlayMovie(videoScene(source("tone.wav"), 0.5), movie, 1, ExportPreset::social1080,
                                  FrameRate::fps30);
        ADD_FAILURE() << "an audio file has no picture";
    } catch (const VideoComposerError& error) {
        EXPECT_EQ(error, VideoComposerError::unsupported("tone.wav"));
    }
    try {
        writeAdjustedOverlayMovie(videoScene(source("gone.mov"), 0.5), movie, 1, ExportPreset::social1080,
                                  FrameRate::fps30);
        ADD_FAILURE() << "the file does not exist";
    } catch (const VideoComposerError& error) {
        EXPECT_EQ(error, VideoComposerError::missingFile("gone.mov"));
    }
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_THROW(writeAdjustedOverlayMovie(videoScene(source("odd.mov"), 0.5), movie, 1,
                                           ExportPreset::social1080, FrameRate::fps30, stopped.get_token()),
                 media::CancellationError);
    // None of the three failed calls may leave the output file behind.
    EXPECT_FALSE(fs::exists(movie));
}

// A file damaged after it was added (its second half gone) fails as a read
// of that file, at a time within it, so the failure can name it.
TEST_F(AdjustedOverlayMovieTest, AnOverlayCutShortFailsAsAReadOfItsFile) {
    const fs::path whole = output("whole.mp4");
    const fs::path cut = output("cut.mp4");
    // +faststart puts the index at the front of the file, so the cut file still opens and lists 4
    // s of frames although its later sample data is gone.
    testing::runFfmpeg("-f lavfi -i testsrc2=s=64x36:r=25:d=4 -c:v libx264 -preset ultrafast -g 5 "
                       "-pix_fmt yuv420p -movflags +faststart " +
                       testing::quoted(whole));
    testing::writeFirstHalf(whole, cut);
    try {
        writeAdjustedOverlayMovie(videoScene(cut, 4), output("proxy.mov"), 1, ExportPreset::social1080,
                                  FrameRate::fps30);
        ADD_FAILURE() << "the second half of the file is gone";
    } catch (const media::SourceReadError& error) {
        EXPECT_EQ(error.file(), cut);
        // The read failure carries the time where it happened, which must lie inside the clip and
        // past its first half second.
        ASSERT_TRUE(error.seconds());
        EXPECT_GT(*error.seconds(), 0.5);
        EXPECT_LT(*error.seconds(), 4);
    }
}

TEST_F(AdjustedOverlayMovieTest, StopWhileWritingEndsWithCancellation) {
    Scene scene = videoScene(source("coded.mov"), 8);
    scene.playbackRate = 0.5; // 16 s at 60 fps: long enough to be stopped on the way
    const fs::path movie = output("stopped.mov");
    std::stop_source stop;
    // Polls every 200 µs until the writer creates the output file, then stops the write. If the
    // test finishes first, the jthread's own token ends the loop, since destroying a jthread
    // requests stop and joins.
    std::jthread watcher([&](std::stop_token done) {
        while (!fs::exists(movie) && !done.stop_requested())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        stop.request_stop();
    });
    // The stop arrives once the file exists but long before all 960 frames are written, so the
    // write must end in CancellationError.
    EXPECT_THROW(writeAdjustedOverlayMovie(scene, movie, 1, ExportPreset::social1080, FrameRate::fps60,
                                           stop.get_token()),
                 media::CancellationError);
}

} // namespace
} // namespace norvo::engine
