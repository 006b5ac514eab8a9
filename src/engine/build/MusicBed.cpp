/*
 * Places a music file on a new audio track of a composition and builds that track's volume
 * automation. The first addMusic loads the file with the stop token and hands the result to the
 * second. The second clamps the start and trims to the file and the composition, inserts the
 * trimmed segment once, or back to back while looping, then turns the envelope's ramps into volume
 * ramps. It appends those to the caller's parameter list.
 */
#include "engine/build/MusicBed.h"

#include "engine/errors/VideoComposerError.h"

#include <algorithm>
#include <cmath>

namespace norvo::engine {

using media::MediaTime;

media::CompositionTrack* addMusic(const MusicTrack& music, media::Composition& composition,
                                  MediaTime duration, const std::vector<DuckingRange>& dialogueRanges,
                                  std::vector<media::AudioMixInputParameters>& parameters,
                                  std::stop_token stop) {
    return addMusic(music, loadAudio(music.path, std::move(stop)), composition, duration, dialogueRanges,
                    parameters);
}

media::CompositionTrack* addMusic(const MusicTrack& music, const LoadedAudio& audio,
                                  media::Composition& composition, MediaTime duration,
                                  const std::vector<DuckingRange>& dialogueRanges,
                                  std::vector<media::AudioMixInputParameters>& parameters) {
    // Checked before the composition is touched, so a throw here leaves it unchanged.
    if (!std::isfinite(audio.duration)) throw VideoComposerError::unsupported(music.path);

    // The start is clamped to [0, duration]. A start of -2 gives 0; a start of 90 with a 60-second
    // composition gives 60, which the check below turns away.
    const MediaTime at = MediaTime::seconds(std::min(duration.seconds(), std::max(music.start, 0.0)));
    const MediaTime sourceStart =
        MediaTime::seconds(std::min(audio.duration, std::max(music.trimStart, 0.0)));
    // For a 30-second file with trimStart 5 and trimEnd 10, the segment is 15 seconds. Trims that
    // add up to the whole file or more give 0.
    const MediaTime segment = MediaTime::seconds(
        std::max(audio.duration - sourceStart.seconds() - std::max(music.trimEnd, 0.0), 0.0));
    if (at >= duration || segment <= MediaTime::zero()) return nullptr;

    media::CompositionTrack& track = composition.addTrack(media::MediaType::audio);
    MediaTime cursor = at;
    // A do-while always inserts at least one piece, since the check above ensures at < duration.
    do {
        // The last piece is cut to the time left. With duration 40, start 0 and a 15-second
        // segment, looping inserts 15, 15 and 10, and the cursor ends at 40.
        const MediaTime piece = std::min(segment, duration - cursor);
        track.insertTimeRange({sourceStart, piece}, audio.track, cursor);
        cursor = cursor + piece;
    } while (music.loop && cursor < duration);

    media::AudioMixInputParameters mix = media::AudioMixInputParameters::forTrack(track.trackID());
    // Volume is set to 0 at the music's start, where the envelope's ramps take over.
    mix.volume.set(0.0f, at);
    // The envelope spans only the time the track actually covers (at to cursor). With ducking off,
    // it gets no dialogue ranges.
    const std::vector<MusicVolumeRamp> ramps = MusicVolumeEnvelope::ramps(
        at.seconds(), cursor.seconds(), music.volume, music.fadeIn, music.fadeOut,
        music.duckingEnabled ? dialogueRanges : std::vector<DuckingRange>{}, music.duckingLevel);
    for (const MusicVolumeRamp& ramp : ramps) {
        const MediaTime start = MediaTime::seconds(ramp.start);
        const MediaTime end = MediaTime::seconds(ramp.end);
        // Ramps of zero or negative length are skipped rather than given an empty time range.
        if (end > start)
            mix.volume.ramp(static_cast<float>(ramp.from), static_cast<float>(ramp.to), {start, end - start});
    }
    parameters.push_back(std::move(mix));
    return &track;
}

} // namespace norvo::engine
