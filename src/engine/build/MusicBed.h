#pragma once

#include "core/project/MusicTrack.h"
#include "core/project/MusicVolumeEnvelope.h"
#include "engine/build/AudioFileLoading.h"
#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"

#include <stop_token>
#include <vector>

namespace norvo::engine {

// Puts the music bed on a new audio track of `composition`: its trimmed
// segment from its start, repeated back to back while it loops, cut at the
// composition's `duration`. Its gain is 0 until it starts and then follows
// the music envelope: its volume, its fades, and the ducking under
// `dialogueRanges` when ducking is on. Appends the track's parameters to
// `parameters` and returns the track.
//
// Returns null, adding nothing, when the music starts at or after the end or
// its trims leave nothing. Throws VideoComposerError `missingFile` or
// `unsupported` (see loadAudio) before anything is added; `unsupported` also
// when the file does not tell its length.
media::CompositionTrack* addMusic(const MusicTrack& music, media::Composition& composition,
                                  media::MediaTime duration, const std::vector<DuckingRange>& dialogueRanges,
                                  std::vector<media::AudioMixInputParameters>& parameters,
                                  std::stop_token stop = {});

// The same with the music's file already loaded.
media::CompositionTrack* addMusic(const MusicTrack& music, const LoadedAudio& audio,
                                  media::Composition& composition, media::MediaTime duration,
                                  const std::vector<DuckingRange>& dialogueRanges,
                                  std::vector<media::AudioMixInputParameters>& parameters);

} // namespace norvo::engine
