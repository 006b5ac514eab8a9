#pragma once

#include "core/values/Enumeration.h"

namespace norvo::editor {

// Resolution of the preview build.
enum class PreviewQuality { half, full };

// The render scale of the preview build: 0.5 at half, 1 at full resolution.
constexpr double renderScale(PreviewQuality quality) {
    return quality == PreviewQuality::full ? 1.0 : 0.5;
}

} // namespace norvo::editor

template <> struct norvo::EnumTable<norvo::editor::PreviewQuality> {
    using E = norvo::editor::PreviewQuality;
    static constexpr std::array<EnumCase<E>, 2> cases{{
        {E::half, "half", "half"},
        {E::full, "full", "full"},
    }};
};
