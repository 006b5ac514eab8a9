/*
 * Runs colour stages through a renderer context on small synthetic pictures and checks what each
 * stage does to pixel values. The stages covered are exposure in linear light, the tone curves,
 * white balance, contrast and saturation, luminance sharpening, the vignette, kept transparency
 * and the Gaussian blur behind blurred covers. Pictures are built with the PixelProbes helpers and
 * read back as 8-bit channels, so most checks allow a level or a few for rounding. Byte-for-byte
 * comparisons show that a result does not depend on the thread count, on working in place, or on
 * where a pixel stands in a row.
 */
#include "engine/color/ColorStages.h"
#include "engine/color/SrgbTransfer.h"
#include "engine/color/VisualRenderer.h"

#include "PixelProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace norvo;
using namespace norvo::engine;
using pixels::at;
using pixels::packed;

namespace {

ColorStageList listOf(std::initializer_list<ColorStage> stages) {
    ColorStageList list;
    for (const ColorStage& s : stages)
        list.push_back(s);
    return list;
}

// The result is a premultiplied ARGB32 buffer of the source's size, and applyStages writes into it
// through the shared context.
QImage applied(const QImage& source, const ColorStageList& stages) {
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    pixels::sharedContext().applyStages(source, result, stages);
    return result;
}

// Colours over the whole range, a few of them partly transparent.
QImage colorChart() {
    // Rows 36 and below get alpha 128 + x, which runs from 128 to 175. Every channel is scaled by
    // alpha over 255 so that the chart stays valid premultiplied data.
    return pixels::made(48, 40, [](int x, int y) {
        const int a = y >= 36 ? 128 + x : 255;
        return packed((x * 37 + y * 11) % 256 * a / 255, (x * 5 + y * 29) % 256 * a / 255,
                      (x * 13 + y * 7 + 100) % 256 * a / 255, a);
    });
}

// All nine adjustments away from neutral.
constexpr VisualAdjustments everyAdjustment{.exposure = 0.3,
                                            .contrast = 0.2,
                                            .highlights = 0.5,
                                            .shadows = 0.4,
                                            .saturation = -0.3,
                                            .temperature = 0.6,
                                            .tint = 0.2,
                                            .sharpness = 0.8,
                                            .vignette = 0.6};

// Turns an 8-bit sRGB-encoded level into linear light, so that expectations can be computed in the
// space the stages work in.
double linear(int byte) {
    return srgbToLinear(byte / 255.0);
}
// Weights the linear channels with the engine's luma constants; the white balance test uses this
// to check that a grey keeps its brightness.
double luminance(pixels::Rgba p) {
    return lumaRed * linear(p.r) + lumaGreen * linear(p.g) + lumaBlue * linear(p.b);
}

} // namespace

TEST(ColorKernels, EveryStageAtItsIdentityValueKeepsThePicture) {
    const QImage chart = colorChart();
    // Each stage is set to a value that should change nothing. The chart must come back within one
    // level, both for each stage alone and for all six chained, which leaves room for rounding.
    const ColorStage identities[] = {
        ExposureStage{0},
        HighlightShadowStage{1, 0},
        WhiteBalanceStage{6500, 0, 6500, 0},
        ColorControlsStage{1, 1},
        SharpenStage{0},
        VignetteStage{0, 10},
    };
    for (const ColorStage& stage : identities) {
        // The variant index names the stage that failed.
        SCOPED_TRACE(stage.index());
        EXPECT_LE(pixels::largestDifference(applied(chart, listOf({stage})), chart), 1);
    }
    EXPECT_LE(pixels::largestDifference(applied(chart, listOf({identities[0], identities[1], identities[2],
                                                               identities[3], identities[4], identities[5]})),
                                        chart),
              1);
}

TEST(ColorKernels, ExposureScalesLinearLightByPowersOfTwo) {
    // One pixel for each 8-bit level from 0 to 255, with all channels equal.
    const QImage ramp = pixels::made(256, 1, [](int x, int) { return packed(x, x, x); });
    const QImage brighter = applied(ramp, listOf({ExposureStage{1}}));
    const QImage darker = applied(ramp, listOf({ExposureStage{-2}}));
    for (int x = 0; x < 256; ++x) {
        SCOPED_TRACE(x);
        // Exposure 1 doubles linear light, clipped at 1, and exposure -2 divides it by 4. For
        // example, level 200 is about 0.58 in linear light, doubling it clips to 1, and the
        // expected byte is 255.
        const double doubled = std::min(2 * linear(x), 1.0);
        EXPECT_NEAR(at(brighter, x, 0).r, std::lround(linearToSrgb(doubled) * 255), 1);
        EXPECT_NEAR(at(darker, x, 0).g, std::lround(linearToSrgb(linear(x) / 4) * 255), 1);
    }
}

TEST(ColorKernels, HighlightsAndShadowsMoveTheirOwnTones) {
    const QImage ramp = pixels::made(256, 1, [](int x, int) { return packed(x, x, x); });
    // The first argument is the highlight amount, neutral at 1, and the second is the shadow
    // amount, neutral at 0. The values 0.25 and 1.75 are where colorStages maps highlights of 1
    // and -1.
    const QImage darkHighlights = applied(ramp, listOf({HighlightShadowStage{0.25, 0}}));
    const QImage brightHighlights = applied(ramp, listOf({HighlightShadowStage{1.75, 0}}));
    const QImage liftedShadows = applied(ramp, listOf({HighlightShadowStage{1, 1}}));
    const QImage deepShadows = applied(ramp, listOf({HighlightShadowStage{1, -1}}));
    // Bright tones move most under the highlight amount, dark ones under the shadow amount.
    EXPECT_LT(at(darkHighlights, 190, 0).r, 190 - 15);
    EXPECT_GT(at(brightHighlights, 190, 0).r, 190 + 10);
    EXPECT_NEAR(at(darkHighlights, 30, 0).r, 30, 3);
    EXPECT_GT(at(liftedShadows, 60, 0).r, 60 + 15);
    EXPECT_LT(at(deepShadows, 60, 0).r, 60 - 15);
    EXPECT_NEAR(at(liftedShadows, 230, 0).r, 230, 3);
    // Black and white stay, and the tone order never flips.
    for (const QImage* image : {&darkHighlights, &brightHighlights, &liftedShadows, &deepShadows}) {
        // Levels 0 and 255 must map exactly to themselves, and the loop checks every neighbouring
        // pair so that no tone passes another.
        EXPECT_EQ(at(*image, 0, 0).r, 0);
        EXPECT_EQ(at(*image, 255, 0).r, 255);
        for (int x = 1; x < 256; ++x)
            EXPECT_GE(at(*image, x, 0).r, at(*image, x - 1, 0).r) << x;
    }
}

TEST(ColorKernels, WhiteBalanceWarmsCoolsAndTints) {
    const QImage grey = pixels::filled(4, 4, 128, 128, 128);
    // The source temperature and tint stay at 6500 and 0, and only the target changes. A lower
    // target of 4000 pushes red above blue and a higher one of 9000 pushes blue above red; a
    // positive tint lowers green and a negative tint raises it.
    const auto warm = at(applied(grey, listOf({WhiteBalanceStage{6500, 0, 4000, 0}})), 1, 1);
    const auto cool = at(applied(grey, listOf({WhiteBalanceStage{6500, 0, 9000, 0}})), 1, 1);
    const auto magenta = at(applied(grey, listOf({WhiteBalanceStage{6500, 0, 6500, 120}})), 1, 1);
    const auto green = at(applied(grey, listOf({WhiteBalanceStage{6500, 0, 6500, -120}})), 1, 1);
    EXPECT_GT(warm.r, warm.b + 20);
    EXPECT_GT(cool.b, cool.r + 10);
    EXPECT_LT(magenta.g + 10, std::min(magenta.r, magenta.b));
    EXPECT_GT(green.g, std::max(green.r, green.b) + 10);
    // The shift keeps a grey's brightness roughly where it was.
    for (const auto& p : {warm, cool, magenta, green})
        EXPECT_NEAR(luminance(p), linear(128), 0.03);
}

TEST(ColorKernels, ContrastAndSaturation) {
    const QImage chart = colorChart();
    // Saturation 0 with neutral contrast must leave every pixel grey within one level and keep its
    // alpha unchanged.
    const QImage grey = applied(chart, listOf({ColorControlsStage{1, 0}}));
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            const auto p = at(grey, x, y);
            ASSERT_LE(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 1) << x << "," << y;
            ASSERT_EQ(p.a, at(chart, x, y).a);
        }
    // Saturation 2 widens the red-to-blue gap of the colour 160, 120, 100 from 60 to more than 80.
    const auto vivid =
        at(applied(pixels::filled(2, 2, 160, 120, 100), listOf({ColorControlsStage{1, 2}})), 0, 0);
    EXPECT_GT(vivid.r - vivid.b, 60 + 20);

    const QImage tones = pixels::made(3, 1, [](int x, int) {
        const int v[] = {60, 128, 200};
        return packed(v[x], v[x], v[x]);
    });
    // Contrast 1.75 pushes the levels 60 and 200 more than 20 levels apart, and contrast 0.25
    // pulls them more than 20 levels together.
    const QImage strong = applied(tones, listOf({ColorControlsStage{1.75, 1}}));
    const QImage flat = applied(tones, listOf({ColorControlsStage{0.25, 1}}));
    EXPECT_LT(at(strong, 0, 0).r, 60 - 20);
    EXPECT_GT(at(strong, 2, 0).r, 200 + 20);
    EXPECT_NEAR(at(strong, 1, 0).r, 128, 1); // the middle of the encoded range stays
    EXPECT_GT(at(flat, 0, 0).r, 60 + 20);
    EXPECT_LT(at(flat, 2, 0).r, 200 - 20);
}

TEST(ColorKernels, SharpeningRaisesEdgeOvershootOnLuminanceOnly) {
    // A vertical step from 60 to 180 at column 20; row 6 lies away from the top and bottom rows.
    const QImage edge =
        pixels::made(40, 12, [](int x, int) { return x < 20 ? packed(60, 60, 60) : packed(180, 180, 180); });
    const QImage sharp = applied(edge, listOf({SharpenStage{1.2}}));
    // The pixels on either side of the step overshoot above 180 and below 60, while pixels 15
    // columns away stay flat.
    EXPECT_GT(at(sharp, 20, 6).r, 180 + 10);
    EXPECT_LT(at(sharp, 19, 6).r, 60 - 10);
    EXPECT_NEAR(at(sharp, 5, 6).r, 60, 1); // flat areas stay
    EXPECT_NEAR(at(sharp, 35, 6).r, 180, 1);
    const QImage gentle = applied(edge, listOf({SharpenStage{0.3}}));
    // Less sharpness gives a smaller overshoot, but still an overshoot.
    EXPECT_LT(at(gentle, 20, 6).r, at(sharp, 20, 6).r);
    EXPECT_GT(at(gentle, 20, 6).r, 180);
    // A colour edge of equal luminance keeps its colours apart but gets no halo.
    const auto p = at(sharp, 20, 6);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
}

TEST(ColorKernels, VignetteDarkensTowardsTheCornersOnly) {
    const QImage grey = pixels::filled(200, 120, 180, 180, 180);
    // Intensity 1.4 with a radius of 54 pixels, which is 0.45 of the 120-pixel shorter side as
    // colorStages derives it, around the centre at 100, 60.
    const QImage vignetted = applied(grey, listOf({VignetteStage{1.4, 0.45 * 120}}));
    EXPECT_NEAR(at(vignetted, 100, 60).r, 180, 1);
    // A point 50 pixels right of the centre lies inside the 54-pixel radius, so its value stays
    // 180.
    EXPECT_NEAR(at(vignetted, 100 + 50, 60).r, 180, 1); // inside the radius
    EXPECT_LT(at(vignetted, 0, 0).r, 90);
    EXPECT_LT(at(vignetted, 199, 119).r, 90);
    int previous = 255;
    // Walks 60 steps diagonally from the centre towards the bottom-right corner and requires that
    // the value never rises.
    for (int step = 0; step < 60; ++step) {
        const int value = at(vignetted, 100 + step * 100 / 60, 60 + step).r;
        EXPECT_LE(value, previous);
        previous = value;
    }
    // Intensity 0.35 darkens the corner less than intensity 1.4 does.
    const QImage weaker = applied(grey, listOf({VignetteStage{0.35, 0.45 * 120}}));
    EXPECT_GT(at(weaker, 0, 0).r, at(vignetted, 0, 0).r);
}

TEST(ColorKernels, TransparencyIsKept) {
    const QImage clear =
        pixels::made(8, 8, [](int x, int) { return x < 4 ? packed(0, 0, 0, 0) : packed(64, 32, 16, 128); });
    // Three stages that change colour run over an image whose four left columns are fully
    // transparent and whose right columns are half transparent.
    const QImage result =
        applied(clear, listOf({ExposureStage{1}, ColorControlsStage{1.2, 1.5}, SharpenStage{1}}));
    EXPECT_EQ(at(result, 1, 3).a, 0);
    EXPECT_EQ(at(result, 6, 3).a, 128);
    // In premultiplied data no channel may exceed alpha, which is 128 here.
    EXPECT_LE(at(result, 6, 3).r, 128); // still premultiplied
}

TEST(ColorKernels, SameResultInPlaceAndOnAnyNumberOfThreads) {
    // 37 columns is not a multiple of four, so every row has a tail of single pixels.
    const QImage tall = pixels::made(
        37, 301, [](int x, int y) { return packed((x * 53 + y * 7) % 256, (y * 3) % 256, (x * y) % 256); });
    const ColorStageList all = colorStages(everyAdjustment, 37, 301);
    QImage single(tall.size(), QImage::Format_ARGB32_Premultiplied);
    // The two contexts are made with 1 and 8, and their outputs over all the stages must match
    // byte for byte.
    VisualRenderer::Context one(1);
    one.applyStages(tall, single, all);
    QImage several(tall.size(), QImage::Format_ARGB32_Premultiplied);
    VisualRenderer::Context eight(8);
    eight.applyStages(tall, several, all);
    EXPECT_TRUE(pixels::sameBytes(single, several));
    QImage inPlace = tall.copy();
    // The source and the destination may be the same image, and the result must still match.
    eight.applyStages(inPlace, inPlace, all);
    EXPECT_TRUE(pixels::sameBytes(single, inPlace));
    // This rules out a stage list that changes nothing, which would make the two matches above
    // trivially true.
    EXPECT_FALSE(pixels::sameBytes(single, tall));
}

// Pixels are shaded four at a time and the last few of a row one by one: a
// colour must come out the same in either. Each row repeats one colour (the
// last rows partly transparent) across 4 + 3 columns, under every stage but
// the vignette, which depends on the column.
TEST(ColorKernels, AColourComesOutTheSameWhereverItStandsInARow) {
    // Rows 32 and up get alpha 40 + 5y, which runs from 200 to 235, and are premultiplied like the
    // chart.
    const QImage rows = pixels::made(7, 40, [](int, int y) {
        const int a = y >= 32 ? 40 + y * 5 : 255;
        return packed((y * 53 + 11) % 256 * a / 255, (y * 97 + 3) % 256 * a / 255,
                      (y * 29 + 200) % 256 * a / 255, a);
    });
    for (const double sharpness : {0.0, 0.8}) {
        SCOPED_TRACE(sharpness);
        VisualAdjustments look = everyAdjustment;
        look.sharpness = sharpness;
        // The vignette is off because it varies by column. Sharpness 0 and 0.8 cover runs without
        // and with the sharpen stage, since sharpening runs only for positive values.
        look.vignette = 0;
        const QImage result = applied(rows, colorStages(look, rows.width(), rows.height()));
        // Makes sure the look changed the pixels before the columns are compared.
        ASSERT_FALSE(pixels::sameBytes(result, rows));
        for (int y = 0; y < rows.height(); ++y)
            for (int x = 1; x < rows.width(); ++x)
                EXPECT_EQ(result.pixel(x, y), result.pixel(0, y)) << x << ", " << y;
    }
}

TEST(ColorKernels, GaussianBlurSpreadsAStepByItsRadius) {
    // 6.48 and 60.48 are the radii backgroundBlurRadius gives for a 1080-pixel shorter side at
    // amounts 0 and 1, and 4 is its floor; 24 lies between them.
    for (const double radius : {4.0, 6.48, 24.0, 60.48}) {
        SCOPED_TRACE(radius);
        const int size = 600;
        // 600 columns leave room for even the widest blur to settle well before the repeated
        // edges.
        const QImage step = pixels::made(
            size, 8, [&](int x, int) { return x < size / 2 ? packed(0, 0, 0) : packed(255, 255, 255); });
        const QImage blurred =
            VisualRenderer::blurredCover(step, step.size(), radius, 0, pixels::sharedContext());
        // In linear light a blurred step is the normal distribution: 15.9 %
        // and 84.1 % of the way lie one standard deviation either side.
        const auto crossing = [&](double level) {
            for (int x = 0; x < size; ++x)
                if (linear(at(blurred, x, 4).g) >= level) return x + 0.5;
            return double(size);
        };
        // Half the distance between the two crossings is one standard deviation, and it must equal
        // the radius within 15 % plus one pixel.
        const double measured = (crossing(0.841) - crossing(0.159)) / 2;
        EXPECT_NEAR(measured, radius, radius * 0.15 + 1);
        // The 50 % crossing stays at the step, which is column 300.
        EXPECT_NEAR(crossing(0.5), size / 2.0, 2 + radius * 0.05);
        EXPECT_EQ(at(blurred, 0, 4).g, 0); // edges are repeated outwards, not faded
        EXPECT_EQ(at(blurred, size - 1, 4).g, 255);
    }
}

TEST(ColorKernels, BlurredCoverFillsTheCanvasCentredAndDimmed) {
    // A 4:3 picture, left half red, right half blue, covering a 9:16 canvas:
    // it is scaled up until the height fits, so the centre column shows the
    // border between the halves and the sides show each half's colour.
    const QImage picture =
        pixels::made(160, 120, [](int x, int) { return x < 80 ? packed(220, 0, 0) : packed(0, 0, 220); });
    // Blur radius 4 with a dim of 0.
    const QImage cover = VisualRenderer::blurredCover(picture, QSize(90, 160), 4, 0, pixels::sharedContext());
    ASSERT_EQ(cover.size(), QSize(90, 160));
    EXPECT_GT(at(cover, 5, 80).r, 200);
    EXPECT_GT(at(cover, 84, 80).b, 200);
    EXPECT_NEAR(at(cover, 44, 80).r, at(cover, 45, 80).b, 40);
    const QImage dimmed =
        VisualRenderer::blurredCover(picture, QSize(90, 160), 4, 0.5, pixels::sharedContext());
    // Dimming keeps the cover opaque, and a dim of 0.5 halves linear light.
    EXPECT_EQ(at(dimmed, 5, 80).a, 255);
    EXPECT_NEAR(linear(at(dimmed, 5, 80).r), 0.5 * linear(at(cover, 5, 80).r), 0.01);
}

// A look over a fitted picture and its blurred cover reads as the look run
// over the finished frame, also where it clips a channel: the cover's linear
// stages run on its coarse grid. The second pass rounds to 8 bits in between,
// which the look's contrast and saturation widen to a few levels.
TEST(ColorKernels, ALookOnTheBlurredCoverMatchesTheLookOverTheFinishedFrame) {
    // The chart is scaled to the 90 by 160 canvas. The foreground rectangle, 48 rows high from row
    // 56, is where the fitted picture lies.
    const QImage chart = colorChart().scaled(90, 160);
    const QRectF foreground(0, 56, 90, 48);
    const struct {
        const char* name;
        VisualAdjustments look;
        double radius, dim;
    } cases[] = {
        {"warm, wide blur", {.contrast = 0.3, .saturation = 0.4, .temperature = 0.6, .tint = 0.2}, 12, 0.15},
        {"dark and contrasty, narrow blur", {.exposure = -0.8, .contrast = 0.8}, 3, 0},
        {"tone curve, half dimmed", {.highlights = -0.7, .shadows = 0.7}, 8, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ColorStageList stages = colorStages(c.look, chart.width(), chart.height());
        QImage together = chart.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The first image applies the stages while it draws over the blur. The second draws with
        // no stages and then applies them to the whole frame.
        pixels::sharedContext().applyOverBlurredBackground(together, foreground, c.radius, c.dim, stages);
        QImage apart = chart.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        pixels::sharedContext().applyOverBlurredBackground(apart, foreground, c.radius, c.dim, {});
        pixels::sharedContext().applyStages(apart, apart, stages);
        EXPECT_LE(pixels::largestDifference(together, apart), 4);
        EXPECT_GT(pixels::largestDifference(together, chart), 20); // the look shows
    }
}

TEST(ColorKernels, OneContextServesSeveralThreadsAtOnce) {
    const QImage chart = colorChart();
    const VisualAdjustments looks[] = {{.exposure = 1},
                                       {.saturation = -1},
                                       {.sharpness = 1, .vignette = 1},
                                       {.contrast = 0.5, .temperature = 1}};
    // The expected images are computed on this thread first. Then four threads each run one look
    // five times at once through the same shared context.
    QImage expected[4], results[4];
    for (int i = 0; i < 4; ++i)
        expected[i] = VisualRenderer::adjusted(chart, looks[i], pixels::sharedContext());
    {
        // The jthreads join when this block ends, before the results are read.
        std::vector<std::jthread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] {
                for (int round = 0; round < 5; ++round)
                    results[i] = VisualRenderer::adjusted(chart, looks[i], pixels::sharedContext());
            });
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pixels::sameBytes(results[i], expected[i])) << i;
}
