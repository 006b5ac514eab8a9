/*
 * Holds one AudioTrackRenderer per audio track, each built with the mix parameters of its track
 * ID. Each render zeroes a reused buffer and lets every track add its frames into it.
 */
#include "media/audio/AudioRenderer.h"

#include "media/audio/AudioFormat.h"

#include <algorithm>

namespace norvo::media {

AudioRenderer::AudioRenderer(const Composition& composition, const AudioMix& mix, std::stop_token stop) {
    for (const CompositionTrack* track : composition.tracks(MediaType::audio))
        tracks_.push_back(
            std::make_unique<AudioTrackRenderer>(*track, mix.parametersFor(track->trackID()), stop));
}

std::span<const float> AudioRenderer::render(MediaTime t0, std::int64_t frames) {
    return render(audioFrameIndex(t0), frames);
}

std::span<const float> AudioRenderer::render(std::int64_t firstFrame, std::int64_t frames) {
    // A negative count gives an empty span. The buffer only grows, so steady rendering does not
    // allocate.
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(frames, 0) * audioChannelCount);
    if (mix_.size() < size) mix_.resize(size);
    const std::span<float> output(mix_.data(), size);
    std::fill(output.begin(), output.end(), 0.0f);
    for (const auto& track : tracks_)
        track->mixInto(firstFrame, output);
    return output;
}

} // namespace norvo::media
