#pragma once

#include "media/composition/Schedule.h"

#include "support/MediaTimes.h"

// The commands of a schedule of levels, written with times in seconds, as the
// tests expect them of the audio the engine builds.
namespace norvo::testing {

using Command = media::Schedule<float>::Command;

// `value` from `time` on.
inline Command set(float value, double time) {
    return {Command::Kind::set, value, value, {at(time), media::MediaTime::zero()}};
}

// From `from` to `to` over `duration` from `start`.
inline Command ramp(float from, float to, double start, double duration) {
    return {Command::Kind::ramp, from, to, span(start, duration)};
}

} // namespace norvo::testing
