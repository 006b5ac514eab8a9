#pragma once

#include "core/project/AudioClip.h"
#include "core/project/MusicVolumeEnvelope.h"
#include "engine/build/AudioFileLoading.h"
#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace norvo::engine {

// Puts an independent audio clip on a new audio track of `composition`: its
// trimmed source at its start, cut at the composition's `duration`, scaled by
// its playback rate with the pitch kept, at its volume with its fades. Appends
// the track's parameters to `parameters`.
//
// Returns the clip's timeline range when it lowers the music and is audible.
// Adds nothing, and returns none, when less than a millisecond of the clip
// would play. Throws VideoComposerError `missingFile` or `unsupported` (see
// loadAudio) before anything is added.
std::optional<DuckingRange> addDetachedAudio(const AudioClip& clip, media::Composition& composition,
                                             media::MediaTime duration,
                                             std::vector<media::AudioMixInputParameters>& parameters,
                                             std::stop_token stop = {});

// The same with the clip's file already loaded.
std::optional<DuckingRange> addDetachedAudio(const AudioClip& clip, const LoadedAudio& audio,
                                             media::Composition& composition, media::MediaTime duration,
                                             std::vector<media::AudioMixInputParameters>& parameters);

} // namespace norvo::engine
