/*
 * Finds how far a time lies into a range with one rational division, for Schedule ramps to
 * interpolate.
 */
#include "media/composition/Schedule.h"

#include "media/composition/WideInteger.h"

namespace norvo::media {

double fractionInto(MediaTimeRange range, MediaTime t) {
    // Zero or negative durations count as finished.
    if (range.duration <= MediaTime::zero()) return 1.0;
    const MediaTime offset = t - range.start;
    const Wide numerator = static_cast<Wide>(offset.value()) * range.duration.timescale();
    const Wide denominator = static_cast<Wide>(range.duration.value()) * offset.timescale();
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

} // namespace norvo::media
