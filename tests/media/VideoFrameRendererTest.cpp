/*
 * Tests the renderer's compositing and time mapping with painted pictures in place of decoded
 * frames. A Fixture holds one instruction spanning 0 to 100 s and adds one track per layer, each
 * new layer stacking below the earlier ones. The fixture hands the renderer a reader factory that
 * builds FakeReaders from a name-keyed map of painters. Every FakeReader records each source time
 * asked of it in a shared RequestLog, and the factory counts the readers it opens. Tests can
 * therefore check which frames were fetched, in what order, and when a reader was reopened.
 * expectPixel compares colours with a small per-channel tolerance.
 */
#include "media/composite/VideoFrameRenderer.h"

#include "support/MediaTimes.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using namespace norvo::media;
using norvo::RGBAColor;
using norvo::testing::at;
using norvo::testing::span;

namespace {

// Pictures made on demand from a source's file name, in place of decoding.
using Painter = std::function<QImage(MediaTime)>;

// The times asked of every reader; readers of different layers run in parallel.
struct RequestLog {
    // Guards times and opened, because the factory and readers of different layers may run on
    // different threads.
    std::mutex mutex;
    std::vector<MediaTime> times;
    int opened = 0;
};

// Keeps the last painted picture in picture_ and returns its address, so each call to frameAt
// replaces the image that an earlier pointer from this reader shows.
class FakeReader : public VideoFrameReader {
public:
    FakeReader(Painter paint, RequestLog& log) : paint_(std::move(paint)), log_(log) {}
    const QImage* frameAt(MediaTime sourceTime) override {
        {
            const std::lock_guard lock(log_.mutex);
            // The time is logged under the lock before painting, so the log lists each reader's
            // calls in the order they were made.
            log_.times.push_back(sourceTime);
        }
        picture_ = paint_(sourceTime);
        return &picture_;
    }

private:
    Painter paint_;
    RequestLog& log_;
    QImage picture_;
};

// Uses premultiplied ARGB, so a translucent fill is stored with its colour already scaled by its
// alpha.
QImage solid(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A picture split into four coloured quadrants: red, green (top); blue, white (bottom).
QImage quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Halves round down, and the right and bottom quadrants take the remainder, so odd sizes stay
    // fully covered; a width of 5 gives columns 0–1 and 2–4.
    const int w = width / 2, h = height / 2;
    painter.fillRect(0, 0, w, h, Qt::red);
    painter.fillRect(w, 0, width - w, h, Qt::green);
    painter.fillRect(0, h, w, height - h, Qt::blue);
    painter.fillRect(w, h, width - w, height - h, Qt::white);
    return image;
}

struct Fixture {
    Composition composition;
    VideoComposition video;
    std::map<std::string, Painter> painters;
    RequestLog requests;

    // The default background {1, 0, 1, 1} is the magenta that tests look for wherever no layer
    // draws.
    Fixture(int width, int height, RGBAColor background = {1, 0, 1, 1}) {
        video.renderSize = {width, height};
        video.instructions.push_back({span(0, 100), background, {}});
        // Without this reserve, a later emplace_back could move the vector and leave the
        // references returned by addLayer dangling; up to 8 layers stay put.
        video.instructions[0].layerInstructions.reserve(8); // layers handed out stay in place
    }

    // Adds a track showing `name` over `destination` from source time `sourceStart`,
    // placed below the layers added before it; returns its layer.
    LayerInstruction& addLayer(const std::string& name, Painter paint, MediaTimeRange destination,
                               MediaTime sourceStart = MediaTime::zero()) {
        // The name doubles as the track's source file, and the factory finds the painter again
        // through source.file.string(); an unknown name makes painters.at throw.
        painters[name] = std::move(paint);
        CompositionTrack& track = composition.addTrack(MediaType::video);
        // The source range starts at sourceStart and lasts as long as the destination; span(10, 2)
        // with at(3) reads source 3–5 s at composition 10–12 s.
        track.insertTimeRange({sourceStart, destination.duration}, {name, 0}, destination.start);
        return video.instructions[0].layerInstructions.emplace_back(
            LayerInstruction::forTrack(track.trackID()));
    }

    // The factory captures this, so the renderer must not outlive the Fixture that made it.
    VideoFrameRenderer renderer(unsigned threads = 2) {
        return VideoFrameRenderer(
            composition, video,
            [this](const SourceTrack& source) {
                {
                    const std::lock_guard lock(requests.mutex);
                    ++requests.opened;
                }
                return std::make_unique<FakeReader>(painters.at(source.file.string()), requests);
            },
            threads);
    }
};

// The default tolerance of 3 per channel absorbs rounding from blending and resampling.
void expectPixel(const QImage& image, int x, int y, QColor expected, int tolerance = 3) {
    const QColor actual = image.pixelColor(x, y);
    EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << "red at " << x << "," << y;
    EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << "green at " << x << "," << y;
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << "blue at " << x << "," << y;
    EXPECT_LE(std::abs(actual.alpha() - expected.alpha()), tolerance) << "alpha at " << x << "," << y;
}

Painter stillPainter(QImage image) {
    return [image](MediaTime) { return image; };
}

const QColor magenta(255, 0, 255);

} // namespace

// red is added first, so it lies on top of blue. Its opacity ramps from 0 to 1 over 2–4 s. At 3 s
// the opacity is 0.5, giving half red over blue, about (128, 0, 128).
TEST(VideoFrameRenderer, OpacityRampBlendsTopOverBottom) {
    Fixture f(64, 36);
    LayerInstruction& red = f.addLayer("red", stillPainter(solid(64, 36, Qt::red)), span(0, 10));
    f.addLayer("blue", stillPainter(solid(64, 36, Qt::blue)), span(0, 10));
    red.opacity.ramp(0, 1, span(2, 2));
    VideoFrameRenderer renderer = f.renderer();
    expectPixel(renderer.render(at(1)), 10, 10, Qt::red); // before the ramp: the default opacity 1
    expectPixel(renderer.render(at(2)), 10, 10, Qt::blue);
    expectPixel(renderer.render(at(3)), 10, 10, QColor(128, 0, 128));
    expectPixel(renderer.render(at(3)), 63, 35, QColor(128, 0, 128));
    expectPixel(renderer.render(at(4.5)), 30, 20, Qt::red);
}

// The glass has alpha 128/255, about 0.5, and layer opacity 0.5, so it covers about a quarter: red
// 255·0.25 ≈ 64 over blue 255·0.75 ≈ 191.
TEST(VideoFrameRenderer, TranslucentSourcesCompositePremultiplied) {
    Fixture f(32, 32, {0, 0, 1, 1});
    LayerInstruction& glass =
        f.addLayer("glass", stillPainter(solid(32, 32, QColor(255, 0, 0, 128))), span(0, 10));
    glass.opacity.set(0.5f, at(0));
    // Half-transparent red at half opacity over blue: a quarter red.
    VideoFrameRenderer renderer = f.renderer();
    expectPixel(renderer.render(at(1)), 5, 5, QColor(64, 0, 191));

    // With no layers and a fully transparent background, the canvas itself stays transparent.
    Fixture clear(32, 32, {0, 0, 0, 0});
    VideoFrameRenderer clearRenderer = clear.renderer();
    expectPixel(clearRenderer.render(at(1)), 5, 5, QColor(0, 0, 0, 0));
}

TEST(VideoFrameRenderer, CropRampWipesHalfOfEachAtMidway) {
    const int w = 80, h = 40;
    Fixture f(w, h);
    LayerInstruction& incoming = f.addLayer("green", stillPainter(solid(w, h, Qt::green)), span(0, 10));
    LayerInstruction& outgoing = f.addLayer("blue", stillPainter(solid(w, h, Qt::blue)), span(0, 10));
    // At 3 s both ramps are halfway. green covers columns 0 to about 40.5, and blue starts at
    // about 39.5 beneath it. The probes keep clear of columns 39–41, where the edges meet.
    incoming.crop.ramp({0, 0, 1, h}, {0, 0, w, h}, span(2, 2));
    outgoing.crop.ramp({0, 0, w, h}, {w - 1, 0, 1, h}, span(2, 2));
    VideoFrameRenderer renderer = f.renderer();
    const QImage& mid = renderer.render(at(3));
    for (int x : {0, 10, 38})
        expectPixel(mid, x, 20, Qt::green);
    for (int x : {42, 60, 79})
        expectPixel(mid, x, 20, Qt::blue);
    // At the end the incoming picture is whole and the outgoing one a single column.
    const QImage& end = renderer.render(at(5));
    expectPixel(end, 0, 0, Qt::green);
    expectPixel(end, 79, 39, Qt::green);
}

TEST(VideoFrameRenderer, FillTransformMapsSourceCentreToCanvasCentre) {
    Fixture f(1080, 1920);
    LayerInstruction& layer = f.addLayer("landscape", stillPainter(quadrants(1920, 1080)), span(0, 10));
    // Scaling by k turns the source height 1080 into 1920. The width becomes about 3413, and the x
    // offset of about -1167 centres it. The source centre (960, 540) lands on canvas (540, 960),
    // where the four quadrants meet, 5 pixels either side of the probes.
    const double k = 1920.0 / 1080.0;
    layer.transform.set({k, 0, 0, k, (1080 - 1920 * k) / 2, 0}, at(0));
    VideoFrameRenderer renderer = f.renderer(4);
    const QImage& canvas = renderer.render(at(1));
    expectPixel(canvas, 535, 955, Qt::red);
    expectPixel(canvas, 545, 955, Qt::green);
    expectPixel(canvas, 535, 965, Qt::blue);
    expectPixel(canvas, 545, 965, Qt::white);
    for (auto [x, y] : {std::pair{0, 0}, {1079, 0}, {0, 1919}, {1079, 1919}})
        EXPECT_NE(canvas.pixelColor(x, y), magenta) << x << "," << y;
}

TEST(VideoFrameRenderer, QuarterTurnFillsPortraitCanvasWithoutBackground) {
    Fixture f(1080, 1920);
    LayerInstruction& layer = f.addLayer("landscape", stillPainter(quadrants(1920, 1080)), span(0, 10));
    // Rotation by 90° clockwise, then moved back onto the canvas.
    layer.transform.set({0, 1, -1, 0, 1080, 0}, at(0));
    VideoFrameRenderer renderer = f.renderer();
    const QImage& canvas = renderer.render(at(1));
    expectPixel(canvas, 1079, 0, Qt::red); // the source's top-left corner turns to the top right
    expectPixel(canvas, 1079, 1919, Qt::green);
    expectPixel(canvas, 0, 0, Qt::blue);
    expectPixel(canvas, 0, 1919, Qt::white);
    for (int y = 0; y < 1920; y += 7)
        for (int x : {0, 1079})
            ASSERT_NE(canvas.pixelColor(x, y), magenta) << x << "," << y;
    for (int x = 0; x < 1080; x += 7)
        for (int y : {0, 1919})
            ASSERT_NE(canvas.pixelColor(x, y), magenta) << x << "," << y;
}

TEST(VideoFrameRenderer, MapsCompositionTimeThroughScaledSegments) {
    Fixture f(16, 16);
    f.addLayer("clip", stillPainter(solid(16, 16, Qt::red)), span(10, 2), at(3));
    // Stretching the 2 s segment to 4 s halves the speed from source 3 s. Composition 12 → 3 + 2/2
    // = 4, 10 → 3, and 13.5 → 3 + 3.5/2 = 4.75, logged in call order.
    f.composition.track(1)->scaleTimeRange(span(10, 2), at(4));
    VideoFrameRenderer renderer = f.renderer();
    renderer.render(at(12));
    renderer.render(at(10));
    renderer.render(at(13.5));
    EXPECT_EQ(f.requests.times, (std::vector<MediaTime>{at(4), at(3), at(4.75)}));
}

TEST(VideoFrameRenderer, DrawsNothingWhereATrackHasNoSegmentOrTheLayerIsHidden) {
    Fixture f(16, 16);
    LayerInstruction& clip = f.addLayer("clip", stillPainter(solid(16, 16, Qt::red)), span(2, 2));
    clip.opacity.set(0, at(0));
    clip.opacity.set(1, at(2));
    VideoFrameRenderer renderer = f.renderer();
    expectPixel(renderer.render(at(1)), 8, 8, magenta);
    expectPixel(renderer.render(at(3)), 8, 8, Qt::red);
    expectPixel(renderer.render(at(4)), 8, 8, magenta);           // the segment ends at 4
    // At 1 s the track has no segment, at 4 s the segment has ended, and at 3 s source 1 s is
    // read. A frame is fetched only when the layer has a segment and is visible.
    EXPECT_EQ(f.requests.times, (std::vector<MediaTime>{at(1)})); // only the visible frame was fetched
    // 200 s lies beyond the single instruction's 0–100 s, so neither the layers nor its magenta
    // apply.
    expectPixel(renderer.render(at(200)), 8, 8, Qt::black);       // outside every instruction
}

TEST(VideoFrameRenderer, KeepsAReaderWhileItsTrackHasASegment) {
    Fixture f(16, 16);
    LayerInstruction& clip = f.addLayer("clip", stillPainter(solid(16, 16, Qt::red)), span(1, 3));
    clip.opacity.set(0, at(2)); // hidden for a moment
    clip.opacity.set(1, at(2.5));
    VideoFrameRenderer renderer = f.renderer();
    for (double t : {1.0, 2.0, 2.5, 3.0})
        renderer.render(at(t));
    EXPECT_EQ(f.requests.opened, 1);
    // The segment starts at source 0, so 1, 2.5 and 3 s ask for 0, 1.5 and 2 s. 2 s is skipped
    // while the layer is hidden, yet the same reader serves all three.
    EXPECT_EQ(f.requests.times, (std::vector<MediaTime>{at(0), at(1.5), at(2)}));
    renderer.render(at(5)); // past the segment: the reader is closed
    renderer.render(at(3.5));
    // Rendering past the segment closes the reader, so returning to 3.5 s opens a second one.
    EXPECT_EQ(f.requests.opened, 2);
}

TEST(VideoFrameRenderer, ScenesMeetingOnARoundedBoundaryLeaveNoBackgroundFrame) {
    // Each scene as the composition builder lays it out: its track holds its
    // segment, its layer is hidden at zero, shown at its start, hidden at its end.
    for (double seconds : {1.0 / 3.0, 0.7, 1.2345, 2.0 / 7.0, 1.0 / 24.0 * 17, 0.0416}) {
        const MediaTime boundary = at(seconds);
        for (int fps : {24, 25, 30, 50, 60}) {
            Fixture f(8, 8);
            const MediaTime end = boundary + at(1);
            LayerInstruction& second =
                f.addLayer("second", stillPainter(solid(8, 8, Qt::blue)), {boundary, at(1)});
            LayerInstruction& first =
                f.addLayer("first", stillPainter(solid(8, 8, Qt::red)), {MediaTime::zero(), boundary});
            for (auto [layer, start, stop] :
                 {std::tuple{&first, MediaTime::zero(), boundary}, {&second, boundary, end}}) {
                layer->opacity.set(0, MediaTime::zero());
                layer->opacity.set(1, start);
                layer->opacity.set(0, stop);
            }
            VideoFrameRenderer renderer = f.renderer(1);
            for (std::int64_t k = 0; MediaTime(k, fps) < end; ++k) {
                const MediaTime t(k, fps);
                // MediaTime(k, fps) is an exact fraction, so every frame strictly before the
                // boundary must be red and every later one blue. No frame may show magenta,
                // whatever the rounding of the boundary.
                const QColor expected = t < boundary ? QColor(Qt::red) : QColor(Qt::blue);
                ASSERT_EQ(renderer.render(t).pixelColor(4, 4), expected)
                    << "frame " << k << " at " << fps << " fps, boundary " << seconds;
            }
        }
    }
}

TEST(VideoFrameRenderer, SameTimeGivesSameBytesWhateverTheThreadCount) {
    Fixture f(300, 200, {0.2, 0.3, 0.4, 1});
    LayerInstruction& top = f.addLayer("quads", stillPainter(quadrants(160, 90)), span(0, 10));
    f.addLayer("blue", stillPainter(solid(300, 200, Qt::blue)), span(0, 10));
    top.transform.ramp({1.3, 0.4, -0.4, 1.3, 40.5, 10.25}, {0.9, -0.2, 0.2, 0.9, 60, 20}, span(0, 4));
    top.opacity.ramp(0.2f, 0.9f, span(0, 4));
    top.crop.set({10.5, 5, 120, 70}, at(0));
    VideoFrameRenderer one = f.renderer(1);
    VideoFrameRenderer many = f.renderer(8);
    // The result is copied so the comparisons do not rest on the renderer's own image staying
    // unchanged across later renders.
    const QImage first = one.render(at(1.3)).copy();
    EXPECT_EQ(first, many.render(at(1.3)));
    // Rendering another time in between must not change the bytes produced when 1.3 s is rendered
    // again.
    many.render(at(3));
    EXPECT_EQ(first, many.render(at(1.3)));
}
