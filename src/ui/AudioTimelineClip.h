#pragma once

#include "core/AudioClip.h"
#include "ui/ClipStandIn.h"

#include <vector>

namespace norvo::ui {

struct AudioClipInputs {
    AudioClip audio;
    std::vector<float> samples;
    double width = 0;
    bool selected = false;
    double scale = 0;

    friend bool operator==(const AudioClipInputs&, const AudioClipInputs&) = default;
};

// One audio clip on an audio lane, 30 points high. For now a stand-in: orange
// (accent when selected) with the file's waveform and name.
class AudioTimelineClip final : public ClipStandInOf<AudioClipInputs> {
public:
    using Inputs = AudioClipInputs;
    using ClipStandInOf::ClipStandInOf;

protected:
    ClipLook lookOf(const Inputs& inputs) override;
};

} // namespace norvo::ui
