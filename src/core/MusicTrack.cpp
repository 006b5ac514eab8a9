/*
 * Normalises a music track's timing. make clamps the duration and start to zero or more, the trims
 * to the source, and the ducking level to its limits. The helpers derive how long the track plays
 * on the timeline.
 */
#include "core/MusicTrack.h"

#include "core/Clamp.h"
#include "core/Trims.h"

#include <algorithm>

namespace norvo {

MusicTrack MusicTrack::make(MusicTrack m) {
    m.sourceDuration = atLeast(m.sourceDuration, 0);
    m.start = atLeast(m.start, 0);
    m.clampTrims();
    m.duckingLevel = duckingLevelLimits.clamp(m.duckingLevel);
    return m;
}

double MusicTrack::availableDuration() const {
    return atLeast(sourceDuration - trimStart - trimEnd, 0);
}

double MusicTrack::timelineDuration(double projectDuration) const {
    const double remaining = atLeast(projectDuration - start, 0);
    // Example: with project 60, start 10 and 20 seconds available, the result is 20 without loop
    // and 50 with loop.
    return loop ? remaining : std::min(remaining, availableDuration());
}

void MusicTrack::clampTrims() {
    // The negated test also catches NaN, which resets both trims to zero.
    if (!(sourceDuration > 0)) {
        trimStart = 0;
        trimEnd = 0;
        return;
    }
    clampTrimsLeavingMinimum(sourceDuration, trimStart, trimEnd);
}

} // namespace norvo
