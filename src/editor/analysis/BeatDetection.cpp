#include "editor/analysis/AudioWaveform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace norvo::editor::AudioWaveform {

namespace {

// A beat is at least this loud against the mean of all peaks…
constexpr float thresholdFactor = 1.55f;
// …or this loud, whichever is lower.
constexpr float thresholdCeiling = 0.9f;
// Beats lie at least this many seconds apart.
constexpr double minimumSpacing = 0.22;
// A beat rises this far over the mean of the bins just before it.
constexpr float rise = 1.18f;
// Bins compared before and after a candidate.
constexpr std::ptrdiff_t lookBack = 2;
constexpr std::ptrdiff_t lookAhead = 2;

// The bins that make up the minimum spacing: at least 1, at most all of them.
std::ptrdiff_t spacingBins(std::ptrdiff_t count, double duration) {
    const double bins = std::floor(static_cast<double>(count) * minimumSpacing / duration);
    if (!(bins < static_cast<double>(count))) return count;
    return std::max<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(bins));
}

} // namespace

std::vector<double> detectBeats(std::span<const float> peaks, double duration, double offset) {
    const auto count = static_cast<std::ptrdiff_t>(peaks.size());
    if (count <= lookBack + lookAhead || !(duration > 0)) return {};

    float sum = 0;
    for (const float peak : peaks)
        sum += peak;
    const float mean = sum / static_cast<float>(count);
    const float threshold = std::min(mean * thresholdFactor, thresholdCeiling);
    const std::ptrdiff_t gap = spacingBins(count, duration);

    std::vector<double> beats;
    std::ptrdiff_t last = -gap;
    for (std::ptrdiff_t i = lookBack; i < count - lookAhead; ++i) {
        if (i - last < gap) continue;
        const float peak = peaks[static_cast<std::size_t>(i)];
        const float before =
            (peaks[static_cast<std::size_t>(i - 2)] + peaks[static_cast<std::size_t>(i - 1)]) * 0.5f;
        if (peak >= threshold && peak > before * rise && peak >= peaks[static_cast<std::size_t>(i + 1)] &&
            peak >= peaks[static_cast<std::size_t>(i + 2)]) {
            beats.push_back(static_cast<double>(i) / static_cast<double>(count - 1) * duration + offset);
            last = i;
        }
    }
    return beats;
}

} // namespace norvo::editor::AudioWaveform
