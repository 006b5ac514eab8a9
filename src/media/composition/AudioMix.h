#pragma once

#include "media/composition/Schedule.h"

#include <cstdint>
#include <vector>

namespace norvo::media {

// How one composition audio track is heard: its gain over time and how a
// scaled segment changes speed. `volume.set(gain, at)` fixes a gain from a
// time on, `volume.ramp(from, to, range)` moves it linearly; before the first
// command the gain is 1.
struct AudioMixInputParameters {
    std::int32_t trackID = 0;
    // True: a scaled segment is time-stretched and keeps its pitch. False:
    // it is resampled, so its pitch follows its speed.
    bool keepsPitch = false;
    Schedule<float> volume{1.0f};

    static AudioMixInputParameters forTrack(std::int32_t trackID) {
        return AudioMixInputParameters{.trackID = trackID};
    }

    friend bool operator==(const AudioMixInputParameters&, const AudioMixInputParameters&) = default;
};

// The input parameters of a composition's audio tracks. A track without an
// entry plays at gain 1 and does not keep its pitch when scaled.
struct AudioMix {
    std::vector<AudioMixInputParameters> inputParameters;

    // The first entry for the track, or null.
    const AudioMixInputParameters* parametersFor(std::int32_t trackID) const {
        for (const AudioMixInputParameters& parameters : inputParameters)
            if (parameters.trackID == trackID) return &parameters;
        return nullptr;
    }

    friend bool operator==(const AudioMix&, const AudioMix&) = default;
};

} // namespace norvo::media
