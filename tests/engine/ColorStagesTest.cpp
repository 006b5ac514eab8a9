/*
 * Checks colorStages, which turns a set of visual adjustments and a picture size into a list of
 * stage variants. It also checks VisualRenderer's blur radius and its shortcut for neutral sets.
 * The tests pin how slider values map to stage parameters, the fixed order of the stages, and that
 * neutral, non-positive or NaN values add no stage.
 */
#include "engine/color/ColorStages.h"
#include "engine/color/VisualRenderer.h"

#include "PixelProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace norvo;
using namespace norvo::engine;

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Expects exactly one stage and returns it as Stage; std::get throws if the stage is of another
// kind.
template <class Stage> Stage only(const ColorStageList& stages) {
    EXPECT_EQ(stages.size(), 1u);
    return std::get<Stage>(stages[0]);
}
} // namespace

TEST(ColorStages, NeutralAndIneffectiveSetsGiveNoStages) {
    EXPECT_TRUE(colorStages({}, 1920, 1080).empty());
    // Sharpening and vignette run only for positive values.
    EXPECT_TRUE(colorStages({.sharpness = -0.5}, 1920, 1080).empty());
    EXPECT_TRUE(colorStages({.vignette = -0.2}, 1920, 1080).empty());
    EXPECT_TRUE(colorStages({.sharpness = -0.5, .vignette = -1}, 1920, 1080).empty());
    // A value that is not a number counts as neutral.
    EXPECT_TRUE(colorStages({.exposure = notANumber, .tint = notANumber, .vignette = notANumber}, 1920, 1080)
                    .empty());
    EXPECT_EQ(colorStages({.exposure = 1, .sharpness = notANumber}, 1920, 1080).size(), 1u);
}

TEST(ColorStages, ParametersFollowTheAdjustments) {
    EXPECT_EQ(only<ExposureStage>(colorStages({.exposure = -1.5}, 10, 10)), ExposureStage{-1.5});

    // The expected values give highlightAmount = 1 - 0.75 × highlights, so 1 gives 0.25 and -1
    // gives 1.75. Shadows pass through unchanged.
    const auto shadows = only<HighlightShadowStage>(colorStages({.shadows = 0.3}, 10, 10));
    EXPECT_EQ(shadows.highlightAmount, 1.0);
    EXPECT_EQ(shadows.shadowAmount, 0.3);
    EXPECT_EQ(only<HighlightShadowStage>(colorStages({.highlights = 1}, 10, 10)),
              (HighlightShadowStage{.highlightAmount = 0.25, .shadowAmount = 0}));
    EXPECT_EQ(only<HighlightShadowStage>(colorStages({.highlights = -1}, 10, 10)).highlightAmount, 1.75);

    // Temperature maps to a target of 6500 - 2500 × temperature, so 1 gives 4000 and -1 gives
    // 9000. Tint maps to 120 × tint, and the source stays at 6500 and 0.
    EXPECT_EQ(only<WhiteBalanceStage>(colorStages({.temperature = 1}, 10, 10)),
              (WhiteBalanceStage{6500, 0, 4000, 0}));
    EXPECT_EQ(only<WhiteBalanceStage>(colorStages({.temperature = -1, .tint = 1}, 10, 10)),
              (WhiteBalanceStage{6500, 0, 9000, 120}));
    EXPECT_EQ(only<WhiteBalanceStage>(colorStages({.tint = -0.5}, 10, 10)),
              (WhiteBalanceStage{6500, 0, 6500, -60}));

    // Contrast becomes 1 + 0.75 × contrast, and saturation becomes 1 + saturation.
    EXPECT_EQ(only<ColorControlsStage>(colorStages({.contrast = 1}, 10, 10)), (ColorControlsStage{1.75, 1}));
    EXPECT_EQ(only<ColorControlsStage>(colorStages({.contrast = -1, .saturation = -1}, 10, 10)),
              (ColorControlsStage{0.25, 0}));
    EXPECT_EQ(only<ColorControlsStage>(colorStages({.saturation = 1}, 10, 10)), (ColorControlsStage{1, 2}));

    // Sharpness is scaled by 1.2.
    EXPECT_DOUBLE_EQ(only<SharpenStage>(colorStages({.sharpness = 1}, 10, 10)).sharpness, 1.2);

    // The radius is measured on the picture handed in: its shorter side.
    const auto vignette = only<VignetteStage>(colorStages({.vignette = 0.5}, 1920, 1080));
    // Intensity is 1.4 × vignette. The radius is 0.45 of the shorter side, 0.45 × 1080 = 486,
    // whatever the vignette amount or the orientation.
    EXPECT_DOUBLE_EQ(vignette.intensity, 0.7);
    EXPECT_DOUBLE_EQ(vignette.radius, 486);
    EXPECT_DOUBLE_EQ(only<VignetteStage>(colorStages({.vignette = 1}, 1080, 1920)).radius, 486);
}

TEST(ColorStages, AllNineRunInTheirFixedOrder) {
    const VisualAdjustments all{.exposure = 0.5,
                                .contrast = 0.2,
                                .highlights = 0.4,
                                .shadows = -0.2,
                                .saturation = 0.1,
                                .temperature = 0.3,
                                .tint = -0.1,
                                .sharpness = 0.5,
                                .vignette = 0.25};
    const ColorStageList stages = colorStages(all, 100, 200);
    // Nine adjustments make six stages, because highlights and shadows, temperature and tint, and
    // contrast and saturation each share one stage.
    ASSERT_EQ(stages.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<ExposureStage>(stages[0]));
    EXPECT_TRUE(std::holds_alternative<HighlightShadowStage>(stages[1]));
    EXPECT_TRUE(std::holds_alternative<WhiteBalanceStage>(stages[2]));
    EXPECT_TRUE(std::holds_alternative<ColorControlsStage>(stages[3]));
    EXPECT_TRUE(std::holds_alternative<SharpenStage>(stages[4]));
    EXPECT_TRUE(std::holds_alternative<VignetteStage>(stages[5]));
    // Worked through: highlights 0.4 give 1 - 0.3 = 0.7, temperature 0.3 gives 6500 - 750 = 5750,
    // tint -0.1 gives -12, and 0.45 × 100 gives a radius of 45.
    EXPECT_DOUBLE_EQ(std::get<HighlightShadowStage>(stages[1]).highlightAmount, 0.7);
    EXPECT_DOUBLE_EQ(std::get<WhiteBalanceStage>(stages[2]).targetTemperature, 5750);
    EXPECT_DOUBLE_EQ(std::get<WhiteBalanceStage>(stages[2]).targetTint, -12);
    EXPECT_DOUBLE_EQ(std::get<VignetteStage>(stages[5]).radius, 45);
}

TEST(ColorStages, BackgroundBlurRadiusFollowsTheShorterSide) {
    // The expected radii fit (0.006 + 0.05 × amount) × shorter side. A 1080 side gives 6.48 at
    // amount 0 and 60.48 at 1, and a 360 side gives 11.16 at 0.5. For 640 by 360 at amount 0 the
    // formula gives 2.16, which is raised to 4.
    EXPECT_DOUBLE_EQ(VisualRenderer::backgroundBlurRadius(0, 1920, 1080), 6.48);
    EXPECT_DOUBLE_EQ(VisualRenderer::backgroundBlurRadius(0, 1080, 1920), 6.48);
    EXPECT_DOUBLE_EQ(VisualRenderer::backgroundBlurRadius(1, 1920, 1080), 60.48);
    EXPECT_DOUBLE_EQ(VisualRenderer::backgroundBlurRadius(0, 640, 360), 4); // raised to the floor
    EXPECT_DOUBLE_EQ(VisualRenderer::backgroundBlurRadius(0.5, 360, 640), 11.16);
}

TEST(ColorStages, NeutralSetsReturnTheSameImage) {
    const QImage image = pixels::made(7, 5, [](int x, int y) { return pixels::packed(x * 30, y * 50, 90); });
    for (const VisualAdjustments& a :
         {VisualAdjustments{}, VisualAdjustments{.sharpness = -1, .vignette = -1},
          VisualAdjustments{.contrast = notANumber}}) {
        const QImage result = VisualRenderer::adjusted(image, a);
        // Equal bit pointers show that the image came back shared, not copied.
        EXPECT_EQ(result.constBits(), image.constBits()); // no copy, no filter
        EXPECT_EQ(result.size(), image.size());
    }
}
