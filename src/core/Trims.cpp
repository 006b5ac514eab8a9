#include "core/Trims.h"

#include "core/Clamp.h"

#include <algorithm>

namespace norvo {

void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd) {
    constexpr double minimumRemaining = 0.05;
    trimStart = std::min(atLeast(sourceDuration - trimEnd - minimumRemaining, 0), atLeast(trimStart, 0));
    trimEnd = std::min(atLeast(sourceDuration - trimStart - minimumRemaining, 0), atLeast(trimEnd, 0));
}

} // namespace norvo
