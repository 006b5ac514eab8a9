/*
 * Checks plainScale, which turns a layer's affine transform and crop into a placement on whole
 * pixels of a frame. For accepted inputs the test compares the whole PlainScale it returns: a
 * source rectangle, the size it is scaled to, a window into that scaled picture, and where the
 * window lands in the frame. Turned, sheared, flipped, degenerate, non-finite or out-of-frame
 * inputs must give no value.
 */
#include "media/composite/PlainScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace norvo::media;

namespace {

// A crop with infinite width and height stands for the whole source, as in the odd source case.
constexpr double inf = std::numeric_limits<double>::infinity();
const CropRectangle whole = CropRectangle::wholeSource();

} // namespace

TEST(PlainScale, PlacesScaledSourcesOnEvenPixelsWithinAPixel) {
    struct Case {
        const char* name;
        AffineTransform transform;
        CropRectangle crop;
        PixelSize source, frame;
        PlainScale expected;
    };
    // Expected placement when all of the scaled part shows: scaled to w × h, window at 0, 0, and
    // placed at x, y with size w × h.
    const auto shown = [](int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
        return PlainScale{sx, sy, sw, sh, w, h, 0, 0, x, y, w, h};
    };
    // In the crop case, scale 2 and offset -40 put crop column 20 at 20 × 2 − 40 = 0, and its 50
    // columns scale to the frame's 100.
    const Case cases[] = {
        {"same size", {1, 0, 0, 1, 0, 0}, whole, {64, 48}, {64, 48}, shown(0, 0, 64, 48, 0, 0, 64, 48)},
        // 1920 × 1080 fitted into 1080 × 1920: 607.5 rows from row 656.25.
        {"fit",
         {0.5625, 0, 0, 0.5625, 0, 656.25},
         whole,
         {1920, 1080},
         {1080, 1920},
         shown(0, 0, 1920, 1080, 0, 656, 1080, 608)},
        // Filled: 607.5 source columns from 656.25 show; the whole ones from
        // 656 to 1264 would scale to 1081 columns and are scaled to the 1080.
        {"fill",
         {1920.0 / 1080, 0, 0, 1920.0 / 1080, -1166.6666666666667, 0},
         whole,
         {1920, 1080},
         {1080, 1920},
         shown(656, 0, 608, 1080, 0, 0, 1080, 1920)},
        {"crop",
         {2, 0, 0, 2, -40, -20},
         {20, 10, 50, 30},
         {100, 60},
         {100, 60},
         shown(20, 10, 50, 30, 0, 0, 100, 60)},
        // An odd frame: the last column and row reach its edges.
        {"odd frame",
         {0.5, 0, 0, 0.5, 0.2, 0},
         whole,
         {202, 126},
         {101, 63},
         shown(0, 0, 202, 126, 0, 0, 101, 63)},
        {"odd source",
         {1, 0, 0, 1, 4, 6},
         {0, 0, inf, inf},
         {31, 17},
         {40, 30},
         shown(0, 0, 31, 17, 4, 6, 31, 17)},
        // A crop from an odd column, magnified 8 times: the source part starts
        // a column earlier and its first 8 scaled columns stay out of the window.
        {"odd crop magnified",
         {8, 0, 0, 8, -8, 0},
         {1, 0, 4, 4},
         {64, 48},
         {64, 48},
         {0, 0, 5, 4, 40, 32, 8, 0, 0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        const std::optional<PlainScale> placement = plainScale(c.transform, c.crop, c.source, c.frame);
        ASSERT_TRUE(placement.has_value()) << c.name;
        EXPECT_EQ(*placement, c.expected) << c.name;
        // showsWholePicture must agree with the fields: the odd crop magnified case, with its
        // window 8 columns in, reports false.
        EXPECT_EQ(placement->showsWholePicture(),
                  placement->windowX == 0 && placement->width == placement->scaledWidth)
            << c.name;
    }
}

TEST(PlainScale, RefusesWhatWholePixelsCannotShow) {
    struct Case {
        const char* name;
        AffineTransform transform;
        CropRectangle crop;
    };
    // Each case uses a 64 × 48 source and frame, so a shift of 100 columns leaves nothing on the
    // frame.
    const Case cases[] = {
        {"turned", {0, 1, -1, 0, 48, 0}, whole},
        {"sheared", {1, 0.1, 0, 1, 0, 0}, whole},
        {"flipped", {-1, 0, 0, 1, 64, 0}, whole},
        {"zero scale", {0, 0, 0, 1, 0, 0}, whole},
        {"not finite", {1, 0, 0, 1, std::nan(""), 0}, whole},
        {"off the frame", {1, 0, 0, 1, 100, 0}, whole},
        {"empty crop", {1, 0, 0, 1, 0, 0}, {10, 10, 0, 20}},
        {"crop outside", {1, 0, 0, 1, 0, 0}, {70, 0, 10, 10}},
        {"magnified far past the frame", {1000, 0, 0, 1000, -5000, -5000}, whole},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(plainScale(c.transform, c.crop, {64, 48}, {64, 48}).has_value()) << c.name;
}
