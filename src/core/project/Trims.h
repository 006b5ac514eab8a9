#pragma once

#include "core/project/SourceWindow.h"

namespace norvo {

// Limits a pair of trims so that at least `SourceWindow::shortestLength` of the source
// remains between them: the start trim gives way first, then the end trim.
void clampTrimsLeavingMinimum(double sourceDuration, double& trimStart, double& trimEnd);

// The most one trim may take while the other stays at `otherTrim`: all but
// `keep` seconds of what the other leaves, and 0 when that is nothing.
double largestTrim(double sourceDuration, double otherTrim, double keep = SourceWindow::shortestLength);

// The trim of the edge a drag moves, `sourceDelta` seconds of source from
// the trims held when the drag began (rightwards shortens a leading edge and
// lengthens a trailing one): at least 0, and leaving at least `keep` seconds
// of the source beside the other trim, which stays as it began.
double draggedTrim(double sourceDuration, double originalStart, double originalEnd, bool leading,
                   double sourceDelta, double keep);

} // namespace norvo
