/*
 * Turns visual adjustments into filter stages. Values that are not numbers are zeroed, a neutral
 * set gives no stages, and each nonzero adjustment adds one stage with its value scaled to the
 * filter's parameters. Stages are pushed in the order of the stage types, at most one of each, so
 * the list never outgrows its capacity.
 */
#include "engine/color/ColorStages.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

namespace {
double orZero(double value) {
    return std::isnan(value) ? 0.0 : value;
}
} // namespace

VisualAdjustments withoutNaN(const VisualAdjustments& a) {
    return {
        .exposure = orZero(a.exposure),
        .contrast = orZero(a.contrast),
        .highlights = orZero(a.highlights),
        .shadows = orZero(a.shadows),
        .saturation = orZero(a.saturation),
        .temperature = orZero(a.temperature),
        .tint = orZero(a.tint),
        .sharpness = orZero(a.sharpness),
        .vignette = orZero(a.vignette),
    };
}

ColorStageList colorStages(const VisualAdjustments& adjustments, int width, int height) {
    const VisualAdjustments a = withoutNaN(adjustments);
    ColorStageList stages;
    if (a.isNeutral()) return stages;

    if (a.exposure != 0) stages.push_back(ExposureStage{.ev = a.exposure});
    if (a.highlights != 0 || a.shadows != 0)
        stages.push_back(
            HighlightShadowStage{.highlightAmount = 1 - 0.75 * a.highlights, .shadowAmount = a.shadows});
    if (a.temperature != 0 || a.tint != 0)
        stages.push_back(WhiteBalanceStage{.neutralTemperature = 6500,
                                           .neutralTint = 0,
                                           .targetTemperature = 6500 - 2500 * a.temperature,
                                           .targetTint = 120 * a.tint});
    if (a.contrast != 0 || a.saturation != 0)
        stages.push_back(
            ColorControlsStage{.contrast = 1 + 0.75 * a.contrast, .saturation = 1 + a.saturation});
    // Only positive sharpness and vignette add a stage; negative values add nothing.
    if (a.sharpness > 0) stages.push_back(SharpenStage{.sharpness = 1.2 * a.sharpness});
    if (a.vignette > 0)
        stages.push_back(
            VignetteStage{.intensity = 1.4 * a.vignette, .radius = 0.45 * std::min(width, height)});
    return stages;
}

} // namespace norvo::engine
