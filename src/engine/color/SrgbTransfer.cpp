/*
 * Builds, on first call only, the linear light of every 8-bit sRGB value, and returns that table.
 */
#include "engine/color/SrgbTransfer.h"

namespace norvo::engine {

const std::array<float, 256>& linearFromByte() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<float>(srgbToLinear(i / 255.0));
        return t;
    }();
    return table;
}

} // namespace norvo::engine
