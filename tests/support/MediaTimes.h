#pragma once

#include "media/composition/MediaTime.h"

#include <cstdint>

// Media times written the short way the media and engine tests write them.
namespace norvo::testing {

// `seconds` at the compositions' timescale.
inline media::MediaTime at(double seconds) {
    return media::MediaTime::seconds(seconds);
}

// The range from `start` lasting `duration`, both in seconds.
inline media::MediaTimeRange span(double start, double duration) {
    return {at(start), at(duration)};
}

// The frame rate of the clips the playback tests make, which `frame` counts in.
inline constexpr int fps = 30;

// The start of frame `index` at `fps`.
inline media::MediaTime frame(std::int64_t index) {
    return media::MediaTime(index, fps);
}

} // namespace norvo::testing
