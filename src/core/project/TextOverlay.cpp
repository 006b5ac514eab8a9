/*
 * Normalises text blocks and applies style presets. `make` takes the fields by value, drops any
 * linked scene, clamps the four limited fields and settles `backgroundEnabled`. `apply` overwrites
 * the preset-owned fields from a private style table and leaves text, timing, font name, stroke
 * and animation alone.
 */
#include "core/project/TextOverlay.h"

#include "core/values/Clamp.h"

namespace norvo {

TextOverlay TextOverlay::make(TextOverlay t, std::optional<bool> backgroundEnabled) {
    t.linkedSceneID.reset();
    t.rotation = rotationLimits.clamp(t.rotation);
    t.strokeWidth = strokeWidthLimits.clamp(t.strokeWidth);
    t.tracking = trackingLimits.clamp(t.tracking);
    t.lineSpacing = lineSpacingLimits.clamp(t.lineSpacing);
    // With no explicit choice, a background with alpha 0.35 shows the box and one with alpha 0
    // hides it.
    t.backgroundEnabled = backgroundEnabled.value_or(t.background.alpha > 0);
    return t;
}

namespace {

struct TextStyle {
    double fontSize;
    double weight;
    TextAlignment alignment;
    double x, y, width;
    RGBAColor background;
    bool backgroundEnabled;
    bool shadow;
};

TextStyle style(TextStylePreset preset) {
    using A = TextAlignment;
    switch (preset) {
    case TextStylePreset::title:
        return {84, 0.55, A::center, 0.08, 0.12, 0.84, {0, 0, 0, 0.35}, false, true};
    case TextStylePreset::subtitle:
        return {52, 0.25, A::center, 0.1, 0.24, 0.8, {0, 0, 0, 0.28}, true, true};
    case TextStylePreset::caption:
        return {46, 0.45, A::center, 0.08, 0.78, 0.84, {0, 0, 0, 0.68}, true, false};
    case TextStylePreset::lowerThird:
        return {48, 0.48, A::left, 0.06, 0.72, 0.62, {0.05, 0.32, 0.86, 0.9}, true, false};
    case TextStylePreset::quote:
        return {64, 0.35, A::center, 0.12, 0.34, 0.76, {0, 0, 0, 0.42}, true, true};
    }
    // Reached only for a value outside the five enumerators, which fall back to the title style.
    return style(TextStylePreset::title);
}

} // namespace

void TextOverlay::apply(TextStylePreset preset) {
    const TextStyle s = style(preset);
    fontSize = s.fontSize;
    weight = s.weight;
    alignment = s.alignment;
    x = s.x;
    y = s.y;
    width = s.width;
    // The text colour is white for every preset, so it is kept out of the style table.
    color = RGBAColor::white();
    background = s.background;
    backgroundEnabled = s.backgroundEnabled;
    shadow = s.shadow;
}

} // namespace norvo
