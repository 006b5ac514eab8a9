#pragma once

#include "core/project/VisualAdjustments.h"

#include <array>
#include <cstddef>
#include <variant>

namespace norvo::engine {

// The filter stages a set of colour adjustments turns into, each with the
// parameters of its filter. The stages always run in the order of the types
// below; a stage whose adjustment is neutral is left out.

// Exposure in stops on linear light: every linear value times 2^ev.
struct ExposureStage {
    double ev = 0;
    friend bool operator==(const ExposureStage&, const ExposureStage&) = default;
};

// Tone mapping of bright and dark tones: a highlight amount of 1 and a shadow
// amount of 0 change nothing; a lower highlight amount darkens the highlights,
// a higher one brightens them; a positive shadow amount lifts the shadows.
struct HighlightShadowStage {
    double highlightAmount = 1;
    double shadowAmount = 0;
    friend bool operator==(const HighlightShadowStage&, const HighlightShadowStage&) = default;
};

// A white-balance shift: the colour of the neutral white point (temperature
// in kelvin, tint offset) is re-rendered as the target white point. A lower
// target temperature warms the picture, a positive target tint turns it
// towards magenta.
struct WhiteBalanceStage {
    double neutralTemperature = 6500;
    double neutralTint = 0;
    double targetTemperature = 6500;
    double targetTint = 0;
    friend bool operator==(const WhiteBalanceStage&, const WhiteBalanceStage&) = default;
};

// Contrast and saturation factors; 1 and 1 change nothing, saturation 0 gives
// grey.
struct ColorControlsStage {
    double contrast = 1;
    double saturation = 1;
    friend bool operator==(const ColorControlsStage&, const ColorControlsStage&) = default;
};

// Unsharp masking of the luminance only.
struct SharpenStage {
    double sharpness = 0;
    friend bool operator==(const SharpenStage&, const SharpenStage&) = default;
};

// Radial darkening towards the corners: nothing within `radius` pixels of the
// centre, growing to its full strength at the corners.
struct VignetteStage {
    double intensity = 0;
    double radius = 0;
    friend bool operator==(const VignetteStage&, const VignetteStage&) = default;
};

using ColorStage = std::variant<ExposureStage, HighlightShadowStage, WhiteBalanceStage, ColorControlsStage,
                                SharpenStage, VignetteStage>;

// At most one stage of each kind, in running order; small enough to live on
// the stack of every frame.
class ColorStageList {
public:
    static constexpr std::size_t capacity = std::variant_size_v<ColorStage>;

    void push_back(const ColorStage& stage) { stages_[size_++] = stage; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const ColorStage* begin() const { return stages_.data(); }
    const ColorStage* end() const { return stages_.data() + size_; }
    const ColorStage& operator[](std::size_t i) const { return stages_[i]; }

    friend bool operator==(const ColorStageList& a, const ColorStageList& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a.stages_[i] == b.stages_[i])) return false;
        return true;
    }

private:
    std::array<ColorStage, capacity> stages_{};
    std::size_t size_ = 0;
};

// The stages for `adjustments` on an image of width × height pixels. A value
// that is not a number counts as its neutral value; a neutral set gives no
// stages. Pure.
ColorStageList colorStages(const VisualAdjustments& adjustments, int width, int height);

// The adjustments with every value that is not a number replaced by 0.
VisualAdjustments withoutNaN(const VisualAdjustments& adjustments);

} // namespace norvo::engine
