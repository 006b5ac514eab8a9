/*
 * Lays one independent audio clip onto its own composition track. The overload taking a stop token
 * loads the clip's file first, so a load failure or a cancellation leaves `composition` and
 * `parameters` untouched. It then hands off to the overload taking loaded audio. That overload
 * places the clip within the composition's length and scales its source time to its rate. It then
 * builds the clip's mix parameters and reports the range over which the music should duck.
 */
#include "engine/build/DetachedAudio.h"

#include <algorithm>

namespace norvo::engine {

using media::MediaTime;

std::optional<DuckingRange> addDetachedAudio(const AudioClip& clip, media::Composition& composition,
                                             MediaTime duration,
                                             std::vector<media::AudioMixInputParameters>& parameters,
                                             std::stop_token stop) {
    return addDetachedAudio(clip, loadAudio(clip.path, std::move(stop)), composition, duration, parameters);
}

std::optional<DuckingRange> addDetachedAudio(const AudioClip& clip, const LoadedAudio& audio,
                                             media::Composition& composition, MediaTime duration,
                                             std::vector<media::AudioMixInputParameters>& parameters) {
    // The start is clamped into [0, duration]. For example, with a duration of 10 s, a start of 8
    // and a played length of 5, `at` is 8, `room` is 2 and `length` is 2.
    const MediaTime at = MediaTime::seconds(std::min(duration.seconds(), std::max(clip.start, 0.0)));
    const double clipLength = clip.timing().playedLength();
    const double room = std::max((duration - at).seconds(), 0.0);
    const double length = std::min(room, clipLength);
    const MediaTime played = MediaTime::seconds(length);
    // Source seconds consumed are the rate times the timeline seconds. At rate 1.5, those 2 s of
    // timeline read 3 s of source.
    const MediaTime sourceLength = MediaTime::seconds(clip.playbackRate * length);
    // A sliver that rounds to no time at all cannot be laid.
    if (length <= 0.001 || played == MediaTime::zero() || sourceLength == MediaTime::zero())
        return std::nullopt;

    media::CompositionTrack& track = composition.addTrack(media::MediaType::audio);
    track.insertTimeRange({MediaTime::seconds(clip.trimStart), sourceLength}, audio.track, at);
    // The inserted source span is squeezed or stretched onto the played length, so 3 s of source
    // then occupies 2 s of the timeline.
    if (sourceLength != played) track.scaleTimeRange({at, sourceLength}, played);

    media::AudioMixInputParameters mix = media::AudioMixInputParameters::forTrack(track.trackID());
    mix.keepsPitch = true;
    const auto volume = static_cast<float>(clip.volume);
    mix.volume.set(volume, at);
    // Each fade is capped at half the played length, so the fade-in and fade-out cannot overlap.
    // With a length of 2 and a fade-in of 3, the fade lasts 1 s.
    const double fadeIn = std::min(std::max(clip.fadeIn, 0.0), length * 0.5);
    if (fadeIn > 0) mix.volume.ramp(0.0f, volume, {at, MediaTime::seconds(fadeIn)});
    const double fadeOut = std::min(std::max(clip.fadeOut, 0.0), length * 0.5);
    if (fadeOut > 0) {
        const MediaTime fadeOutLength = MediaTime::seconds(fadeOut);
        // The fade-out ends exactly where the clip ends on the timeline.
        mix.volume.ramp(volume, 0.0f, {(at + played) - fadeOutLength, fadeOutLength});
    }
    parameters.push_back(std::move(mix));

    // A clip at zero or negative volume never ducks the music, even when it asks to.
    if (clip.ducksMusic && clip.volume > 0) return DuckingRange{at.seconds(), at.seconds() + length};
    return std::nullopt;
}

} // namespace norvo::engine
