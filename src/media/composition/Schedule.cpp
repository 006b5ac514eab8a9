#include "media/composition/Schedule.h"

namespace norvo::media {

double fractionInto(MediaTimeRange range, MediaTime t) {
    if (range.duration <= MediaTime::zero()) return 1.0;
    const MediaTime offset = t - range.start;
    __extension__ typedef __int128 Wide;
    const Wide numerator = static_cast<Wide>(offset.value()) * range.duration.timescale();
    const Wide denominator = static_cast<Wide>(range.duration.value()) * offset.timescale();
    return static_cast<double>(static_cast<long double>(numerator) / static_cast<long double>(denominator));
}

} // namespace norvo::media
