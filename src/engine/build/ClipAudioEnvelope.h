#pragma once

#include "core/project/FramblyProject.h"
#include "media/composition/AudioMix.h"

namespace norvo::engine {

// Writes the gain envelope of one scene's sound into `parameters`: the
// scene's volume, its fade-in and fade-out, and linear crossfades over the
// transition overlap at its start (the placement's overlap) and at its end
// (`outgoingOverlap`, by how much the next scene overlaps it). Each length is
// limited to half the placement; the commands are constant gains and ramps
// between the break points, in time order. A placement of no length issues
// nothing.
void applyClipAudioEnvelope(media::AudioMixInputParameters& parameters, const Scene& scene,
                            const ScenePlacement& placement, double outgoingOverlap);

} // namespace norvo::engine
