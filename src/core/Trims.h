#pragma once

namespace norvo {

// Limits a pair of trims so that at least 0.05 s of the source remains between
// them: the start trim gives way first, then the end trim.
void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd);

// The most one trim may take while the other stays at `otherTrim`: all but
// 0.05 s of what the other leaves, and 0 when that is nothing.
double largestTrim(double sourceDuration, double otherTrim);

} // namespace norvo
