#pragma once

namespace norvo {

// A colour with components from 0 to 1 by convention; nothing clamps them.
struct RGBAColor {
    double red = 0, green = 0, blue = 0, alpha = 1;

    static constexpr RGBAColor white() { return {1, 1, 1, 1}; }
    static constexpr RGBAColor black() { return {0, 0, 0, 1}; }

    friend bool operator==(const RGBAColor&, const RGBAColor&) = default;
};

} // namespace norvo
