/*
 * Pins down the preset enumerations and the fixed numbers each preset stands for. The tests check
 * every StoredEnum's cases, stored raw strings and display names in declaration order, and they
 * check that parsing from a raw string matches exactly. They check frame rates kept as integers,
 * then the per-preset tables: canvas sizes and safe areas, overlay framings, crop ratios, colour
 * looks and export settings. The last two tests cover TextOverlay::apply, which copies a text
 * style preset onto an overlay, gives the same result when run twice, and leaves identity, timing
 * and the other look fields as they were.
 */
#include "core/project/Presets.h"
#include "core/project/TextOverlay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace norvo;

namespace {

// Walks allCases in the order it yields and collects each stored string. Comparing the result with
// a literal list checks the strings and the declaration order in a single assertion. The raw
// values are what project files hold (a scene's "kind" is "video"), so renaming one stops existing
// documents from reading.
template <StoredEnum E> std::vector<std::string_view> rawValues() {
    std::vector<std::string_view> values;
    for (E value : allCases<E>())
        values.push_back(rawValue(value));
    return values;
}

// Same walk as rawValues but collects the user-facing labels, which are kept apart from the stored
// strings and may change without touching files.
template <StoredEnum E> std::vector<std::string_view> displayNames() {
    std::vector<std::string_view> values;
    for (E value : allCases<E>())
        values.push_back(displayName(value));
    return values;
}

using Names = std::vector<std::string_view>;

} // namespace

TEST(Enumerations, CasesAreInDeclarationOrderWithStoredAndDisplayNames) {
    EXPECT_EQ(rawValues<MediaKind>(), (Names{"video", "image"}));
    EXPECT_EQ(rawValues<CanvasPreset>(), (Names{"portrait", "landscape", "square", "portraitFourFive"}));
    EXPECT_EQ(displayNames<CanvasPreset>(), (Names{"Portrait \u00B7 9:16", "Landscape \u00B7 16:9",
                                                   "Square \u00B7 1:1", "Portrait \u00B7 4:5"}));
    EXPECT_EQ(rawValues<FitMode>(), (Names{"fill", "fit"}));
    EXPECT_EQ(displayNames<FitMode>(), (Names{"Fill", "Fit with background color"}));
    EXPECT_EQ(displayNames<BackgroundTreatment>(), (Names{"Solid color", "Blurred media"}));
    EXPECT_EQ(
        rawValues<OverlayLayoutPreset>(),
        (Names{"full", "left", "right", "top", "bottom", "pictureInPictureTopLeft",
               "pictureInPictureTopRight", "pictureInPictureBottomLeft", "pictureInPictureBottomRight"}));
    // Only the last overlay layout's label is pinned; its raw value above is the camel-case form
    // of the same words.
    EXPECT_EQ(displayName(OverlayLayoutPreset::pictureInPictureBottomRight),
              "Picture in picture \u00B7 Bottom right");
    EXPECT_EQ(rawValues<CropPreset>(), (Names{"original", "free", "square", "fourFive", "threeFour",
                                              "threeTwo", "sixteenNine", "nineSixteen"}));
    EXPECT_EQ(displayNames<CropPreset>(),
              (Names{"Original", "Free", "1:1", "4:5", "3:4", "3:2", "16:9", "9:16"}));
    EXPECT_EQ(rawValues<ColorPreset>(),
              (Names{"original", "vivid", "warm", "cool", "cinematic", "monochrome"}));
    EXPECT_EQ(displayNames<ExportPreset>(),
              (Names{"Social \u00B7 1080p", "Social \u00B7 4K", "High Quality", "Small File"}));
    EXPECT_EQ(rawValues<ExportPreset>(), (Names{"social1080", "social4K", "highQuality", "smallFile"}));
    EXPECT_EQ(rawValues<TransitionKind>(),
              (Names{"cut", "dissolve", "fadeBlack", "pushLeft", "pushRight", "slideUp", "wipe"}));
    EXPECT_EQ(displayNames<TransitionKind>(), (Names{"Cut", "Dissolve", "Fade through background",
                                                     "Push left", "Push right", "Slide up", "Wipe"}));
    EXPECT_EQ(displayNames<PhotoMotion>(),
              (Names{"None", "Slow zoom in", "Slow zoom out", "Pan left", "Pan right"}));
    EXPECT_EQ(rawValues<PhotoMotion>(), (Names{"none", "zoomIn", "zoomOut", "panLeft", "panRight"}));
    EXPECT_EQ(rawValues<TextAnimation>(), (Names{"none", "fade", "rise"}));
    EXPECT_EQ(displayNames<TextAlignment>(), (Names{"Left", "Center", "Right"}));
    EXPECT_EQ(rawValues<TextStylePreset>(), (Names{"title", "subtitle", "caption", "lowerThird", "quote"}));
    EXPECT_EQ(displayNames<TextStylePreset>(),
              (Names{"Title", "Subtitle", "Caption", "Lower Third", "Quote"}));
}

// fromRawValue compares byte for byte, with no case folding and no trimming. The capitalised,
// padded and empty texts all give an empty optional. Each text is streamed into the failure
// message so the failing row can be told apart.
TEST(Enumerations, RawValuesMatchExactly) {
    struct Case {
        std::string_view text;
        bool accepted;
    };
    for (const Case& c : {Case{"portrait", true}, Case{"Portrait", false}, Case{"PORTRAIT", false},
                          Case{" portrait", false}, Case{"portrait ", false}, Case{"", false}}) {
        EXPECT_EQ(fromRawValue<CanvasPreset>(c.text).has_value(), c.accepted) << c.text;
    }
    EXPECT_EQ(fromRawValue<CanvasPreset>("portraitFourFive"), CanvasPreset::portraitFourFive);
    EXPECT_EQ(fromRawValue<TransitionKind>("fadeBlack"), TransitionKind::fadeBlack);
    // "fadeblack" differs from the stored "fadeBlack" only in case and is still refused.
    EXPECT_FALSE(fromRawValue<TransitionKind>("fadeblack"));
}

// Frame rates are stored as the plain number of frames, not a string, and only the five listed
// values parse, so 29 and 0 give no rate. framesPerSecond and the label both come from the raw
// integer: fps50 has raw value 50, gives 50.0 frames per second and shows "50 fps".
TEST(Enumerations, FrameRatesAreStoredByNumber) {
    EXPECT_EQ(frameRateFromRawValue(50), FrameRate::fps50);
    EXPECT_FALSE(frameRateFromRawValue(29));
    EXPECT_FALSE(frameRateFromRawValue(0));
    std::vector<int> raws;
    for (FrameRate rate : allFrameRates()) {
        raws.push_back(rawValue(rate));
        EXPECT_EQ(framesPerSecond(rate), static_cast<double>(rawValue(rate)));
        EXPECT_EQ(displayName(rate), std::to_string(rawValue(rate)) + " fps");
    }
    EXPECT_EQ(raws, (std::vector<int>{24, 25, 30, 50, 60}));
}

// Each row fixes the canvas size in pixels and its four SafeArea numbers, which are compared as a
// whole. Landscape is portrait with width and height swapped, and portraitFourFive keeps 1080 wide
// and takes 1350 high, a 4:5 ratio.
TEST(PresetTables, CanvasSizesAndSafeAreas) {
    struct Row {
        CanvasPreset canvas;
        int width, height;
        SafeArea safe;
    };
    for (const Row& r : {Row{CanvasPreset::portrait, 1080, 1920, {0.06, 0.1, 0.12, 0.2}},
                         Row{CanvasPreset::landscape, 1920, 1080, {0.05, 0.06, 0.05, 0.1}},
                         Row{CanvasPreset::square, 1080, 1080, {0.06, 0.07, 0.08, 0.12}},
                         Row{CanvasPreset::portraitFourFive, 1080, 1350, {0.06, 0.08, 0.1, 0.14}}}) {
        EXPECT_EQ(width(r.canvas), r.width);
        EXPECT_EQ(height(r.canvas), r.height);
        EXPECT_EQ(safeArea(r.canvas), r.safe);
    }
}

// The framings follow a pattern. Half-screen layouts use 0.5 as the first number and ±0.5 on one
// axis only. The picture-in-picture corners use 0.34 and ±0.58 on both axes, negative for left and
// for top.
TEST(PresetTables, OverlayFramings) {
    using L = OverlayLayoutPreset;
    EXPECT_EQ(framing(L::full), (OverlayFraming{1, 0, 0}));
    EXPECT_EQ(framing(L::left), (OverlayFraming{0.5, -0.5, 0}));
    EXPECT_EQ(framing(L::right), (OverlayFraming{0.5, 0.5, 0}));
    EXPECT_EQ(framing(L::top), (OverlayFraming{0.5, 0, -0.5}));
    EXPECT_EQ(framing(L::bottom), (OverlayFraming{0.5, 0, 0.5}));
    EXPECT_EQ(framing(L::pictureInPictureTopLeft), (OverlayFraming{0.34, -0.58, -0.58}));
    EXPECT_EQ(framing(L::pictureInPictureTopRight), (OverlayFraming{0.34, 0.58, -0.58}));
    EXPECT_EQ(framing(L::pictureInPictureBottomLeft), (OverlayFraming{0.34, -0.58, 0.58}));
    EXPECT_EQ(framing(L::pictureInPictureBottomRight), (OverlayFraming{0.34, 0.58, 0.58}));
}

// original and free carry no fixed ratio, so the optional is empty. The others are width over
// height, for example 4:5 gives 0.8 and 9:16 gives 0.5625. The comparison is exact, so 16:9 must
// come out as exactly 1.7777777777777777.
TEST(PresetTables, CropRatios) {
    EXPECT_FALSE(aspectRatio(CropPreset::original));
    EXPECT_FALSE(aspectRatio(CropPreset::free));
    EXPECT_EQ(aspectRatio(CropPreset::square), 1.0);
    EXPECT_EQ(aspectRatio(CropPreset::fourFive), 0.8);
    EXPECT_EQ(aspectRatio(CropPreset::threeFour), 0.75);
    EXPECT_EQ(aspectRatio(CropPreset::threeTwo), 1.5);
    EXPECT_EQ(aspectRatio(CropPreset::sixteenNine), 1.7777777777777777);
    EXPECT_EQ(aspectRatio(CropPreset::nineSixteen), 0.5625);
}

TEST(PresetTables, ColorLooks) {
    // The original look must equal the neutral adjustments, so choosing it adds no colour change.
    EXPECT_EQ(adjustments(ColorPreset::original), VisualAdjustments::neutral());
    EXPECT_TRUE(adjustments(ColorPreset::original).isNeutral());
    EXPECT_EQ(adjustments(ColorPreset::vivid),
              (VisualAdjustments{0, 0.18, -0.08, 0.08, 0.28, 0, 0, 0.28, 0}));
    EXPECT_EQ(adjustments(ColorPreset::warm), (VisualAdjustments{0, 0.08, 0, 0, 0.12, 0.24, 0.04, 0, 0}));
    EXPECT_EQ(adjustments(ColorPreset::cool), (VisualAdjustments{0, 0.1, 0, 0, 0.06, -0.22, -0.03, 0, 0}));
    EXPECT_EQ(adjustments(ColorPreset::cinematic),
              (VisualAdjustments{0, 0.24, -0.2, 0.13, -0.12, 0.08, -0.05, 0.18, 0.32}));
    EXPECT_EQ(adjustments(ColorPreset::monochrome),
              (VisualAdjustments{0, 0.2, -0.08, 0.08, -1.0, 0, 0, 0.2, 0}));
    // No look changes exposure. The loop runs over every case, so a look added later is covered
    // without editing the test.
    for (ColorPreset look : allCases<ColorPreset>())
        EXPECT_EQ(adjustments(look).exposure, 0);
}

// dimensionScale multiplies the canvas size: only social4K doubles it, so landscape 1920 becomes
// 3840. bitsPerPixel is a per-preset factor pinned as written.
TEST(PresetTables, ExportPresets) {
    EXPECT_EQ(dimensionScale(ExportPreset::social1080), 1);
    EXPECT_EQ(dimensionScale(ExportPreset::social4K), 2);
    EXPECT_EQ(dimensionScale(ExportPreset::highQuality), 1);
    EXPECT_EQ(dimensionScale(ExportPreset::smallFile), 1);
    EXPECT_EQ(bitsPerPixel(ExportPreset::social1080), 0.1);
    EXPECT_EQ(bitsPerPixel(ExportPreset::social4K), 0.11);
    EXPECT_EQ(bitsPerPixel(ExportPreset::highQuality), 0.16);
    EXPECT_EQ(bitsPerPixel(ExportPreset::smallFile), 0.045);
    EXPECT_EQ(width(CanvasPreset::landscape) * dimensionScale(ExportPreset::social4K), 3840);
}

// original is built with non-default values in the fields apply must leave alone, so a preset that
// resets any of them to its default would show up as a mismatch.
TEST(TextStyles, ApplySetsTheTenStyleFieldsOnly) {
    TextOverlay original = TextOverlay::make({.text = "Hello",
                                              .start = 2,
                                              .duration = 4,
                                              .rotation = 12,
                                              .fontName = "Georgia",
                                              .strokeWidth = 3,
                                              .tracking = 2,
                                              .lineSpacing = 5,
                                              .cornerRadius = 7,
                                              .animation = TextAnimation::rise,
                                              .isCaption = true});
    for (TextStylePreset preset : allCases<TextStylePreset>()) {
        // Each preset starts from a fresh copy of original, so one preset's changes do not leak
        // into the next.
        TextOverlay once = original;
        once.apply(preset);
        TextOverlay twice = once;
        twice.apply(preset);
        // Applying the same preset twice must give the same overlay; apply sets values outright
        // rather than adjusting the current ones.
        EXPECT_EQ(once, twice) << rawValue(preset);
        EXPECT_EQ(once.id, original.id);
        EXPECT_EQ(once.text, original.text);
        EXPECT_EQ(once.start, original.start);
        EXPECT_EQ(once.duration, original.duration);
        EXPECT_EQ(once.rotation, original.rotation);
        EXPECT_EQ(once.fontName, original.fontName);
        EXPECT_EQ(once.strokeColor, original.strokeColor);
        EXPECT_EQ(once.strokeWidth, original.strokeWidth);
        EXPECT_EQ(once.tracking, original.tracking);
        EXPECT_EQ(once.lineSpacing, original.lineSpacing);
        EXPECT_EQ(once.cornerRadius, original.cornerRadius);
        EXPECT_EQ(once.animation, original.animation);
        EXPECT_EQ(once.isCaption, original.isCaption);
        // Every preset sets the text colour to white, whatever the overlay had before.
        EXPECT_EQ(once.color, RGBAColor::white());
    }
}

// Each row is the full set of style values one preset writes: font size, weight, alignment,
// position and width, background colour, whether the background is on, and shadow.
TEST(TextStyles, PresetValues) {
    struct Row {
        TextStylePreset preset;
        double fontSize, weight;
        TextAlignment alignment;
        double x, y, width;
        RGBAColor background;
        bool backgroundEnabled, shadow;
    };
    using A = TextAlignment;
    using P = TextStylePreset;
    for (const Row& r :
         {Row{P::title, 84, 0.55, A::center, 0.08, 0.12, 0.84, {0, 0, 0, 0.35}, false, true},
          Row{P::subtitle, 52, 0.25, A::center, 0.1, 0.24, 0.8, {0, 0, 0, 0.28}, true, true},
          Row{P::caption, 46, 0.45, A::center, 0.08, 0.78, 0.84, {0, 0, 0, 0.68}, true, false},
          Row{P::lowerThird, 48, 0.48, A::left, 0.06, 0.72, 0.62, {0.05, 0.32, 0.86, 0.9}, true, false},
          Row{P::quote, 64, 0.35, A::center, 0.12, 0.34, 0.76, {0, 0, 0, 0.42}, true, true}}) {
        TextOverlay t;
        t.apply(r.preset);
        EXPECT_EQ(t.fontSize, r.fontSize);
        EXPECT_EQ(t.weight, r.weight);
        EXPECT_EQ(t.alignment, r.alignment);
        EXPECT_EQ(t.x, r.x);
        EXPECT_EQ(t.y, r.y);
        EXPECT_EQ(t.width, r.width);
        EXPECT_EQ(t.background, r.background);
        EXPECT_EQ(t.backgroundEnabled, r.backgroundEnabled);
        EXPECT_EQ(t.shadow, r.shadow);
    }
    // Applying title after lowerThird must overwrite alignment, background flag and background
    // colour. A preset sets all its fields unconditionally instead of layering over the previous
    // preset.
    TextOverlay t;
    t.apply(P::lowerThird);
    t.apply(P::title);
    EXPECT_EQ(t.alignment, A::center);
    EXPECT_FALSE(t.backgroundEnabled);
    EXPECT_EQ(t.background, (RGBAColor{0, 0, 0, 0.35}));
}
