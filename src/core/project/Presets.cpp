/*
 * Maps each preset enumerator to its numbers: canvas pixel size and safe margins, overlay scale
 * and offsets, crop aspect ratio, colour adjustments, frame-rate lookup, and export scale and bits
 * per pixel. Each function switches over every named case. The return after each switch is reached
 * only by a value outside the enum's named cases, and falls back to a fixed default.
 */
#include "core/project/Presets.h"

namespace norvo {

// Only landscape is wider than tall. Together with height(), portrait is 1080×1920, square
// 1080×1080 and portraitFourFive 1080×1350, which is a 4:5 ratio.
int width(CanvasPreset canvas) {
    return canvas == CanvasPreset::landscape ? 1920 : 1080;
}

int height(CanvasPreset canvas) {
    switch (canvas) {
    case CanvasPreset::portrait:
        return 1920;
    case CanvasPreset::landscape:
        return 1080;
    case CanvasPreset::square:
        return 1080;
    case CanvasPreset::portraitFourFive:
        return 1350;
    }
    return 1920;
}

// The values are left, top, right, bottom. Portrait's left 0.06 of 1080 px is about 65 px, and its
// bottom 0.2 of 1920 px is 384 px.
SafeArea safeArea(CanvasPreset canvas) {
    switch (canvas) {
    case CanvasPreset::portrait:
        return {0.06, 0.1, 0.12, 0.2};
    case CanvasPreset::landscape:
        return {0.05, 0.06, 0.05, 0.1};
    case CanvasPreset::square:
        return {0.06, 0.07, 0.08, 0.12};
    case CanvasPreset::portraitFourFive:
        return {0.06, 0.08, 0.1, 0.14};
    }
    return {};
}

// The values are scale, x, y. Half-size layouts sit at ±0.5 on one axis. Picture-in-picture
// layouts use scale 0.34 with both offsets at ±0.58, where negative means left or up.
OverlayFraming framing(OverlayLayoutPreset layout) {
    using L = OverlayLayoutPreset;
    switch (layout) {
    case L::full:
        return {1.0, 0.0, 0.0};
    case L::left:
        return {0.5, -0.5, 0.0};
    case L::right:
        return {0.5, 0.5, 0.0};
    case L::top:
        return {0.5, 0.0, -0.5};
    case L::bottom:
        return {0.5, 0.0, 0.5};
    case L::pictureInPictureTopLeft:
        return {0.34, -0.58, -0.58};
    case L::pictureInPictureTopRight:
        return {0.34, 0.58, -0.58};
    case L::pictureInPictureBottomLeft:
        return {0.34, -0.58, 0.58};
    case L::pictureInPictureBottomRight:
        return {0.34, 0.58, 0.58};
    }
    return {};
}

// Width ÷ height, for example fourFive 4/5 = 0.8 and nineSixteen 9/16 = 0.5625. Original and free
// lock no ratio.
std::optional<double> aspectRatio(CropPreset crop) {
    switch (crop) {
    case CropPreset::original:
    case CropPreset::free:
        return std::nullopt;
    case CropPreset::square:
        return 1.0;
    case CropPreset::fourFive:
        return 0.8;
    case CropPreset::threeFour:
        return 0.75;
    case CropPreset::threeTwo:
        return 1.5;
    case CropPreset::sixteenNine:
        return 16.0 / 9.0;
    case CropPreset::nineSixteen:
        return 0.5625;
    }
    return std::nullopt;
}

// Fields a designated initialiser leaves out keep VisualAdjustments' member defaults.
VisualAdjustments adjustments(ColorPreset look) {
    switch (look) {
    case ColorPreset::original:
        return VisualAdjustments::neutral();
    case ColorPreset::vivid:
        return {
            .contrast = 0.18, .highlights = -0.08, .shadows = 0.08, .saturation = 0.28, .sharpness = 0.28};
    case ColorPreset::warm:
        return {.contrast = 0.08, .saturation = 0.12, .temperature = 0.24, .tint = 0.04};
    case ColorPreset::cool:
        return {.contrast = 0.1, .saturation = 0.06, .temperature = -0.22, .tint = -0.03};
    case ColorPreset::cinematic:
        return {.contrast = 0.24,
                .highlights = -0.2,
                .shadows = 0.13,
                .saturation = -0.12,
                .temperature = 0.08,
                .tint = -0.05,
                .sharpness = 0.18,
                .vignette = 0.32};
    case ColorPreset::monochrome:
        return {.contrast = 0.2, .highlights = -0.08, .shadows = 0.08, .saturation = -1.0, .sharpness = 0.2};
    }
    return VisualAdjustments::neutral();
}

// Linear search over allFrameRates(). A value such as 29, 0 or one beyond int range matches
// nothing and gives none.
std::optional<FrameRate> frameRateFromRawValue(long long raw) {
    for (FrameRate rate : allFrameRates())
        if (rawValue(rate) == raw) return rate;
    return std::nullopt;
}

// fps25 gives "25 fps".
std::string displayName(FrameRate rate) {
    return std::to_string(rawValue(rate)) + " fps";
}

// Only social4K returns 2; every other preset gives 1.
int dimensionScale(ExportPreset preset) {
    return preset == ExportPreset::social4K ? 2 : 1;
}

// The range runs from smallFile at 0.045 up to highQuality at 0.16. The fallback repeats
// social1080's value.
double bitsPerPixel(ExportPreset preset) {
    switch (preset) {
    case ExportPreset::social1080:
        return 0.1;
    case ExportPreset::social4K:
        return 0.11;
    case ExportPreset::highQuality:
        return 0.16;
    case ExportPreset::smallFile:
        return 0.045;
    }
    return 0.1;
}

} // namespace norvo
