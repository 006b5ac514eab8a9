#pragma once

#include "media/audio/AudioTrackRenderer.h"
#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"
#include "media/composition/MediaTime.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <vector>

namespace norvo::media {

// Mixes the audio tracks of a composition as its audio mix says: each track's
// segments decoded and converted to 48 kHz stereo float, scaled segments
// changed in tempo (keeping the pitch where the track's parameters ask for
// it), each frame scaled by its track's gain, and the tracks summed. The
// composition and the mix are copied; sources are opened when first heard.
//
// Rendering block after block in order decodes on; a block anywhere else
// seeks, with the same frames as a continuous render would give.
class AudioRenderer {
public:
    AudioRenderer(const Composition& composition, const AudioMix& mix, std::stop_token stop = {});

    // The interleaved stereo frames [t0, t0 + frames), t0 rounded to the
    // nearest frame. Valid until the next call. Throws MediaPathError for a
    // source that is missing or refused, MediaLoadError (AudioDecodeError for
    // an audio stream that cannot be decoded) and CancellationError.
    std::span<const float> render(MediaTime t0, std::int64_t frames);
    // The same from frame `firstFrame` (frames counted from time zero).
    std::span<const float> render(std::int64_t firstFrame, std::int64_t frames);

private:
    std::vector<std::unique_ptr<AudioTrackRenderer>> tracks_;
    std::vector<float> mix_;
};

} // namespace norvo::media
