#pragma once

#include "core/TextOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo {

// Sorts text blocks by start, keeping the list order of equal starts. A start
// that is not a number sorts after every other, so the order stays well
// defined whatever the values.
inline void sortByStart(std::vector<TextOverlay>& texts) {
    std::stable_sort(texts.begin(), texts.end(), [](const TextOverlay& a, const TextOverlay& b) {
        return !std::isnan(a.start) && (std::isnan(b.start) || a.start < b.start);
    });
}

} // namespace norvo
