/*
 * Tests MovieWriter by writing short movies into a per-test temporary folder and reading them back
 * with the probe helpers. Stream tags come from probeMovie and probedStream, pictures from
 * decodedFrames, and raw planes from an ffmpeg command. Settings start from h264Settings and vary
 * the container, codec, end time, display transform and audio, and each movie is finished with
 * finish() before it is probed. Further cases cover refused settings, cancellation through a stop
 * token, and frames the caller converts with the writer's own MovieFrameConverter.
 */
#include "media/write/MovieWriter.h"
#include "media/jobs/Cancellation.h"
#include "support/MovieProbe.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace norvo::media {
namespace {

namespace fs = std::filesystem;
using testing::decodedFrames;
using testing::probedNumber;
using testing::probedStream;
using testing::probeMovie;

class MovieWriterTest : public ::testing::Test {
protected:
    // temporary_ is declared before folder_, so it is built first and folder_ can bind to its
    // path.
    testing::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

QImage filled(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Codec and container stay at their defaults, which the first test shows to encode H.264; 3 Mbit/s
// is the average bit rate.
MovieWriterSettings h264Settings(int width, int height, int fps) {
    MovieWriterSettings settings;
    settings.width = width;
    settings.height = height;
    settings.framesPerSecond = fps;
    settings.averageBitRate = 3'000'000;
    return settings;
}

// Compares each channel within a tolerance, since the pictures come back through lossy coding.
void expectColor(const QImage& image, int x, int y, QColor expected, int tolerance) {
    const QColor actual = image.pixelColor(x, y);
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << "at " << x << "," << y;
}

TEST_F(MovieWriterTest, H264MovieHasTheFramesCodecTagsAndPicturesItWasGiven) {
    const fs::path movie = folder_ / "colours.mp4";
    const std::vector<QColor> colors = {Qt::red, Qt::green, Qt::blue, Qt::white, QColor(40, 80, 160)};
    {
        MovieWriter writer(movie, h264Settings(64, 48, 30));
        // Ten frames cycle through the five colours, so each colour appears twice.
        for (int k = 0; k < 10; ++k)
            writer.appendFrame(filled(64, 48, colors[k % colors.size()]));
        writer.finish();
        EXPECT_EQ(writer.framesWritten(), 10);
    }
    const auto probe = probeMovie(movie);
    const auto video = probedStream(probe, "video");
    ASSERT_FALSE(video.is_null());
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["profile"], "High");
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    EXPECT_EQ(video["width"], 64);
    EXPECT_EQ(video["height"], 48);
    EXPECT_EQ(video["color_primaries"], "bt709");
    EXPECT_EQ(video["color_transfer"], "bt709");
    EXPECT_EQ(video["color_space"], "bt709");
    // "tv" is the limited range, 16–235 for luma.
    EXPECT_EQ(video["color_range"], "tv");
    EXPECT_EQ(video["r_frame_rate"], "30/1");
    EXPECT_EQ(video["nb_read_frames"], "10");
    EXPECT_TRUE(probedStream(probe, "audio").is_null());
    // Ten frames at 30 fps last a third of a second.
    EXPECT_NEAR(probedNumber(probe["format"], "duration"), 10.0 / 30.0, 1e-3);

    const auto frames = decodedFrames(movie, 64, 48);
    ASSERT_EQ(frames.size(), 10u);
    for (std::size_t k = 0; k < frames.size(); ++k)
        expectColor(frames[k], 32, 24, colors[k % colors.size()], 6);
}

TEST_F(MovieWriterTest, ConvertsWithBt709CoefficientsInVideoRange) {
    const fs::path movie = folder_ / "red.mp4";
    MovieWriter writer(movie, h264Settings(32, 32, 25));
    writer.appendFrame(filled(32, 32, Qt::red));
    writer.finish();
    const std::string yuv = testing::commandOutput("ffmpeg -v error -i " + testing::quoted(movie) +
                                                   " -frames:v 1 -f rawvideo -pix_fmt yuv420p -");
    // A 32 × 32 yuv420p frame is 1024 luma bytes plus two 16 × 16 chroma planes of 256 bytes, 1536
    // bytes in all.
    ASSERT_EQ(yuv.size(), 32u * 32u * 3u / 2u);
    // BT.709: Y = 16 + 219 × 0.2126 ≈ 63 for pure red (BT.601 would give 81);
    // Cr at its maximum 240.
    EXPECT_NEAR(static_cast<unsigned char>(yuv[16 * 32 + 16]), 63, 2);
    EXPECT_NEAR(static_cast<unsigned char>(yuv[32 * 32 + 32 * 32 / 4 + 8 * 16 + 8]), 240, 3);
}

TEST_F(MovieWriterTest, TheMovieEndsAtItsEndInBothContainers) {
    struct Case {
        MovieContainer container;
        const char* name;
        int fps;
        int frames;
        MediaTime end;
    };
    // At 24 fps, three frames would last 0.125 s and one frame 0.0417 s, so ends of 0.1 s and 0.01
    // s cut the last frame. Thirty frames at 30 fps fill exactly 1 s. 102 frames at 30 fps would
    // last 3.4 s against the 3.37 s end.
    const Case cases[] = {
        {MovieContainer::mp4, "a.mp4", 24, 3, MediaTime(60, 600)},      // 0.1 s: last frame shortened
        {MovieContainer::quickTime, "b.mov", 24, 1, MediaTime(6, 600)}, // 0.01 s: one short frame
        {MovieContainer::quickTime, "c.mov", 30, 30, MediaTime(600, 600)},
        {MovieContainer::mp4, "d.mp4", 30, 102, MediaTime::seconds(3.37)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto settings = h264Settings(32, 32, c.fps);
        settings.container = c.container;
        settings.end = c.end;
        MovieWriter writer(folder_ / c.name, settings);
        // An empty stop token never fires.
        writer.appendRepeatedFrame(filled(32, 32, Qt::blue), c.frames, {});
        writer.finish();
        const auto probe = probeMovie(folder_ / c.name);
        // The container and the video stream must both end at settings.end, and no frame may be
        // dropped.
        EXPECT_NEAR(probedNumber(probe["format"], "duration"), c.end.seconds(), 1e-3);
        EXPECT_NEAR(probedNumber(probedStream(probe, "video"), "duration"), c.end.seconds(), 1e-3);
        EXPECT_EQ(probedStream(probe, "video")["nb_read_frames"], std::to_string(c.frames));
    }
}

// 31 is an odd width, which the H.264 settings are refused for further down.
TEST_F(MovieWriterTest, AnimationCodecKeepsStraightAlphaAtOddSizes) {
    const fs::path movie = folder_ / "alpha.mov";
    MovieWriterSettings settings;
    settings.container = MovieContainer::quickTime;
    settings.codec = MovieVideoCodec::rleWithAlpha;
    settings.width = 31;
    settings.height = 17;
    settings.framesPerSecond = 30;
    QImage frame = filled(31, 17, Qt::transparent);
    {
        QPainter painter(&frame);
        // Source mode stores the half-transparent red as given instead of blending it over the
        // transparent fill.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // The right 15 columns are red at alpha 128 and the lower-left block (x 0–15, y 9–16) is
        // opaque blue; the rest stays fully transparent.
        painter.fillRect(16, 0, 15, 17, QColor(255, 0, 0, 128));
        painter.fillRect(0, 9, 16, 8, QColor(0, 0, 255, 255));
    }
    MovieWriter writer(movie, settings);
    writer.appendRepeatedFrame(frame, 3, {});
    writer.finish();

    const auto video = probedStream(probeMovie(movie), "video");
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["pix_fmt"], "argb");
    EXPECT_EQ(video["nb_read_frames"], "3");
    for (const QImage& decoded : decodedFrames(movie, 31, 17)) {
        EXPECT_EQ(decoded.pixelColor(3, 3).alpha(), 0);
        const QColor half = decoded.pixelColor(24, 8);
        EXPECT_EQ(half.alpha(), 128);
        // With straight alpha, red stays near 255 instead of the premultiplied 128.
        EXPECT_NEAR(half.red(), 255, 1);
        EXPECT_EQ(half.green(), 0);
        EXPECT_EQ(decoded.pixelColor(3, 12), QColor(0, 0, 255, 255));
    }
}

TEST_F(MovieWriterTest, PreferredTransformBecomesTheDisplayMatrix) {
    const fs::path movie = folder_ / "portrait.mov";
    auto settings = h264Settings(64, 32, 30);
    settings.container = MovieContainer::quickTime;
    // The fields run a, b, c, d, tx, ty. The 32 of tx equals the height of the 64 × 32 picture,
    // which is its width once turned.
    settings.preferredTransform = AffineTransform{0, 1, -1, 0, 32, 0}; // a quarter turn clockwise
    MovieWriter writer(movie, settings);
    writer.appendFrame(filled(64, 32, Qt::green));
    writer.finish();

    const auto video = probedStream(probeMovie(movie), "video");
    ASSERT_TRUE(video.contains("side_data_list"));
    const auto& sideData = video["side_data_list"][0];
    EXPECT_EQ(sideData["side_data_type"], "Display Matrix");
    EXPECT_EQ(sideData["rotation"], -90);
    // The translation is stored as written: 32 pixels in 16.16 fixed point.
    EXPECT_NE(sideData["displaymatrix"].get<std::string>().find("2097152"), std::string::npos);
}

TEST_F(MovieWriterTest, AudioIsEncodedAsAacBesideTheVideo) {
    const fs::path movie = folder_ / "tone.mp4";
    auto settings = h264Settings(32, 32, 25);
    settings.audioBitRate = 192'000;
    settings.end = MediaTime(600, 600);
    MovieWriter writer(movie, settings);
    // Fed in uneven pieces, interleaved with the frames, as an export would.
    std::vector<float> samples;
    std::int64_t position = 0;
    for (int k = 0; k < 25; ++k) {
        writer.appendFrame(filled(32, 32, Qt::gray));
        // Each piece ends at frame k's share of one second of samples, moved 37 samples earlier
        // for even k and later for odd k. The last piece lands exactly on audioSampleRate, so the
        // pieces have uneven lengths yet total one second, matching the 1 s end.
        const std::int64_t until = (k + 1) * audioSampleRate / 25 + (k % 2 ? 37 : -37) * (k < 24);
        samples.clear();
        for (; position < until; ++position) {
            const float value =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * position / audioSampleRate));
            // Samples are interleaved stereo: the left value, then the inverted right.
            samples.push_back(value);
            samples.push_back(-value);
        }
        writer.appendAudio(samples);
    }
    writer.finish();

    const auto probe = probeMovie(movie);
    const auto audio = probedStream(probe, "audio");
    ASSERT_FALSE(audio.is_null());
    EXPECT_EQ(audio["codec_name"], "aac");
    EXPECT_EQ(audio["profile"], "LC");
    EXPECT_EQ(audio["sample_rate"], "48000");
    EXPECT_EQ(audio["channels"], 2);
    EXPECT_NEAR(probedNumber(audio, "duration"), 1.0, 0.01);
    EXPECT_NEAR(probedNumber(probe["format"], "duration"), 1.0, 0.01);
    // The bit rate must lie within 40 kbit/s of the requested 192 kbit/s.
    EXPECT_NEAR(probedNumber(audio, "bit_rate"), 192'000, 40'000);
}

TEST_F(MovieWriterTest, RefusalsNameTheirKind) {
    struct Case {
        const char* name;
        fs::path destination;
        MovieWriterSettings settings;
        MovieWriterError::Kind kind;
    };
    // An odd width for H.264 and a zero frame rate are refused as inputRejected, and a missing
    // folder as cannotCreate.
    auto odd = h264Settings(63, 48, 30);
    auto noRate = h264Settings(64, 48, 0);
    const Case cases[] = {
        {"missing folder", folder_ / "missing" / "x.mp4", h264Settings(64, 48, 30),
         MovieWriterError::Kind::cannotCreate},
        {"odd H.264 width", folder_ / "odd.mp4", odd, MovieWriterError::Kind::inputRejected},
        {"no frame rate", folder_ / "rate.mp4", noRate, MovieWriterError::Kind::inputRejected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MovieWriter writer(c.destination, c.settings);
            ADD_FAILURE() << "no error";
        } catch (const MovieWriterError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_FALSE(std::string(error.what()).empty());
        }
    }
    // A refused writer leaves no file behind.
    EXPECT_FALSE(fs::exists(folder_ / "odd.mp4"));
}

TEST_F(MovieWriterTest, RepeatedFramesStopWhenTheTokenFires) {
    MovieWriter writer(folder_ / "stopped.mp4", h264Settings(32, 32, 30));
    std::stop_source stop;
    // The token is stopped before the call, so none of the thirty frames is written.
    stop.request_stop();
    EXPECT_THROW(writer.appendRepeatedFrame(filled(32, 32, Qt::red), 30, stop.get_token()),
                 CancellationError);
    EXPECT_EQ(writer.framesWritten(), 0);
}

TEST_F(MovieWriterTest, FramesConvertedBesideTheWriterShowWhatItsOwnConversionShows) {
    // One movie converted by the writer, one converted by the caller into a
    // single reused frame while a reference to the last picture is still
    // held, as an encoder may hold one.
    const std::vector<QColor> colors = {Qt::red, QColor(40, 80, 160), Qt::white, QColor(10, 200, 90)};
    const fs::path byWriter = folder_ / "writer.mp4";
    const fs::path byCaller = folder_ / "caller.mp4";
    {
        MovieWriter writer(byWriter, h264Settings(64, 48, 30));
        for (const QColor& color : colors)
            writer.appendFrame(filled(64, 48, color));
        writer.finish();
    }
    {
        MovieWriter writer(byCaller, h264Settings(64, 48, 30));
        // The converter and the reused frame both come from the writer, and held starts empty.
        MovieFrameConverter converter = writer.makeFrameConverter();
        FramePtr frame = writer.makeVideoFrame();
        FramePtr held = makeFrame();
        for (const QColor& color : colors) {
            converter.convert(filled(64, 48, color), *frame);
            // held has no buffer on the first pass. After that it still references the previous
            // picture, and the luma at its centre (32, 24) must match the previous colour, so
            // converting must not write into a buffer that another reference holds.
            if (held->buf[0] != nullptr) {
                // The held picture is still the one before.
                const QColor before = colors[static_cast<std::size_t>(&color - colors.data() - 1)];
                EXPECT_NEAR(held->data[0][24 * held->linesize[0] + 32],
                            MovieFrameConverter::yuvOf(before.rgba()).y, 1);
            }
            // Drop the old reference, then share the newly converted frame's buffers.
            av_frame_unref(held.get());
            ASSERT_GE(av_frame_ref(held.get(), frame.get()), 0);
            writer.appendFrame(*frame);
        }
        writer.finish();
    }
    const auto expected = decodedFrames(byWriter, 64, 48);
    const auto actual = decodedFrames(byCaller, 64, 48);
    ASSERT_EQ(expected.size(), colors.size());
    ASSERT_EQ(actual.size(), colors.size());
    for (std::size_t k = 0; k < colors.size(); ++k)
        EXPECT_EQ(actual[k], expected[k]) << "frame " << k;
}

} // namespace
} // namespace norvo::media
