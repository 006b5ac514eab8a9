/*
 * Declares the project's preset enumerations, the Presets.cpp lookups that turn them into numbers,
 * and an EnumTable specialisation per enum. Each table case pairs an enumerator with its stored
 * name, spelled like the enumerator, and a display label. FrameRate's enumerators carry their
 * frames per second, so constexpr helpers convert it to and from numbers. Adding an enumerator
 * means adding its case to the matching switch in Presets.cpp and to its table, raising the
 * table's array size.
 */
#pragma once

#include "core/project/VisualAdjustments.h"
#include "core/values/Enumeration.h"

#include <optional>
#include <string>

namespace norvo {

// Scene::duration times a photo by its own length and a video by its trimmed source.
enum class MediaKind { video, image };

// width(), height() and safeArea() give each canvas's pixels and margins.
enum class CanvasPreset { portrait, landscape, square, portraitFourFive };

// The labels read fill versus fit with a background colour.
enum class FitMode { fill, fit };

// Chooses between a solid colour and blurred media behind the picture.
enum class BackgroundTreatment { color, blur };

// framing() gives each layout's scale and centre offsets.
enum class OverlayLayoutPreset {
    full,
    left,
    right,
    top,
    bottom,
    pictureInPictureTopLeft,
    pictureInPictureTopRight,
    pictureInPictureBottomLeft,
    pictureInPictureBottomRight,
};

// aspectRatio() gives the locked ratio of each crop.
enum class CropPreset { original, free, square, fourFive, threeFour, threeTwo, sixteenNine, nineSixteen };

// adjustments() turns each look into a VisualAdjustments value.
enum class ColorPreset { original, vivid, warm, cool, cinematic, monochrome };

// Stored by its number of frames per second.
enum class FrameRate { fps24 = 24, fps25 = 25, fps30 = 30, fps50 = 50, fps60 = 60 };

// dimensionScale() and bitsPerPixel() give each preset's numbers.
enum class ExportPreset { social1080, social4K, highQuality, smallFile };

// Scenes default to dissolve.
enum class TransitionKind { cut, dissolve, fadeBlack, pushLeft, pushRight, slideUp, wipe };

// Used for photos when they have no keyframes; see photoMotionAt in SceneMotion.cpp.
enum class PhotoMotion { none, zoomIn, zoomOut, panLeft, panRight };

enum class TextAnimation { none, fade, rise };

enum class TextAlignment { left, center, right };

enum class TextStylePreset { title, subtitle, caption, lowerThird, quote };

// --- Tables -------------------------------------------------------------

// Margins inside the canvas: left and right as fractions of its width, top
// and bottom as fractions of its height.
struct SafeArea {
    // Fractions, not pixels; multiply by width() or height() of the same canvas.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Defaulted equality compares all four margins memberwise.
    friend bool operator==(const SafeArea&, const SafeArea&) = default;
};

// Pixel dimensions of a canvas.
int width(CanvasPreset canvas);
int height(CanvasPreset canvas);
SafeArea safeArea(CanvasPreset canvas);

// Scale and centre offsets (−1…1, negative y upwards) of an overlay layout.
struct OverlayFraming {
    // The defaults equal the full layout's framing of 1, 0, 0.
    double scale = 1, x = 0, y = 0;
    friend bool operator==(const OverlayFraming&, const OverlayFraming&) = default;
};
OverlayFraming framing(OverlayLayoutPreset layout);

// Width-to-height ratio the crop is locked to; none for original and free.
std::optional<double> aspectRatio(CropPreset crop);

VisualAdjustments adjustments(ColorPreset look);

// FrameRate is stored by number, so it has its own raw-value functions.
constexpr std::array<FrameRate, 5> allFrameRates() {
    // Ascending order; frameRateFromRawValue returns the first rate in this order that matches.
    return {FrameRate::fps24, FrameRate::fps25, FrameRate::fps30, FrameRate::fps50, FrameRate::fps60};
}
// The enumerators hold frames per second, so fps30 casts to 30.
constexpr int rawValue(FrameRate rate) {
    return static_cast<int>(rate);
}
// Takes long long so that any stored integer can be checked without narrowing first.
std::optional<FrameRate> frameRateFromRawValue(long long raw);
// For time arithmetic, for example one frame at fps25 lasts 1/25 = 0.04 s.
constexpr double framesPerSecond(FrameRate rate) {
    return static_cast<double>(rawValue(rate));
}
std::string displayName(FrameRate rate); // "24 fps"

// Declared here, with their per-preset values in Presets.cpp.
int dimensionScale(ExportPreset preset);
double bitsPerPixel(ExportPreset preset);

// --- Case tables ----------------------------------------------------------

template <> struct EnumTable<MediaKind> {
    // Each case holds the enumerator, its stored name and its display label. The array size counts
    // the cases.
    static constexpr std::array<EnumCase<MediaKind>, 2> cases{{
        {MediaKind::video, "video", ""},
        {MediaKind::image, "image", ""},
    }};
};

// The labels show each canvas's ratio, matching width() and height().
template <> struct EnumTable<CanvasPreset> {
    static constexpr std::array<EnumCase<CanvasPreset>, 4> cases{{
        {CanvasPreset::portrait, "portrait", "Portrait \u00B7 9:16"},
        {CanvasPreset::landscape, "landscape", "Landscape \u00B7 16:9"},
        {CanvasPreset::square, "square", "Square \u00B7 1:1"},
        {CanvasPreset::portraitFourFive, "portraitFourFive", "Portrait \u00B7 4:5"},
    }};
};

// Stored names equal the enumerator identifiers, so renaming an enumerator also means updating its
// string here.
template <> struct EnumTable<FitMode> {
    static constexpr std::array<EnumCase<FitMode>, 2> cases{{
        {FitMode::fill, "fill", "Fill"},
        {FitMode::fit, "fit", "Fit with background color"},
    }};
};

template <> struct EnumTable<BackgroundTreatment> {
    static constexpr std::array<EnumCase<BackgroundTreatment>, 2> cases{{
        {BackgroundTreatment::color, "color", "Solid color"},
        {BackgroundTreatment::blur, "blur", "Blurred media"},
    }};
};

// Cases are listed in enum order, the same order as framing()'s switch.
template <> struct EnumTable<OverlayLayoutPreset> {
    using L = OverlayLayoutPreset;
    static constexpr std::array<EnumCase<L>, 9> cases{{
        {L::full, "full", "Full canvas"},
        {L::left, "left", "Half size \u00B7 Left"},
        {L::right, "right", "Half size \u00B7 Right"},
        {L::top, "top", "Half size \u00B7 Top"},
        {L::bottom, "bottom", "Half size \u00B7 Bottom"},
        {L::pictureInPictureTopLeft, "pictureInPictureTopLeft", "Picture in picture \u00B7 Top left"},
        {L::pictureInPictureTopRight, "pictureInPictureTopRight", "Picture in picture \u00B7 Top right"},
        {L::pictureInPictureBottomLeft, "pictureInPictureBottomLeft",
         "Picture in picture \u00B7 Bottom left"},
        {L::pictureInPictureBottomRight, "pictureInPictureBottomRight",
         "Picture in picture \u00B7 Bottom right"},
    }};
};

// The labels give the ratio as width:height, the same numbers aspectRatio() divides.
template <> struct EnumTable<CropPreset> {
    static constexpr std::array<EnumCase<CropPreset>, 8> cases{{
        {CropPreset::original, "original", "Original"},
        {CropPreset::free, "free", "Free"},
        {CropPreset::square, "square", "1:1"},
        {CropPreset::fourFive, "fourFive", "4:5"},
        {CropPreset::threeFour, "threeFour", "3:4"},
        {CropPreset::threeTwo, "threeTwo", "3:2"},
        {CropPreset::sixteenNine, "sixteenNine", "16:9"},
        {CropPreset::nineSixteen, "nineSixteen", "9:16"},
    }};
};

// Six cases, one per ColorPreset and each handled by adjustments().
template <> struct EnumTable<ColorPreset> {
    static constexpr std::array<EnumCase<ColorPreset>, 6> cases{{
        {ColorPreset::original, "original", "Original"},
        {ColorPreset::vivid, "vivid", "Vivid"},
        {ColorPreset::warm, "warm", "Warm"},
        {ColorPreset::cool, "cool", "Cool"},
        {ColorPreset::cinematic, "cinematic", "Cinematic"},
        {ColorPreset::monochrome, "monochrome", "Monochrome"},
    }};
};

// Four cases, one per ExportPreset.
template <> struct EnumTable<ExportPreset> {
    static constexpr std::array<EnumCase<ExportPreset>, 4> cases{{
        {ExportPreset::social1080, "social1080", "Social \u00B7 1080p"},
        {ExportPreset::social4K, "social4K", "Social \u00B7 4K"},
        {ExportPreset::highQuality, "highQuality", "High Quality"},
        {ExportPreset::smallFile, "smallFile", "Small File"},
    }};
};

// Seven transitions, listed in enum order.
template <> struct EnumTable<TransitionKind> {
    static constexpr std::array<EnumCase<TransitionKind>, 7> cases{{
        {TransitionKind::cut, "cut", "Cut"},
        {TransitionKind::dissolve, "dissolve", "Dissolve"},
        {TransitionKind::fadeBlack, "fadeBlack", "Fade through background"},
        {TransitionKind::pushLeft, "pushLeft", "Push left"},
        {TransitionKind::pushRight, "pushRight", "Push right"},
        {TransitionKind::slideUp, "slideUp", "Slide up"},
        {TransitionKind::wipe, "wipe", "Wipe"},
    }};
};

// Five cases, one per PhotoMotion and each handled by photoMotionAt.
template <> struct EnumTable<PhotoMotion> {
    static constexpr std::array<EnumCase<PhotoMotion>, 5> cases{{
        {PhotoMotion::none, "none", "None"},
        {PhotoMotion::zoomIn, "zoomIn", "Slow zoom in"},
        {PhotoMotion::zoomOut, "zoomOut", "Slow zoom out"},
        {PhotoMotion::panLeft, "panLeft", "Pan left"},
        {PhotoMotion::panRight, "panRight", "Pan right"},
    }};
};

// Three cases, one per TextAnimation.
template <> struct EnumTable<TextAnimation> {
    static constexpr std::array<EnumCase<TextAnimation>, 3> cases{{
        {TextAnimation::none, "none", "None"},
        {TextAnimation::fade, "fade", "Fade"},
        {TextAnimation::rise, "rise", "Rise"},
    }};
};

// Three cases, one per TextAlignment.
template <> struct EnumTable<TextAlignment> {
    static constexpr std::array<EnumCase<TextAlignment>, 3> cases{{
        {TextAlignment::left, "left", "Left"},
        {TextAlignment::center, "center", "Center"},
        {TextAlignment::right, "right", "Right"},
    }};
};

// Five cases, one per TextStylePreset.
template <> struct EnumTable<TextStylePreset> {
    static constexpr std::array<EnumCase<TextStylePreset>, 5> cases{{
        {TextStylePreset::title, "title", "Title"},
        {TextStylePreset::subtitle, "subtitle", "Subtitle"},
        {TextStylePreset::caption, "caption", "Caption"},
        {TextStylePreset::lowerThird, "lowerThird", "Lower Third"},
        {TextStylePreset::quote, "quote", "Quote"},
    }};
};

} // namespace norvo
