/*
 * Bounds two trims to leave a minimum of source, settling the start trim before the end trim.
 */
#include "core/Trims.h"

#include "core/Clamp.h"

#include <algorithm>

namespace norvo {

namespace {
constexpr double minimumRemaining = 0.05;
} // namespace

double largestTrim(double sourceDuration, double otherTrim) {
    return atLeast(sourceDuration - otherTrim - minimumRemaining, 0);
}

void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd) {
    // Source 10 s, trims 6 and 5: the start drops to 4.95, leaving about 0.05 s.
    trimStart = std::min(largestTrim(sourceDuration, trimEnd), atLeast(trimStart, 0));
    trimEnd = std::min(largestTrim(sourceDuration, trimStart), atLeast(trimEnd, 0));
}

} // namespace norvo
