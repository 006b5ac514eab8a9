#include "media/composite/PlainOrientation.h"
#include "media/composite/PlainFrameScaler.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

using namespace norvo::media;

namespace {

struct Point {
    double x, y;
};

Point mapped(const AffineTransform& t, Point p) {
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// A 4:2:0 frame whose every sample says where it is.
FramePtr numberedFrame(int width, int height) {
    FramePtr frame = makePlainFrame({width, height});
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane == 0 ? width : (width + 1) / 2;
        const int h = plane == 0 ? height : (height + 1) / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] =
                    static_cast<std::uint8_t>(16 * y + x + plane);
    }
    return frame;
}

std::uint8_t sample(const AVFrame& frame, int plane, int x, int y) {
    return frame.data[plane][y * frame.linesize[plane] + x];
}

struct Turn {
    const char* name;
    AffineTransform transform;
    PlainOrientation orientation;
};

const Turn turns[] = {
    {"upright, scaled and moved", {2, 0, 0, 0.5, 3, -1}, {}},
    {"a quarter turn", {0, 1, -1, 0, 8, 0}, {true, true, false}},
    {"three quarters, scaled", {0, -1.5, 1.5, 0, 0, 12}, {true, false, true}},
    {"half a turn", {-1, 0, 0, -1, 12, 8}, {false, true, true}},
    {"mirrored left to right", {-1, 0, 0, 1, 12, 0}, {false, true, false}},
    {"mirrored top to bottom", {1, 0, 0, -2, 0, 16}, {false, false, true}},
    {"rows and columns swapped", {0, 0.5, 0.5, 0, 1, 1}, {true, false, false}},
};

} // namespace

// Every source pixel lands where the layer's own transform puts it, and the
// turned picture holds that pixel's samples there, luma and chroma.
TEST(PlainOrientation, TheTurnedPictureDrawnUprightShowsEachPixelWhereTheLayerPutsIt) {
    const int width = 12, height = 8;
    const FramePtr source = numberedFrame(width, height);
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        const auto draw = orientedDraw(turn.transform, CropRectangle::wholeSource(), {width, height});
        ASSERT_TRUE(draw);
        EXPECT_EQ(draw->orientation, turn.orientation);
        EXPECT_EQ(draw->transform.b, 0);
        EXPECT_EQ(draw->transform.c, 0);
        ASSERT_GT(draw->transform.a, 0);
        ASSERT_GT(draw->transform.d, 0);
        FramePtr turned;
        orientPlainFrame(*source, draw->orientation, turned);
        ASSERT_EQ(turned->width, draw->size.width);
        ASSERT_EQ(turned->height, draw->size.height);
        for (int plane = 0; plane < 3; ++plane) {
            const int step = plane == 0 ? 1 : 2; // chroma: one sample per 2 × 2 pixels
            for (int y = 0; y < height; y += step)
                for (int x = 0; x < width; x += step) {
                    // The middle of the pixel (or of its 2 × 2 block) on the canvas,
                    // and back into the turned picture through the upright draw.
                    const Point middle{x + step / 2.0, y + step / 2.0};
                    const Point canvas = mapped(turn.transform, middle);
                    const Point u{(canvas.x - draw->transform.tx) / draw->transform.a,
                                  (canvas.y - draw->transform.ty) / draw->transform.d};
                    const int column = static_cast<int>(std::floor(u.x / step));
                    const int row = static_cast<int>(std::floor(u.y / step));
                    ASSERT_EQ(sample(*turned, plane, column, row), sample(*source, plane, x / step, y / step))
                        << "plane " << plane << " at " << x << "," << y;
                }
        }
    }
}

// A crop keeps the same part of the picture: its corners land on the
// canvas where the layer's transform puts the source crop's corners.
TEST(PlainOrientation, ACropCoversTheSamePartOfTheCanvas) {
    const CropRectangle crop{2, 1, 6, 5};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        const auto draw = orientedDraw(turn.transform, crop, {12, 8});
        ASSERT_TRUE(draw);
        const auto corners = [](const AffineTransform& t, const CropRectangle& c) {
            const Point a = mapped(t, {c.x, c.y});
            const Point b = mapped(t, {c.x + c.width, c.y + c.height});
            return std::array{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        };
        const auto expected = corners(turn.transform, crop);
        const auto actual = corners(draw->transform, draw->crop);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
    }
    // The whole-source crop, which is infinite, becomes the picture's bounds.
    const auto whole = orientedDraw({0, 1, -1, 0, 8, 0}, CropRectangle::wholeSource(), {12, 8});
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->crop, (CropRectangle{0, 0, 8, 12}));
}

TEST(PlainOrientation, OtherAnglesShearsAndFlatScalesAreRefused) {
    const AffineTransform refused[] = {
        {0.866, 0.5, -0.5, 0.866, 0, 0}, // turned at 30°
        {1, 0, 0.3, 1, 0, 0},            // sheared
        {0, 0, 0, 1, 0, 0},              // flattened
        {0, 1, 0, 0, 0, 0},              // a turn flattened
    };
    for (const AffineTransform& t : refused)
        EXPECT_FALSE(orientedDraw(t, CropRectangle::wholeSource(), {12, 8}))
            << t.a << " " << t.b << " " << t.c;
}
