/*
 * Scales frame times by the duration, floored at 0.01 s so it never divides by zero; NaN and
 * negative fractions count as zero, and last_ starting at -1 lets the first frame report.
 */
#include "engine/export/ExportProgress.h"

#include <algorithm>

namespace norvo::engine {

ExportProgress::ExportProgress(std::function<void(double)> report, double durationSeconds)
    : report_(std::move(report)), duration_(std::max(durationSeconds, 0.01)) {}

void ExportProgress::frameWritten(double frameSeconds) {
    double p = frameSeconds / duration_;
    if (!(p >= 0)) p = 0;
    p = std::min(p, 0.99);
    if (p - last_ < 0.01) return;
    last_ = p;
    if (report_) report_(p);
}

void ExportProgress::finished() {
    if (report_) report_(1.0);
}

} // namespace norvo::engine
