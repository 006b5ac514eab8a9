#pragma once

#include <vector>

namespace norvo {

// One linear gain ramp of the music bed: the gain runs from `from` at `start`
// to `to` at `end` (timeline seconds, end > start).
struct MusicVolumeRamp {
    double start = 0;
    double end = 0;
    double from = 1;
    double to = 1;

    friend bool operator==(const MusicVolumeRamp&, const MusicVolumeRamp&) = default;
};

// A closed stretch of the timeline during which the music is lowered.
struct DuckingRange {
    double lower = 0;
    double upper = 0;
};

// Turns the music's span, volume, fades and ducking into gain ramps.
namespace MusicVolumeEnvelope {

// The ramps, in time order, that cover [start, end]: consecutive ramps share
// their boundary time and gain. Empty when a number is not finite or the span
// is empty, reversed or too long to represent. Volume and level are clamped to
// 0…1 and negative fades raised to 0; malformed ranges are dropped.
std::vector<MusicVolumeRamp> ramps(double start, double end, double volume, double fadeIn, double fadeOut,
                                   const std::vector<DuckingRange>& duckingRanges, double duckingLevel);

} // namespace MusicVolumeEnvelope

} // namespace norvo
