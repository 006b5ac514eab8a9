/*
 * Tests openMediaInput, mediaFacts and firstAudioStream on clips generated once per suite with
 * ffmpeg. Opening must refuse anything but a regular media file and give a reason. FIFOs, devices,
 * folders and playlist or session formats are unsupported, while URLs, protocol prefixes and the
 * empty path count as missing files, and no refused input may reach the loopback listener. A
 * stopped token cancels opening. The facts report stream sizes, channel count, duration, display
 * transform and colour description.
 */
#include "media/decode/MediaInput.h"
#include "media/decode/MediaFacts.h"
#include "media/decode/VideoDecoder.h"
#include "media/jobs/Cancellation.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include "support/LoopbackListener.h"
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stop_token>
#include <string>

using norvo::media::AffineTransform;
using norvo::media::MediaPathError;
using Reason = norvo::media::MediaPathError::Reason;
namespace media = norvo::media;
namespace fixtures = norvo::testing;

namespace {

class MediaInputTest : public ::testing::Test {
protected:
    // This runs once before the suite's tests, and every test shares the four clips in folder_
    // until TearDownTestSuite deletes it.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        // Builds a leading space plus the quoted path, so each output name can be appended
        // straight onto an argument string.
        const auto out = [](const std::string& name) { return " " + fixtures::quoted(path(name)); };
        // -shortest ends the clip with the 1 s video although the sine lasts 1.5 s; the duration
        // check relies on this.
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=64x48:rate=25:duration=1 -f lavfi -i sine=duration=1.5 "
            "-pix_fmt yuv420p -c:v libx264 -c:a aac -shortest" +
            out("clip.mp4"));
        // A phone portrait clip: landscape pictures turned by the display matrix.
        fixtures::runFfmpeg("-i" + out("clip.mp4") + " -c copy -metadata:s:v:0 rotate=270" +
                            out("portrait.mp4"));
        // Sound with cover art, which FFmpeg shows as a video stream.
        fixtures::runFfmpeg("-f lavfi -i sine=duration=1 -f lavfi -i color=red:size=32x32:duration=0.04 "
                            "-frames:v 1 -map 0 -map 1 "
                            "-c:a aac -c:v png -disposition:v attached_pic" +
                            out("covered.m4a"));
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=32x32:rate=25 -frames:v 2 -c:v libx264 -pix_fmt yuv420p10le "
            "-color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc" +
            out("hlg.mp4"));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path path(const std::string& name) { return *folder_ / name; }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> MediaInputTest::folder_;

// Returns the reason openMediaInput gives. If opening succeeds, it records a failure and returns
// missingFile only so that the caller's comparison can still run.
Reason refusal(const std::filesystem::path& path) {
    try {
        media::openMediaInput(path);
    } catch (const MediaPathError& error) {
        return error.reason();
    }
    ADD_FAILURE() << "not refused: " << path;
    return Reason::missingFile;
}

} // namespace

TEST_F(MediaInputTest, OnlyRegularFilesAreOpenedAndPlaylistsAreRefused) {
    // Every network address below points at this listener, so any connection attempt by a refused
    // input shows up in sawConnection.
    fixtures::LoopbackListener listener;
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/x.mp4";
    const std::filesystem::path fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(path("list.m3u8")) << "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n"
                                     << url << "\n#EXT-X-ENDLIST\n";
    std::ofstream(path("list.ffconcat"))
        << "ffconcat version 1.0\nfile " << path("clip.mp4").string() << "\n";
    std::ofstream(path("session.sdp"))
        << "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\n"
        << "m=video " << listener.port() << " RTP/AVP 96\na=rtpmap:96 H264/90000\n";

    // Non-regular files are unsupported. The URL, the concat: form and the empty path are refused
    // as missing files. The three text formats are refused as unsupported although they are
    // regular files.
    EXPECT_EQ(refusal(fifo), Reason::unsupported);
    EXPECT_EQ(refusal("/dev/zero"), Reason::unsupported);
    EXPECT_EQ(refusal(folder_->path()), Reason::unsupported);
    EXPECT_EQ(refusal(url), Reason::missingFile);
    EXPECT_EQ(refusal("concat:" + path("clip.mp4").string()), Reason::missingFile);
    EXPECT_EQ(refusal(""), Reason::missingFile);
    EXPECT_EQ(refusal(path("list.m3u8")), Reason::unsupported);
    EXPECT_EQ(refusal(path("list.ffconcat")), Reason::unsupported);
    EXPECT_EQ(refusal(path("session.sdp")), Reason::unsupported);
    // The decoder opens its files the same way.
    EXPECT_THROW(media::VideoDecoder decoder(path("list.m3u8")), MediaPathError);
    EXPECT_FALSE(listener.sawConnection());

    EXPECT_NE(media::openMediaInput(path("clip.mp4")), nullptr);
}

TEST_F(MediaInputTest, AStoppedTokenCancelsOpening) {
    std::stop_source source;
    // The token is stopped before the call, so the open is cancelled outright.
    source.request_stop();
    EXPECT_THROW(media::openMediaInput(path("clip.mp4"), source.get_token()), media::CancellationError);
}

TEST_F(MediaInputTest, StreamFactsNameTheVideoAudioSizeDurationAndTransform) {
    const media::MediaFacts clip = media::mediaFacts(*media::openMediaInput(path("clip.mp4")));
    ASSERT_TRUE(clip.video && clip.audio);
    EXPECT_EQ(clip.video->width, 64);
    EXPECT_EQ(clip.video->height, 48);
    EXPECT_EQ(clip.video->preferredTransform, AffineTransform::identity());
    EXPECT_EQ(clip.audio->channels, 1);
    EXPECT_NEAR(clip.duration, 1.0, 0.05);
    EXPECT_EQ(clip.startTime, 0);

    // Turned 90° clockwise for display: (x, y) → (−y, x).
    const media::MediaFacts portrait = media::mediaFacts(*media::openMediaInput(path("portrait.mp4")));
    ASSERT_TRUE(portrait.video);
    const AffineTransform turned = portrait.video->preferredTransform;
    // Rounding removes floating error in the matrix read from the file; (a, b, c, d) = (0, 1, −1,
    // 0) is the quarter turn.
    EXPECT_EQ(std::lround(turned.a), 0);
    EXPECT_EQ(std::lround(turned.b), 1);
    EXPECT_EQ(std::lround(turned.c), -1);
    EXPECT_EQ(std::lround(turned.d), 0);

    const media::InputFormatPtr covered = media::openMediaInput(path("covered.m4a"));
    ASSERT_EQ(covered->nb_streams, 2u);
    // The attached cover picture is not reported as video, and the sound is stream 0.
    EXPECT_FALSE(media::mediaFacts(*covered).video);
    EXPECT_EQ(media::firstAudioStream(*covered), 0);

    const media::MediaFacts hlg = media::mediaFacts(*media::openMediaInput(path("hlg.mp4")));
    ASSERT_TRUE(hlg.video);
    EXPECT_FALSE(hlg.audio);
    EXPECT_EQ(hlg.video->color.transfer, media::TransferFunction::aribStdB67);
    EXPECT_EQ(hlg.video->color.primaries, media::ColorPrimaries::bt2020);
    EXPECT_EQ(hlg.video->color.matrix, media::YCbCrMatrix::bt2020NonConstant);
    // The 10 bits come from the yuv420p10le encoding.
    EXPECT_EQ(hlg.video->color.bitsPerComponent, 10);
}
