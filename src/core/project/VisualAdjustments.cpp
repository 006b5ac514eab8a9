/*
 * Keeps the nine adjustment fields' limits in one table of member pointers. Both the limit lookup
 * and the clamping in `make` walk that table.
 */
#include "core/project/VisualAdjustments.h"

#include <array>
#include <utility>

namespace norvo {

namespace {

using Field = double VisualAdjustments::*;

const std::array<std::pair<Field, Limits>, 9>& fieldLimits() {
    static const std::array<std::pair<Field, Limits>, 9> table{{
        {&VisualAdjustments::exposure, {-2, 2}},
        {&VisualAdjustments::contrast, {-1, 1}},
        {&VisualAdjustments::highlights, {-1, 1}},
        {&VisualAdjustments::shadows, {-1, 1}},
        {&VisualAdjustments::saturation, {-1, 1}},
        {&VisualAdjustments::temperature, {-1, 1}},
        {&VisualAdjustments::tint, {-1, 1}},
        {&VisualAdjustments::sharpness, {0, 1}},
        {&VisualAdjustments::vignette, {0, 1}},
    }};
    return table;
}

} // namespace

Limits VisualAdjustments::limits(Field field) {
    for (const auto& [member, limits] : fieldLimits())
        if (member == field) return limits;
    // A member pointer that is not in the table gets the empty range 0…0.
    return {0, 0};
}

VisualAdjustments VisualAdjustments::make(const VisualAdjustments& fields) {
    VisualAdjustments made = fields;
    for (const auto& [member, limits] : fieldLimits())
        made.*member = limits.clamp(fields.*member);
    return made;
}

bool VisualAdjustments::isNeutral() const {
    return *this == neutral();
}

} // namespace norvo
