#pragma once

namespace norvo {

// Limits a pair of trims so that at least 0.05 s of the source remains between
// them: the start trim gives way first, then the end trim.
void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd);

} // namespace norvo
