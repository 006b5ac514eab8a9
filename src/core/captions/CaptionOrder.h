#pragma once

#include "core/project/TextOverlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvo {

// Whether `a` comes before `b` in start order. A start that is not a number
// sorts after every other, so the order stays well defined whatever the values.
inline bool startsBefore(const TextOverlay& a, const TextOverlay& b) {
    return !std::isnan(a.start) && (std::isnan(b.start) || a.start < b.start);
}

// Sorts text blocks by start, keeping the list order of equal starts.
inline void sortByStart(std::vector<TextOverlay>& texts) {
    std::stable_sort(texts.begin(), texts.end(), startsBefore);
}

} // namespace norvo
