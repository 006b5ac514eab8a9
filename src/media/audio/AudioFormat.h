#pragma once

#include "media/composition/MediaTime.h"

#include <cstdint>

namespace norvo::media {

// The one sample format every audio stage of the media layer works in:
// 48 kHz, stereo, interleaved 32-bit float. Positions are counted in frames
// (one sample per channel) from time zero.
inline constexpr int audioSampleRate = 48000;
inline constexpr int audioChannelCount = 2;

// The frame index of a time, rounded half away from zero. Exact for every
// time of the composition timescale (600 divides 48000).
inline std::int64_t audioFrameIndex(MediaTime time) {
    return time.converted(audioSampleRate).value();
}

} // namespace norvo::media
