#pragma once

#include "core/FramblyProject.h"
#include "engine/BlurRegion.h"
#include "media/AudioMix.h"
#include "media/Composition.h"
#include "media/MediaTime.h"
#include "media/VideoComposition.h"

#include <vector>

namespace norvo::engine {

// The result of a build: the timed tracks, how their pictures are layered on
// the canvas and how loud their sound is, plus what the export pass draws
// itself (text blocks, blurred backgrounds, colour adjustments).
struct BuiltVideo {
    media::Composition composition;
    media::VideoComposition videoComposition;
    media::AudioMix audioMix;
    media::MediaTime duration;         // the project's length at timescale 600
    std::vector<TextOverlay> texts;    // burnt into each exported frame
    FramblyProject project;            // exactly as it was built
    std::vector<ScenePlacement> placements;
    std::vector<BlurRegion> blurRegions;
};

} // namespace norvo::engine
