/*
 * Computes the ruler's ticks and label positions. A duration is first clamped to between 0 and 100
 * hours. step then picks the spacing, ticks lists whole-second marks from 0 with every fifth step
 * major, and labelLeft keeps each label inside the ruler.
 */
#include "ui/timeline/RulerTicks.h"

#include <algorithm>
#include <cmath>

namespace norvo::ui::RulerTicks {

namespace {

// Beyond any real project; keeps the tick list bounded whatever the duration.
constexpr double longestRuler = 100.0 * 60 * 60;

double boundedDuration(double duration) {
    // NaN fails every comparison, so it is tested explicitly; both NaN and negative values give a
    // single tick at 0.
    if (std::isnan(duration) || duration < 0) return 0;
    return std::min(duration, longestRuler);
}

} // namespace

int step(double duration) {
    if (duration > 120) return 10;
    if (duration > 40) return 5;
    return 1;
}

std::vector<RulerTick> ticks(double duration) {
    const double bounded = boundedDuration(duration);
    const int every = step(bounded);
    // Example: 125.3 s gives step 10 and an end of 126, so the ticks run 0 to 120 with majors at
    // 0, 50 and 100.
    const int end = static_cast<int>(std::ceil(bounded));
    std::vector<RulerTick> result;
    result.reserve(static_cast<std::size_t>(end / every + 1));
    for (int seconds = 0; seconds <= end; seconds += every)
        result.push_back({seconds, seconds % (5 * every) == 0});
    return result;
}

double labelLeft(double x, double labelWidth, double rulerWidth) {
    const double centred = x + 0.5 - labelWidth / 2;
    // The min is applied before the max, so on a ruler narrower than the label the label starts at
    // 0.
    return std::max(0.0, std::min(centred, rulerWidth - labelWidth));
}

} // namespace norvo::ui::RulerTicks
