#include "media/decode/VideoDecoder.h"
#include "media/jobs/Cancellation.h"

#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

using norvo::media::MediaTime;
using norvo::media::VideoDecoder;
using norvo::media::VideoDecoderOptions;
namespace fixtures = norvo::testing;

namespace {

constexpr int frameCount = 50;    // 2 s at 25 frames per second
constexpr int ticksPerFrame = 24; // at timescale 600

class VideoDecoderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        // B-frames and a keyframe every 10 frames, so that seeks land on keyframes.
        fixtures::runFfmpeg(
            "-f lavfi -i \"color=black:size=64x48:rate=25:duration=2," + fixtures::frameIndexColors() +
            "\" -pix_fmt yuv420p -c:v libx264 -g 10 -bf 3 -crf 12 " + fixtures::quoted(path("index.mp4")));
        // The same frames in MPEG-TS, whose timestamps start at 1.48 s.
        fixtures::runFfmpeg("-i " + fixtures::quoted(path("index.mp4")) + " -c copy -f mpegts " +
                            fixtures::quoted(path("index.ts")));
        // Video starting 0.5 s after the audio, which starts the file.
        fixtures::runFfmpeg("-f lavfi -i sine=duration=3 -itsoffset 0.5 -i " +
                            fixtures::quoted(path("index.mp4")) + " -map 0:a -map 1:v -c:v copy -c:a aac " +
                            fixtures::quoted(path("late.mp4")));
        // A moving picture with the frame's index in a colour-coded corner,
        // B-frames in a pyramid and a keyframe every 12 frames; the same
        // with open GOPs (pictures after a keyframe that are shown before it
        // refer to the GOP before), and in MPEG-TS.
        const std::string scrubSource =
            "-f lavfi -i \"testsrc2=size=96x64:rate=25:duration=2.4\" -f lavfi -i "
            "\"color=black:size=16x16:rate=25:duration=2.4," +
            fixtures::frameIndexColors() +
            "\" -filter_complex \"[0][1]overlay,format=yuv420p\" "
            "-c:v libx264 -g 12 -bf 3 -crf 20 ";
        fixtures::runFfmpeg(scrubSource + fixtures::quoted(path("scrub.mp4")));
        fixtures::runFfmpeg(scrubSource + "-x264-params open-gop=1 " +
                            fixtures::quoted(path("scrub-open.mp4")));
        fixtures::runFfmpeg("-i " + fixtures::quoted(path("scrub.mp4")) + " -c copy -f mpegts " +
                            fixtures::quoted(path("scrub.ts")));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path path(const std::string& name) { return *folder_ / name; }

    static int frameIndex(const QImage& image) {
        return frameIndexAt(image, image.width() / 2, image.height() / 2);
    }

    // The frame index painted in the corner of the scrub clips.
    static int cornerIndex(const QImage& image) { return frameIndexAt(image, 8, 8); }

    static int frameIndexAt(const QImage& image, int x, int y) {
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        const QColor color = image.pixelColor(x, y);
        return fixtures::frameIndexOf(color.red(), color.green(), color.blue());
    }

    static MediaTime frameStart(int index) { return MediaTime(index * ticksPerFrame, 600); }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> VideoDecoderTest::folder_;

} // namespace

// Every rule holds the same whether the decoder keeps recent frames or not,
// and whatever the number of threads (which sets how many frames the codec
// holds back before the first comes out).
const VideoDecoderOptions settings[] = {{},
                                        {.recentFramesBytes = std::size_t(64) << 20},
                                        {.threadCount = 1},
                                        {.recentFramesBytes = std::size_t(64) << 20, .threadCount = 3}};

std::string describe(const VideoDecoderOptions& options) {
    return "recent frames: " + std::to_string(options.recentFramesBytes) +
           " bytes, threads: " + std::to_string(options.threadCount);
}

TEST_F(VideoDecoderTest, ReadingForwardGivesTheFrameShownAtEveryTime) {
    for (const VideoDecoderOptions& options : settings) {
        SCOPED_TRACE(describe(options));
        VideoDecoder decoder(path("index.mp4"), {}, options);
        EXPECT_EQ(decoder.facts().width, 64);
        EXPECT_EQ(decoder.facts().height, 48);
        for (int k = 0; k < frameCount; ++k) {
            // The frame's own time, the middle of its span and the last tick before the next frame.
            for (std::int64_t offset : {0, ticksPerFrame / 2, ticksPerFrame - 1}) {
                const MediaTime time(k * ticksPerFrame + offset, 600);
                EXPECT_EQ(frameIndex(decoder.frame(time)), k) << "at " << time.seconds();
                EXPECT_EQ(decoder.frameTime(), frameStart(k));
            }
        }
        // Before the first frame and after the last one.
        EXPECT_EQ(frameIndex(decoder.frame(MediaTime(5, 1))), frameCount - 1);
        EXPECT_EQ(frameIndex(decoder.frame(MediaTime(-1, 600))), 0);
    }
}

TEST_F(VideoDecoderTest, JumpsAnywhereGiveTheRightFrame) {
    std::vector<int> order(frameCount);
    for (int k = 0; k < frameCount; ++k)
        order[k] = k;
    std::mt19937 random(7);
    std::shuffle(order.begin(), order.end(), random);
    for (const VideoDecoderOptions& options : settings) {
        SCOPED_TRACE(describe(options));
        VideoDecoder decoder(path("index.mp4"), {}, options);
        for (int k : order) {
            EXPECT_EQ(frameIndex(decoder.frame(frameStart(k))), k);
            // A step back by one frame, across a keyframe as often as not.
            if (k > 0) {
                EXPECT_EQ(frameIndex(decoder.frame(MediaTime(k * ticksPerFrame - 1, 600))), k - 1);
            }
        }
        // Fine timescales compare exactly: a hair before frame 30 is still frame 29.
        EXPECT_EQ(frameIndex(decoder.frame(MediaTime(1'199'999, 1'000'000))), 29);
        EXPECT_EQ(frameIndex(decoder.frame(MediaTime(1'200'000, 1'000'000))), 30);
    }
}

TEST_F(VideoDecoderTest, TimesCountFromTheFileStart) {
    for (const VideoDecoderOptions& options : settings) {
        SCOPED_TRACE(describe(options));
        {
            // MPEG-TS: the file starts at 1.48 s; its first frame is shown at zero.
            VideoDecoder decoder(path("index.ts"), {}, options);
            for (int k : {0, 1, 25, 12, 49, 3})
                EXPECT_EQ(frameIndex(decoder.frame(frameStart(k))), k);
        }
        {
            // A video stream that starts 0.5 s into the file shows its first frame until then.
            VideoDecoder decoder(path("late.mp4"), {}, options);
            const MediaTime halfSecond(300, 600);
            EXPECT_EQ(frameIndex(decoder.frame(MediaTime::zero())), 0);
            for (int k : {0, 1, 2, 40, 10, 49})
                EXPECT_EQ(frameIndex(decoder.frame(halfSecond + frameStart(k))), k);
            EXPECT_EQ(decoder.frameTime(), halfSecond + frameStart(49));
            EXPECT_EQ(frameIndex(decoder.frame(MediaTime(299, 600))), 0);
        }
    }
}

TEST_F(VideoDecoderTest, StopsWhenItsTokenFires) {
    std::stop_source source;
    VideoDecoder decoder(path("index.mp4"), source.get_token());
    EXPECT_EQ(frameIndex(decoder.frame(frameStart(5))), 5);
    source.request_stop();
    EXPECT_THROW(decoder.frame(frameStart(30)), norvo::media::CancellationError);
}

TEST_F(VideoDecoderTest, ReusesItsImageUnlessACopyIsKept) {
    for (const VideoDecoderOptions& options : settings) {
        SCOPED_TRACE(describe(options));
        VideoDecoder decoder(path("index.mp4"), {}, options);
        const uchar* first = decoder.frame(frameStart(0)).constBits();
        EXPECT_EQ(decoder.frame(frameStart(1)).constBits(), first);
        const QImage kept = decoder.frame(frameStart(2));
        const QImage& next = decoder.frame(frameStart(3));
        EXPECT_NE(next.constBits(), kept.constBits());
        EXPECT_EQ(frameIndex(kept), 2);
        EXPECT_EQ(frameIndex(next), 3);
        // A step back, answered from a recent frame when they are kept, leaves the copy alone too.
        const QImage keptAgain = decoder.frame(frameStart(3));
        EXPECT_EQ(frameIndex(decoder.frame(frameStart(1))), 1);
        EXPECT_EQ(frameIndex(keptAgain), 3);
        EXPECT_EQ(frameIndex(kept), 2);
    }
}

namespace {

constexpr int scrubFrames = 60; // 2.4 s at 25 frames per second

// Times in ticks of 1/600 s for a scrub over a clip of `frames` frames: a few
// frames forward, a drag back from the end in steps of one to three frames
// past the start, times past the end and before the start, then a random mix
// of single steps forward, steps back of one to three frames, small moves
// within a frame and jumps anywhere.
std::vector<std::int64_t> scrubTicks(int frames) {
    std::vector<std::int64_t> ticks;
    for (int k = 0; k < 8; ++k)
        ticks.push_back(k * ticksPerFrame + (k % 3) * 7);
    for (int k = frames - 2, step = 1; k >= -2; k -= step, step = step % 3 + 1)
        ticks.push_back(k * ticksPerFrame + 5);
    for (int k : {frames + 20, frames - 1, frames - 3, -5, 2, 40, 38, 37, 35})
        ticks.push_back(k * ticksPerFrame);
    std::mt19937 random(3);
    std::int64_t at = 30 * ticksPerFrame;
    for (int i = 0; i < 200; ++i) {
        switch (random() % 6) {
        case 0:
            at += ticksPerFrame;
            break;
        case 1:
        case 2:
            at -= ticksPerFrame * (1 + std::int64_t(random() % 3));
            break;
        case 3:
            at += std::int64_t(random() % ticksPerFrame) - ticksPerFrame / 2;
            break;
        default:
            at = std::int64_t(random() % ((frames + 10) * ticksPerFrame)) - 5 * ticksPerFrame;
            break;
        }
        ticks.push_back(at);
    }
    return ticks;
}

// The index of the frame shown at `ticks` in a clip of `frames` frames.
int shownIndex(std::int64_t ticks, int frames) {
    const std::int64_t index = ticks < 0 ? 0 : ticks / ticksPerFrame;
    return int(std::min<std::int64_t>(index, frames - 1));
}

} // namespace

TEST_F(VideoDecoderTest, RecentFramesGiveTheSamePicturesAsDecodingAgain) {
    struct Row {
        const char* clip;
        std::size_t budget;
    };
    const Row rows[] = {
        {"scrub.mp4", std::size_t(64) << 20}, // every frame fits
        {"scrub.mp4", 60'000},                // a handful of frames: old ones make way
        {"scrub-open.mp4", std::size_t(64) << 20},
        {"scrub.ts", std::size_t(64) << 20},
    };
    const std::vector<std::int64_t> ticks = scrubTicks(scrubFrames);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.clip) + ", " + std::to_string(row.budget) + " bytes");
        VideoDecoder plain(path(row.clip));
        VideoDecoder recent(path(row.clip), {}, {.recentFramesBytes = row.budget});
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            const MediaTime time(ticks[i], 600);
            const QImage& expected = plain.frame(time);
            const QImage& picture = recent.frame(time);
            const int wanted = shownIndex(ticks[i], scrubFrames);
            ASSERT_EQ(cornerIndex(expected), wanted) << "step " << i << " at " << ticks[i] << " ticks";
            ASSERT_EQ(cornerIndex(picture), wanted) << "step " << i << " at " << ticks[i] << " ticks";
            ASSERT_TRUE(picture == expected) << "step " << i << " at " << ticks[i] << " ticks";
            ASSERT_EQ(recent.frameTime(), plain.frameTime()) << "step " << i;
        }
        // The kept frames answered some steps.
        EXPECT_LT(recent.seekCount(), plain.seekCount());
    }
}

TEST_F(VideoDecoderTest, StepsBackAmongRecentFramesDoNotSeek) {
    // Keyframes every 12 frames: a drag back from frame 47 to the start in
    // steps of two seeks only on entering a group of frames not decoded yet.
    const int keyframeInterval = 12;
    VideoDecoder plain(path("scrub.mp4"));
    VideoDecoder recent(path("scrub.mp4"), {}, {.recentFramesBytes = std::size_t(64) << 20});
    int previousGroup = -1;
    for (int k = 47; k >= 1; k -= 2) {
        const std::int64_t seeksBefore = recent.seekCount();
        EXPECT_EQ(cornerIndex(recent.frame(frameStart(k))), k);
        EXPECT_EQ(recent.frameTime(), frameStart(k));
        const int group = k / keyframeInterval;
        if (group == previousGroup) {
            EXPECT_EQ(recent.seekCount(), seeksBefore) << "frame " << k;
        }
        previousGroup = group;
        plain.frame(frameStart(k));
    }
    EXPECT_LE(recent.seekCount(), 4 + 4); // a seek per group, a retry each at most
    EXPECT_GE(plain.seekCount(), 20);
}

TEST_F(VideoDecoderTest, StepsBackAmongRecentFramesLeaveDecodingWhereItStood) {
    // Forward to frame 20, back to the start, then forward to the end: after
    // the steps back, decoding goes on from frame 21 without a seek.
    VideoDecoder decoder(path("scrub.mp4"), {}, {.recentFramesBytes = std::size_t(64) << 20});
    std::vector<int> order;
    for (int k = 0; k <= 20; ++k)
        order.push_back(k);
    for (int k = 19; k >= 0; k -= 2)
        order.push_back(k);
    for (int k = 21; k < scrubFrames; ++k)
        order.push_back(k);
    for (int k : order) {
        EXPECT_EQ(cornerIndex(decoder.frame(frameStart(k))), k);
        EXPECT_EQ(decoder.frameTime(), frameStart(k));
    }
    EXPECT_EQ(decoder.seekCount(), 0);
}

namespace {

struct PictureStatistics {
    double saturation = 0; // mean HSV saturation, 0 to 1
    double value = 0;      // mean HSV value, 0 to 255
};

PictureStatistics statistics(const std::uint8_t* rgb, int pixels, int step) {
    PictureStatistics result;
    for (int i = 0; i < pixels; ++i, rgb += step) {
        const int high = std::max({rgb[0], rgb[1], rgb[2]});
        const int low = std::min({rgb[0], rgb[1], rgb[2]});
        result.saturation += high == 0 ? 0.0 : double(high - low) / high;
        result.value += high;
    }
    result.saturation /= pixels;
    result.value /= pixels;
    return result;
}

PictureStatistics statistics(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    PictureStatistics sum;
    for (int y = 0; y < rgb.height(); ++y) {
        const PictureStatistics row = statistics(rgb.constScanLine(y), rgb.width(), 3);
        sum.saturation += row.saturation / rgb.height();
        sum.value += row.value / rgb.height();
    }
    return sum;
}

// The first frame of `clip` through the ffmpeg command line's filter `chain`, as RGB.
PictureStatistics referenceStatistics(const std::filesystem::path& clip, const std::string& chain,
                                      const std::filesystem::path& output) {
    fixtures::runFfmpeg("-i " + fixtures::quoted(clip) + " -vf \"" + chain +
                        ",format=rgb24\" -frames:v 1 -f rawvideo " + fixtures::quoted(output));
    QFile file(QString::fromStdString(output.string()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    return statistics(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size() / 3), 3);
}

} // namespace

TEST_F(VideoDecoderTest, WideGamutAndHDRSourcesComeOutAsBT709) {
    // Pastel colours: tone mapping keeps them, showing HLG as if it were SDR washes them out.
    const std::string source =
        "-f lavfi -i \"testsrc2=size=160x90:rate=25:duration=0.2,hue=s=0.35\" "
        "-c:v libx264 -crf 18 -pix_fmt yuv420p10le -color_primaries bt2020 -colorspace bt2020nc ";
    const std::string toYuv = ",format=yuv420p,scale=in_color_matrix=bt709:in_range=tv:out_range=pc";
    struct Row {
        const char* name;
        const char* transfer;
        std::string reference;
    };
    const Row rows[] = {
        {"hlg", "arib-std-b67",
         "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
         "zscale=t=bt709:m=bt709:r=tv" +
             toYuv},
        {"pq", "smpte2084",
         "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
         "zscale=t=bt709:m=bt709:r=tv" +
             toYuv},
        // BT.2020 with an SDR transfer: new primaries, no tone mapping.
        {"wide", "bt2020-10", "zscale=p=bt709:t=bt709:m=bt709:r=tv" + toYuv},
    };
    for (const Row& row : rows) {
        const std::filesystem::path clip = path(std::string(row.name) + ".mp4");
        fixtures::runFfmpeg(source + "-color_trc " + row.transfer + " " + fixtures::quoted(clip));
        VideoDecoder decoder(clip);
        const PictureStatistics ours = statistics(decoder.frame(MediaTime::zero()));
        const PictureStatistics reference =
            referenceStatistics(clip, row.reference, path(std::string(row.name) + ".rgb"));
        EXPECT_NEAR(ours.saturation, reference.saturation, 0.15 * reference.saturation) << row.name;
        EXPECT_NEAR(ours.value, reference.value, 0.1 * reference.value) << row.name;
    }
}
