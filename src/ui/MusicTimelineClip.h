#pragma once

#include "core/MusicTrack.h"
#include "ui/ClipStandIn.h"

#include <vector>

namespace norvo::ui {

struct MusicClipInputs {
    MusicTrack music;
    std::vector<float> samples;
    double width = 0;
    double scale = 0;

    friend bool operator==(const MusicClipInputs&, const MusicClipInputs&) = default;
};

// The project's music on the music track, 30 points high. For now a
// stand-in: green with the music's waveform and file name.
class MusicTimelineClip final : public ClipStandInOf<MusicClipInputs> {
public:
    using Inputs = MusicClipInputs;
    using ClipStandInOf::ClipStandInOf;

protected:
    ClipLook lookOf(const Inputs& inputs) override;
};

} // namespace norvo::ui
