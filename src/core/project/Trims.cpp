/*
 * Computes how far trims may go while a minimum of the source stays between them.
 */
#include "core/project/Trims.h"

#include "core/values/Clamp.h"

#include <algorithm>

namespace norvo {

double largestTrim(double sourceDuration, double otherTrim, double keep) {
    // Example: a 10 s source with the other trim at 2 s and keep 0.5 allows at most 7.5 s.
    return atLeast(sourceDuration - otherTrim - keep, 0);
}

void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd) {
    trimStart = std::min(largestTrim(sourceDuration, trimEnd), atLeast(trimStart, 0));
    // The end trim is limited against the start trim already adjusted on the line above, which is
    // why the start trim gives way first.
    trimEnd = std::min(largestTrim(sourceDuration, trimStart), atLeast(trimEnd, 0));
}

double draggedTrim(double sourceDuration, double originalStart, double originalEnd, bool leading,
                   double sourceDelta, double keep) {
    if (leading)
        return std::min(largestTrim(sourceDuration, originalEnd, keep),
                        atLeast(originalStart + sourceDelta, 0));
    return std::min(largestTrim(sourceDuration, originalStart, keep), atLeast(originalEnd - sourceDelta, 0));
}

} // namespace norvo
