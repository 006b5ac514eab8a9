#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/decode/SourceReadError.h"

#include "support/MediaFixtures.h"
#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <QColor>

#include <fstream>
#include <memory>
#include <optional>

using namespace norvo::media;
using norvo::testing::at;
using norvo::testing::span;
namespace fixtures = norvo::testing;

namespace {

class VideoFrameRendererDecodingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        // 2 s at 25 fps, each frame a flat colour telling its number.
        fixtures::runFfmpeg(
            "-f lavfi -i \"color=black:size=64x48:rate=25:duration=2," + fixtures::frameIndexColors() +
            "\" -pix_fmt yuv420p -c:v libx264 -g 10 -bf 3 -crf 12 " + fixtures::quoted(path("index.mp4")));
        // Moving detail, for comparing bytes.
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=96x64:rate=30:duration=3 -pix_fmt yuv420p -c:v libx264 -g 15 -bf 2 " +
            fixtures::quoted(path("detail.mp4")));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path path(const std::string& name) { return *folder_ / name; }

    static int frameIndexAtCentre(const QImage& canvas) {
        const QColor color = canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
        return fixtures::frameIndexOf(color.red(), color.green(), color.blue());
    }

    static VideoComposition canvas(int width, int height) {
        VideoComposition video;
        video.renderSize = {width, height};
        video.instructions.push_back({span(0, 60), {1, 0, 1, 1}, {}});
        return video;
    }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> VideoFrameRendererDecodingTest::folder_;

} // namespace

TEST_F(VideoFrameRendererDecodingTest, ShowsTheSourceFrameOfTheMappedTime) {
    Composition composition;
    VideoComposition video = canvas(64, 48);
    // 2 s of source stretched over 4 s from t = 10.
    CompositionTrack& stretched = composition.addTrack(MediaType::video);
    stretched.insertTimeRange(span(0, 2), {path("index.mp4"), 0}, at(10));
    stretched.scaleTimeRange(span(10, 2), at(4));
    // 3 s asked of the 2 s source from t = 20: its last frame holds.
    CompositionTrack& tooLong = composition.addTrack(MediaType::video);
    tooLong.insertTimeRange(span(0, 3), {path("index.mp4"), 0}, at(20));
    for (const CompositionTrack* track : composition.tracks(MediaType::video))
        video.instructions[0].layerInstructions.push_back(LayerInstruction::forTrack(track->trackID()));

    VideoFrameRenderer renderer(composition, video, decodingFrameReaders(), 2);
    EXPECT_EQ(frameIndexAtCentre(renderer.render(at(12))), 25);   // source 1.0 s
    EXPECT_EQ(frameIndexAtCentre(renderer.render(at(13.9))), 48); // source 1.95 s
    EXPECT_EQ(frameIndexAtCentre(renderer.render(at(22.5))), 49);
    EXPECT_EQ(frameIndexAtCentre(renderer.render(at(22.99))), 49);
    // No track has a segment at 16: the background alone.
    EXPECT_EQ(renderer.render(at(16)).pixelColor(32, 24), QColor(255, 0, 255));
}

TEST_F(VideoFrameRendererDecodingTest, SameTimeGivesSameBytesReadForwardOrAfterAJumpBack) {
    Composition composition;
    VideoComposition video = canvas(120, 90);
    CompositionTrack& base = composition.addTrack(MediaType::video);
    base.insertTimeRange(span(0, 3), {path("detail.mp4"), 0}, at(0));
    CompositionTrack& over = composition.addTrack(MediaType::video);
    over.insertTimeRange(span(0.5, 2), {path("detail.mp4"), 0}, at(0.5));
    LayerInstruction top = LayerInstruction::forTrack(over.trackID());
    top.transform.ramp({0.8, 0.2, -0.2, 0.8, 20, 5}, {1.1, 0, 0, 1.1, -3, 0}, span(0.5, 2));
    top.opacity.set(0.6f, at(0));
    LayerInstruction bottom = LayerInstruction::forTrack(base.trackID());
    bottom.transform.set({1.25, 0, 0, 1.4, 0, 0}, at(0));
    video.instructions[0].layerInstructions = {top, bottom};

    const MediaTime probe = MediaTime(53, 30) + MediaTime(1, 120); // between two frames
    VideoFrameRenderer forward(composition, video, decodingFrameReaders(), 2);
    for (int k = 40; k < 53; ++k)
        forward.render(MediaTime(k, 30));
    const QImage readForward = forward.render(probe).copy();

    VideoFrameRenderer jumping(composition, video, decodingFrameReaders(), 3);
    jumping.render(at(2.9));
    jumping.render(at(0.1));
    jumping.render(at(2.4));
    EXPECT_EQ(jumping.render(probe), readForward);
    EXPECT_NE(jumping.render(at(1.0)), readForward);
}

// A clip cut in half (its index, at the start, still promising the whole
// length) and files that are no movies fail by name, with the source time
// where reading stopped; the readable half still renders. The cut clip names
// the time its data ends, whichever later time was asked for: the preview and
// an export meet it at different frames and must still name one time.
TEST_F(VideoFrameRendererDecodingTest, SourcesThatCannotBeReadAreNamedWithTheTimeInTheFile) {
    fixtures::runFfmpeg(
        "-f lavfi -i testsrc2=size=64x48:rate=25:duration=6 -pix_fmt yuv420p -c:v libx264 -g 25 "
        "-movflags +faststart " +
        fixtures::quoted(path("clipA.mp4")));
    fixtures::writeFirstHalf(path("clipA.mp4"), path("clipA_half.mp4"));
    std::ofstream(path("empty.mp4")).close();
    std::ofstream(path("letter.mp4")) << "Dear reader, this is no movie.\n";
    struct Row {
        const char* name;
        double sourceTime;
        // Where the failure is said to be: the time asked for, or for the
        // cut clip somewhere before it, the same for each time asked.
        bool atDataEnd;
    };
    std::optional<double> cutAt;
    for (const Row row : {Row{"clipA_half.mp4", 4.5, true}, Row{"clipA_half.mp4", 5.5, true},
                          Row{"empty.mp4", 1, false}, Row{"letter.mp4", 1, false}}) {
        SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.sourceTime));
        Composition composition;
        VideoComposition video = canvas(64, 48);
        // The source placed from t = 10.
        CompositionTrack& track = composition.addTrack(MediaType::video);
        track.insertTimeRange(span(0, 6), {path(row.name), 0}, at(10));
        video.instructions[0].layerInstructions.push_back(LayerInstruction::forTrack(track.trackID()));
        VideoFrameRenderer renderer(composition, video, decodingFrameReaders(), 2);
        if (row.atDataEnd) {
            EXPECT_NO_THROW(renderer.render(at(10.5)));
        }
        try {
            renderer.render(at(10 + row.sourceTime));
            ADD_FAILURE() << "rendered";
        } catch (const SourceReadError& error) {
            EXPECT_EQ(error.file(), path(row.name));
            ASSERT_TRUE(error.seconds());
            EXPECT_FALSE(std::string(error.what()).empty());
            if (!row.atDataEnd) {
                EXPECT_NEAR(*error.seconds(), row.sourceTime, 0.05);
                continue;
            }
            EXPECT_GT(*error.seconds(), 0.5);
            EXPECT_LT(*error.seconds(), 4.5);
            if (cutAt) {
                EXPECT_DOUBLE_EQ(*error.seconds(), *cutAt);
            }
            cutAt = error.seconds();
        }
    }
}
