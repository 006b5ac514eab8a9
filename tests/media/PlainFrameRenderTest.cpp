#include "media/composite/PlainFrameScaler.h"
#include "media/composite/VideoFrameRenderer.h"
#include "media/decode/DecodingFrameReader.h"
#include "media/write/MovieFrameConverter.h"

#include "support/MediaFixtures.h"
#include "support/MediaTimes.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace norvo::media;
using norvo::RGBAColor;
using norvo::testing::at;
namespace fixtures = norvo::testing;

namespace {

// The mean absolute difference of one plane of two 4:2:0 frames.
double meanDifference(const AVFrame& a, const AVFrame& b, int plane) {
    const int width = plane == 0 ? a.width : (a.width + 1) / 2;
    const int height = plane == 0 ? a.height : (a.height + 1) / 2;
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sum +=
                std::abs(a.data[plane][y * a.linesize[plane] + x] - b.data[plane][y * b.linesize[plane] + x]);
    return sum / (width * height);
}

struct Sample {
    int y, cb, cr;
    friend bool operator==(const Sample&, const Sample&) = default;
};
Sample sampleAt(const AVFrame& frame, int x, int y) {
    return {frame.data[0][y * frame.linesize[0] + x], frame.data[1][y / 2 * frame.linesize[1] + x / 2],
            frame.data[2][y / 2 * frame.linesize[2] + x / 2]};
}

// A composition of one source on one layer over `seconds`, with what the
// test sets on the layer.
struct OneLayer {
    Composition composition;
    VideoComposition video;

    OneLayer(const std::filesystem::path& file, PixelSize size, RGBAColor background = RGBAColor::black()) {
        CompositionTrack& track = composition.addTrack(MediaType::video);
        track.insertTimeRange({at(0), at(1)}, {file, 0}, at(0));
        video.renderSize = size;
        video.instructions.push_back(
            {{at(0), at(1)}, background, {LayerInstruction::forTrack(track.trackID())}});
    }
    LayerInstruction& layer() { return video.instructions.back().layerInstructions.back(); }

    // Adds a layer of `file` over the others.
    LayerInstruction& addOnTop(const std::filesystem::path& file) {
        CompositionTrack& track = composition.addTrack(MediaType::video);
        track.insertTimeRange({at(0), at(1)}, {file, 0}, at(0));
        auto& layers = video.instructions[0].layerInstructions;
        return *layers.insert(layers.begin(), LayerInstruction::forTrack(track.trackID()));
    }
};

// One composition rendered both ways: made in 4:2:0 by one renderer, and
// drawn on the canvas by another, then converted as the movie writer
// converts it.
class BothWays {
public:
    BothWays(const OneLayer& composition, PixelSize size, unsigned threads = 1)
        : straight_(composition.composition, composition.video, decodingFrameReaders(), threads),
          painted_(composition.composition, composition.video, decodingFrameReaders(), 1),
          canvas_(size.width, size.height, QImage::Format_ARGB32_Premultiplied), plain_(makePlainFrame(size)),
          converted_(makePlainFrame(size)) {
        converter_.configure(size.width, size.height, AV_PIX_FMT_YUV420P);
    }

    // Renders time t both ways; false when the 4:2:0 frame needed the canvas.
    bool render(double t) {
        if (straight_.render(at(t), canvas_, plain_.get()) != VideoFrameRenderer::Output::plain) return false;
        converter_.convert(painted_.render(at(t)), *converted_);
        return true;
    }

    // The two show the same picture. The canvas's round trip through BGRA
    // softens colour edges, so chroma differs more; a picture two pixels off
    // differs by 3.3 to 17 in luma.
    void expectAlike() const {
        EXPECT_LT(meanDifference(*plain_, *converted_, 0), 3.2);
        EXPECT_LT(meanDifference(*plain_, *converted_, 1), 7.0);
        EXPECT_LT(meanDifference(*plain_, *converted_, 2), 7.0);
    }

    const AVFrame& plain() const { return *plain_; }
    const AVFrame& converted() const { return *converted_; }

private:
    VideoFrameRenderer straight_;
    VideoFrameRenderer painted_;
    MovieFrameConverter converter_;
    QImage canvas_;
    FramePtr plain_;
    FramePtr converted_;
};

class PlainFrameRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<fixtures::TemporaryFolder>();
        const std::string bt709 =
            " -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv ";
        // Moving detail in BT.709 at video range: plain sources.
        fixtures::runFfmpeg("-f lavfi -i testsrc2=size=160x90:rate=30:duration=1 -vf boxblur=2:1 -pix_fmt "
                            "yuv420p -c:v libx264 "
                            "-g 10" +
                            bt709 + fixtures::quoted(path("bt709.mp4")));
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc=size=161x91:rate=30:duration=1 -vf format=yuv420p,boxblur=2:1 -c:v ffv1" +
            bt709 + fixtures::quoted(path("odd.mkv")));
        // Untagged and under 720 rows (BT.601), and full range: not plain.
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=160x90:rate=30:duration=1 -pix_fmt yuv420p -c:v libx264 " +
            fixtures::quoted(path("untagged.mp4")));
        fixtures::runFfmpeg(
            "-f lavfi -i testsrc2=size=160x90:rate=30:duration=1 -pix_fmt yuvj420p -c:v libx264 "
            "-color_range pc " +
            fixtures::quoted(path("full.mp4")));
        // A white disc with an alpha channel, as a logo's still movie holds it.
        fixtures::runFfmpeg("-f lavfi -i color=c=white:size=40x40:rate=30:duration=1 -vf "
                            "\"format=argb,geq=r=255:g=255:b=255:a='if(lt(hypot(X-20,Y-20),16),255,0)'\" "
                            "-c:v qtrle " +
                            fixtures::quoted(path("logo.mov")));
    }
    static void TearDownTestSuite() { folder_.reset(); }

    static std::filesystem::path path(const std::string& name) { return *folder_ / name; }

    static std::unique_ptr<fixtures::TemporaryFolder> folder_;
};

std::unique_ptr<fixtures::TemporaryFolder> PlainFrameRenderTest::folder_;

} // namespace

// The same frames drawn straight into 4:2:0 and drawn on the BGRA canvas then
// converted as the movie writer converts it: the same picture in the same
// place, and the same background.
TEST_F(PlainFrameRenderTest, ScalesPlainSourcesStraightIntoTheFrameAsTheCanvasWouldShowThem) {
    struct Case {
        const char* name;
        const char* file;
        PixelSize size;
        AffineTransform transform;
        CropRectangle crop = CropRectangle::wholeSource();
        RGBAColor background = RGBAColor::black();
        // A pixel of the frame that only the background covers.
        int backgroundX = -1, backgroundY = -1;
    };
    const CropRectangle whole = CropRectangle::wholeSource();
    const RGBAColor black = RGBAColor::black();
    const Case cases[] = {
        {"fit", "bt709.mp4", {90, 160}, {0.5625, 0, 0, 0.5625, 0, 54.6875}, whole, black, 45, 10},
        {"fill", "bt709.mp4", {90, 160}, {160.0 / 90, 0, 0, 160.0 / 90, -97.2222, 0}},
        {"same size", "bt709.mp4", {160, 90}, {}},
        {"magnified", "bt709.mp4", {320, 180}, {2, 0, 0, 2, 0, 0}},
        // Clipped by the frame from an odd source column: scaled aside, then a window copied.
        {"magnified from an odd column", "bt709.mp4", {120, 90}, {3, 0, 0, 3, -3, -6}},
        {"cropped on a colour",
         "bt709.mp4",
         {120, 100},
         {1, 0, 0, 1, -22, 4},
         {32, 16, 96, 54},
         {0.2, 0.4, 0.8, 1},
         60,
         90},
        {"odd sizes", "odd.mkv", {101, 63}, {0.6, 0, 0, 0.6, 2.2, 4.4}, whole, {1, 0.5, 0, 0.5}, 100, 1},
        // Turned by quarter turns or mirrored, as phone clips and flipped
        // scenes are drawn: the planes turned first.
        {"a quarter turn filling a portrait frame", "bt709.mp4", {90, 160}, {0, 1, -1, 0, 90, 0}},
        {"three quarters turned and scaled",
         "bt709.mp4",
         {90, 160},
         {0, -0.8, 0.8, 0, 4, 140},
         whole,
         black,
         45,
         150},
        {"half a turn", "bt709.mp4", {160, 90}, {-1, 0, 0, -1, 160, 90}},
        {"mirrored left to right", "bt709.mp4", {160, 90}, {-1, 0, 0, 1, 160, 0}},
        {"mirrored top to bottom, smaller",
         "bt709.mp4",
         {160, 90},
         {0.5, 0, 0, -0.5, 40, 70},
         whole,
         black,
         10,
         10},
        {"turned and mirrored", "odd.mkv", {91, 161}, {0, 1, 1, 0, 0, 0}},
        {"turned with a crop",
         "bt709.mp4",
         {90, 160},
         {0, 1.2, -1.2, 0, 100, -20},
         {20, 10, 120, 70},
         {0.2, 0.4, 0.8, 1},
         0,
         158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneLayer composition(path(c.file), c.size, c.background);
        composition.layer().transform.set(c.transform, at(0));
        composition.layer().crop.set(c.crop, at(0));
        BothWays both(composition, c.size);
        for (const double t : {0.0, 0.5}) {
            SCOPED_TRACE(t);
            ASSERT_TRUE(both.render(t));
            both.expectAlike();
            if (c.backgroundX >= 0) {
                EXPECT_EQ(sampleAt(both.plain(), c.backgroundX, c.backgroundY),
                          sampleAt(both.converted(), c.backgroundX, c.backgroundY));
            }
        }
    }
}

TEST_F(PlainFrameRenderTest, FramesThatNeedTheCanvasAreDrawnOnIt) {
    struct Case {
        const char* name;
        const char* file;
        AffineTransform transform;
        float opacity = 1;
        bool overlaid = false;
    };
    const Case cases[] = {
        {"BT.601 source", "untagged.mp4", {}},
        {"full-range source", "full.mp4", {}},
        {"turned at another angle", "bt709.mp4", {0.866, 0.5, -0.5, 0.866, 45, 0}},
        {"sheared", "bt709.mp4", {1, 0, 0.3, 1, 0, 0}},
        {"under an overlay that is not plain over much of the frame", "bt709.mp4", {}, 1, true},
        {"magnified far past the frame", "bt709.mp4", {1000, 0, 0, 1000, -50000, -30000}},
    };
    const PixelSize size{160, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneLayer composition(path(c.file), size);
        composition.layer().transform.set(c.transform, at(0));
        composition.layer().opacity.set(c.opacity, at(0));
        if (c.overlaid)
            composition.addOnTop(path("untagged.mp4")).transform.set({0.5, 0, 0, 0.5, 8, 8}, at(0));
        VideoFrameRenderer renderer(composition.composition, composition.video, decodingFrameReaders(), 1);
        VideoFrameRenderer reference(composition.composition, composition.video, decodingFrameReaders(), 1);
        QImage canvas(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
        const FramePtr plain = makePlainFrame(size);
        ASSERT_EQ(renderer.render(at(0.5), canvas, plain.get()), VideoFrameRenderer::Output::canvas);
        EXPECT_EQ(canvas, reference.render(at(0.5)));
    }
}

// Layers at an opacity or over one another, made in 4:2:0 and drawn on the
// canvas then converted: the same blend of the same pictures, and where a
// layer does not reach, what lies under it.
TEST_F(PlainFrameRenderTest, LayersOverOthersAreBlendedInTheFrameAsTheCanvasWouldShowThem) {
    struct Layer {
        const char* file;
        AffineTransform transform;
        float opacity;
    };
    struct Case {
        const char* name;
        PixelSize size;
        RGBAColor background;
        std::vector<Layer> layers; // bottom first
        // A pixel outside every layer but the bottom one, and what the
        // bottom layer alone shows there.
        int underX = -1, underY = -1;
    };
    const AffineTransform fit{0.5625, 0, 0, 0.5625, 0, 54.6875};
    const AffineTransform corner{0.25, 0, 0, 0.25, 8, 8};
    const Case cases[] = {
        {"fading in from a colour", {90, 160}, {0.2, 0.4, 0.8, 1}, {{"bt709.mp4", fit, 0.5f}}},
        {"a dissolve", {90, 160}, RGBAColor::black(), {{"bt709.mp4", fit, 1}, {"odd.mkv", fit, 0.3f}}},
        {"a small layer over a whole one",
         {160, 90},
         RGBAColor::black(),
         {{"bt709.mp4", {}, 1}, {"odd.mkv", corner, 0.6f}},
         120,
         60},
        {"three layers over a faded one",
         {160, 90},
         {1, 0.5, 0, 1},
         {{"bt709.mp4", {}, 0.5f}, {"odd.mkv", {0.5, 0, 0, 0.5, 40, 20}, 1}, {"bt709.mp4", corner, 0.25f}},
         150,
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneLayer composition(path(c.layers.front().file), c.size, c.background);
        composition.layer().transform.set(c.layers.front().transform, at(0));
        composition.layer().opacity.set(c.layers.front().opacity, at(0));
        for (std::size_t i = 1; i < c.layers.size(); ++i) {
            LayerInstruction& layer = composition.addOnTop(path(c.layers[i].file));
            layer.transform.set(c.layers[i].transform, at(0));
            layer.opacity.set(c.layers[i].opacity, at(0));
        }
        OneLayer bottomAlone(path(c.layers.front().file), c.size, c.background);
        bottomAlone.layer().transform.set(c.layers.front().transform, at(0));
        bottomAlone.layer().opacity.set(c.layers.front().opacity, at(0));

        BothWays both(composition, c.size, 2);
        BothWays bottom(bottomAlone, c.size);
        for (const double t : {0.0, 0.5}) {
            SCOPED_TRACE(t);
            ASSERT_TRUE(both.render(t));
            both.expectAlike();
            if (c.underX >= 0) {
                ASSERT_TRUE(bottom.render(t));
                EXPECT_EQ(sampleAt(both.plain(), c.underX, c.underY),
                          sampleAt(bottom.plain(), c.underX, c.underY));
            }
        }
    }
}

// Layers that cannot be blended in 4:2:0 (a picture with alpha, a BT.601 one,
// one turned at an angle) over plain ones: painted on the band of rows they cover, the
// rest of the frame made in 4:2:0. The picture the canvas shows, the layer
// where it belongs, and below the band exactly what the plain layer alone
// shows.
TEST_F(PlainFrameRenderTest, LayersThatAreNotPlainArePaintedOnTheRowsTheyCover) {
    struct Case {
        const char* name;
        const char* file;
        AffineTransform transform;
        float opacity;
        int insideX, insideY; // a pixel well inside the layer
    };
    const Case cases[] = {
        {"a logo with alpha", "logo.mov", {0.5, 0, 0, 0.5, 250, 30}, 1, 260, 40},
        {"a BT.601 picture at half opacity", "untagged.mp4", {0.25, 0, 0, 0.25, 10, 30}, 0.5f, 30, 40},
        {"a picture turned at an angle", "bt709.mp4", {0.2165, 0.125, -0.125, 0.2165, 150, 30}, 1, 150, 50},
    };
    const PixelSize size{320, 180};
    const AffineTransform doubled{2, 0, 0, 2, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneLayer composition(path("bt709.mp4"), size);
        composition.layer().transform.set(doubled, at(0));
        LayerInstruction& top = composition.addOnTop(path(c.file));
        top.transform.set(c.transform, at(0));
        top.opacity.set(c.opacity, at(0));
        OneLayer bottomAlone(path("bt709.mp4"), size);
        bottomAlone.layer().transform.set(doubled, at(0));

        BothWays both(composition, size, 2);
        BothWays bottom(bottomAlone, size);
        for (const double t : {0.0, 0.5}) {
            SCOPED_TRACE(t);
            ASSERT_TRUE(both.render(t));
            ASSERT_TRUE(bottom.render(t));
            both.expectAlike();
            const Sample inside = sampleAt(both.plain(), c.insideX, c.insideY);
            const Sample painted = sampleAt(both.converted(), c.insideX, c.insideY);
            EXPECT_NEAR(inside.y, painted.y, 4);
            EXPECT_NE(inside, sampleAt(bottom.plain(), c.insideX, c.insideY));
            for (const int y : {0, 100, 179})
                for (const int x : {0, 101, 319})
                    EXPECT_EQ(sampleAt(both.plain(), x, y), sampleAt(bottom.plain(), x, y)) << x << "," << y;
        }
    }
}
