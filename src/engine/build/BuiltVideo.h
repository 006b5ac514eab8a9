#pragma once

#include "core/project/FramblyProject.h"
#include "engine/build/BlurRegion.h"
#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"
#include "media/composition/MediaTime.h"
#include "media/composition/VideoComposition.h"

#include <memory>
#include <vector>

namespace norvo::engine {

class PendingMovies;

// What the export's effects pass needs of one scene.
struct SceneLook {
    MediaKind kind = MediaKind::video;
    VisualAdjustments adjustments;

    friend bool operator==(const SceneLook&, const SceneLook&) = default;
};

// The result of a build: the timed tracks, how their pictures are layered on
// the canvas (at the project's frame duration) and how loud their sound is,
// plus what the export needs of the project and what its pass draws itself
// (text blocks, blurred backgrounds, colour adjustments).
struct BuiltVideo {
    media::Composition composition;
    media::VideoComposition videoComposition;
    media::AudioMix audioMix;
    media::MediaTime duration;                    // the project's length at timescale 600
    CanvasPreset canvas = CanvasPreset::portrait; // text blocks are laid out on it
    ExportPreset exportPreset = ExportPreset::social1080;
    std::vector<TextOverlay> texts;         // burnt into each exported frame
    std::vector<SceneLook> sceneLooks;      // one per scene, in scene order
    std::vector<ScenePlacement> placements; // one per scene, in scene order
    std::vector<BlurRegion> blurRegions;
    // Movies the composition plays that are still being rendered: the
    // export waits for each one before reading it.
    std::shared_ptr<const PendingMovies> pendingMovies;
};

} // namespace norvo::engine
