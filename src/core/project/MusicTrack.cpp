/*
 * Builds the music bed with its fields in range and works out how long it plays. make raises
 * source length and start, then limits the trims and the ducking level.
 */
#include "core/project/MusicTrack.h"

#include "core/project/Trims.h"
#include "core/values/Clamp.h"

#include <algorithm>

namespace norvo {

MusicTrack MusicTrack::make(MusicTrack m) {
    m.sourceDuration = atLeast(m.sourceDuration, 0);
    m.start = atLeast(m.start, 0);
    m.clampTrims();
    m.duckingLevel = duckingLevelLimits.clamp(m.duckingLevel);
    return m;
}

double MusicTrack::timelineDuration(double projectDuration) const {
    const double remaining = atLeast(projectDuration - start, 0);
    // An empty source plays nothing: its span, not its window's length.
    return loop ? remaining : std::min(remaining, atLeast(timing().span(), 0));
}

void MusicTrack::clampTrims() {
    // A source length that is not positive, NaN included, has no window to keep, so both trims
    // become 0.
    if (!(sourceDuration > 0)) {
        trimStart = 0;
        trimEnd = 0;
        return;
    }
    clampTrimsLeavingMinimum(sourceDuration, trimStart, trimEnd);
}

} // namespace norvo
